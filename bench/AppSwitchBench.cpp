// One app switch on the busy simulated desktop (50 apps x 10 windows over 4 Spaces): from the
// coordinator's request to the window focused, alternating between two apps in the background so
// that every switch chooses and focuses a window. The baseline does the least the desktop must do
// for the same switch (find the app, read its shown windows, focus one) without the coordinator.

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "BusyDesktop.hpp"
#include "Features/Diagnostics/DiagnosticStateReporter.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/RecordingFocusedWindowFlashPresenter.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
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

namespace torvane {
namespace {

using bench::busyDesktop;
using bench::DiscardingWorkQueue;
using bench::firstPID;

// The coordinator over the real window and application layers, the hot-key engine and the
// telemetry record path, with recording panels; logs go nowhere.
struct SwitchWorld {
    SwitchWorld() {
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
        });
    }

    AppIdentity identity(int app) const {
        const auto& simulated = desktop.app(firstPID + app);
        return AppIdentity{simulated.state.bundleIdentifier, std::nullopt, simulated.state.name.value_or("")};
    }

    os::SimulatedWorld world{busyDesktop()};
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
                              false};
    RecordingLayoutPlacementPanelPresenter overlay;
    RecordingFocusedWindowFlashPresenter flashes;
    RecordingTransientNoticePresenter notices;
    RecordingQuickLayoutCoordinator quickLayout{[] { return Rect(0, 0, 2560, 1415); }};
    RecordingWorkspaceCoordinator workspaces;
    DiagnosticStateReporter diagnosticStates;
    std::unique_ptr<AppSwitchCoordinator> coordinator;
};

void BM_AppSwitchToARunningAppsWindow(benchmark::State& state) {
    SwitchWorld world;
    const AppSwitchRequest requests[] = {
        AppSwitchRequest{world.identity(1), std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding},
        AppSwitchRequest{world.identity(2), std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding},
    };
    std::size_t round = 0;
    for (auto _ : state) {
        auto handle = spawn(world.context, world.coordinator->switchToApp(requests[round++ % 2]));
        world.world.runUntilIdle();
        if (!handle.isDone() || handle.result().kind() != AppSwitchResult::Kind::focused) {
            state.SkipWithError("The switch did not focus a window.");
            break;
        }
    }
}
BENCHMARK(BM_AppSwitchToARunningAppsWindow)->Unit(benchmark::kMicrosecond);

// Baseline: the same two apps, found, their shown windows read and the first one focused straight
// through the application and window providers.
void BM_BaselineProviderFocusOfARunningAppsWindow(benchmark::State& state) {
    SwitchWorld world;
    const AppIdentity identities[] = {world.identity(1), world.identity(2)};
    const auto& applications = world.applications.applicationProvider();
    const auto activate = [&applications](const RunningAppSnapshot& app, bool allWindows) {
        return applications.activate(app, allWindows);
    };
    std::size_t round = 0;
    for (auto _ : state) {
        const auto app = applications.runningApplicationMatching(identities[round++ % 2]);
        const auto windows = world.cache.performBatchedWrites([&] { return world.provider.windows(*app, true, false); });
        if (windows.empty() || !world.provider.focus(windows.front(), *app, activate, WindowFocusMode::precisePreferred)) {
            state.SkipWithError("The window was not focused.");
            break;
        }
        world.world.runUntilIdle();
    }
}
BENCHMARK(BM_BaselineProviderFocusOfARunningAppsWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane
