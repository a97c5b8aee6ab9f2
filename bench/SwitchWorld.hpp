#pragma once

// The switching coordinator on the busy simulated desktop, as the switching benchmarks share it.

#include <filesystem>
#include <memory>

#include "BusyDesktop.hpp"
#include "Features/Diagnostics/DiagnosticStateReporter.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/RecordingFocusedWindowFlashPresenter.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Features/Switching/AppSwitchWorkspaceHost.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "OS/Simulated/SimulatedCurrentApplication.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Settings/SettingsFile.hpp"

namespace torvane::bench {

// The coordinator over the real window and application layers, the hot-key engine, the telemetry
// record path and the workspaces (wired as the program wires them), with recording panels and a
// recording Quick Layout; logs go nowhere. The engine listens to the
// desktop's keyboard, so a key press takes the program's own road.
struct SwitchWorld {
    explicit SwitchWorld(const os::DesktopDescription& description = busyDesktop()) : world(description) {
        coordinator = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
            .settingsStore = settings,
            .appProvider = applications,
            .permissionClient = permission,
            .windowProvider = provider,
            .spaceDiagnostics = spaces,
            .screens = desktop.screens(),
            .windowFocusObserver = focusObserver,
            .layoutPlacementPresenter = overlay,
            .focusedWindowFlashPresenter = flashes,
            .transientNoticePresenter = notices,
            .hotkeyEngine = engine,
            .quickLayout = quickLayout,
            .workspaces = workspaces,
            .diagnosticStateReporter = diagnosticStates,
            .context = context,
            .switchingLog = loggers.switching,
            .spaceDiagnosticsLog = loggers.spaceDiagnostics,
            .telemetry = telemetrySignalSink(telemetry),
            .eventMonitors = desktop.keyboard().eventMonitors(),
            .windowServer = desktop.windowServer(),
            .currentApplication = currentApplication,
            .hotkeysLog = loggers.hotkeys,
            .folderReferences = folderReferences,
            .workspace = desktop.workspace(),
        });
        workspaceHost = std::make_unique<AppSwitchWorkspaceHost>(*coordinator);
        workspaces.attach(*workspaceHost);
    }
    ~SwitchWorld() {
        workspaceHost.reset();
        coordinator.reset();
    }

    AppIdentity identity(int app) const {
        const auto& simulated = desktop.app(firstPID + app);
        return AppIdentity{simulated.state.bundleIdentifier, std::nullopt, simulated.state.name.value_or("")};
    }

    os::SimulatedWorld world;
    os::SimulatedDesktop& desktop = world.desktop;
    os::SimulatedCurrentApplication currentApplication{desktop};
    os::LinuxFolderReferences folderReferences{std::filesystem::temp_directory_path()};
    TaskContext context{world.executor, world.clock};
    AppLoggers loggers = AppLoggers::make(Logger());
    os::FakeProcessInfo processInfo;
    DiscardingWorkQueue queue;
    AXWindowAnimationAttributeClient animations{desktop.accessibility(), "AXEnhancedUserInterface"};
    PrivateSpaceDiagnostics spaces{desktop.privateWindowServer(), desktop.screens(), loggers.spaceDiagnostics};
    PrivateWindowFocusBackend backend{desktop.privateWindowServer(), desktop.accessibility(), world.clock,
                                      loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}};
    SpaceWindowCacheStore cache{std::filesystem::temp_directory_path() / "torvane-bench-none" / "space-window-cache.json",
                                queue, [] {}, world.clock, processInfo, loggers.spaceDiagnostics};
    AccessibilityWindowProvider provider{AccessibilityWindowProviderServices{
        desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), backend, spaces, cache,
        animations, world.clock, loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}}};
    os::InMemoryUserDefaults userDefaults;
    TelemetryRecorder telemetry{processInfo, queue, [](auto) { return nullptr; }};
    os::SelectedKeyboardLayoutProvider keyboardLayouts{std::make_shared<os::UsKeyboardLayout>()};
    // A file that is never there: the defaults, and nothing is written.
    SettingsStore settings{SettingsDocumentRepository(SettingsFile::at(std::filesystem::temp_directory_path() /
                                                                       "torvane-bench-none" / "settings.json"),
                                                      keyboardLayouts),
                           userDefaults, telemetry, loggers.app, world.clock};
    ApplicationProvider applications{ApplicationProviderDependency::live(LiveApplicationProvider::make(LiveApplicationProviderServices{
        .workspace = desktop.workspace(),
        .privateWindowServer = desktop.privateWindowServer(),
        .applicationFolders = desktop.applicationFolders(),
        .bundleReader = desktop.bundleReader(),
        .keyEvents = desktop.keyboard(),
        .eventMonitors = desktop.keyboard().eventMonitors(),
        .scanQueue = queue,
        .logger = loggers.switching,
    }))};
    AccessibilityPermissionClient permission{AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace())};
    WindowFocusObserver focusObserver{desktop.workspace(), desktop.accessibility(), context, loggers.switching,
                                      [this] { return permission.accessibilityPermission().status(); }};
    GlobalHotkeyEngine engine{GlobalHotkeyEngineEnvironment{desktop.keyboard().hotKeys(), desktop.keyboard().eventTaps(),
                                                            desktop.keyboard().eventMonitors(), desktop.keyboard(),
                                                            world.executor, world.clock, loggers.hotkeys},
                              true};
    RecordingLayoutPlacementPanelPresenter overlay;
    RecordingFocusedWindowFlashPresenter flashes;
    RecordingTransientNoticePresenter notices;
    RecordingQuickLayoutCoordinator quickLayout{[] { return Rect(0, 0, 2560, 1415); }};
    // The program's own: one maximize/restore store, and a transaction over the window provider
    // with an animator, timing and settler of its own.
    WindowMaximizeRestoreStore maximizeRestoreStore;
    WindowFrameAnimator workspaceAnimator{provider, makeContinuousWindowFrameAnimationTiming(world.clock)};
    ContinuousWindowFrameSettler workspaceSettler;
    WorkspaceWindowTransaction workspaceTransaction{provider, &provider, workspaceAnimator, workspaceSettler};
    WorkspaceCoordinator workspaces{WorkspaceCoordinatorServices{
        .store = {.settingsStore = settings,
                  .windowProvider = provider,
                  .spaces = spaces,
                  .screens = desktop.screens(),
                  .maximizeRestoreStore = maximizeRestoreStore,
                  .runningApps = {},
                  .log = loggers.switching},
        .permissionClient = permission,
        .transientNoticePresenter = notices,
        .overlay = overlay,
        .quickLayout = quickLayout,
        .transaction = workspaceTransaction,
        .telemetry = telemetrySignalSink(telemetry),
        .context = context,
    }};
    DiagnosticStateReporter diagnosticStates;
    std::unique_ptr<AppSwitchCoordinator> coordinator;
    std::unique_ptr<AppSwitchWorkspaceHost> workspaceHost;
};

}  // namespace torvane::bench
