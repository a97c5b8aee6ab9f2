/*
 * Splits a benchmark's set-up into a desktop and the switching program laid over it, joined by a
 * bundle of references, so the wiring does not depend on which desktop supplies them. The wiring
 * builds its layers as members, from window access up through settings, applications, the hot-key
 * engine and the workspaces, and creates the coordinator and its workspace host last. These parts
 * hold on to one another, so the order of declaration is the order of construction, and its
 * reverse the order of teardown. The combined world builds the desktop first and drops it last.
 */
#pragma once

// The switching coordinator on the busy simulated desktop, as the switching benchmarks share it.

#include <filesystem>
#include <memory>

#include "BusyDesktop.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/RecordingFocusedWindowFlashPresenter.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Features/Switching/AppSwitchWorkspaceHost.hpp"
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
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Settings/SettingsFile.hpp"

namespace torvane::bench {

// What the wiring takes of a desktop: its stand-ins, its keyboard, and the loop it runs on.
struct SwitchDesktopServices {
    // References only: the bundle owns nothing, so the desktop behind it must outlive whatever is
    // wired from it. The simulated desktop fills these fields by position, so a change of order
    // here must be made there too.
    os::Workspace& workspace;
    os::Accessibility& accessibility;
    os::WindowServer& windowServer;
    os::Screens& screens;
    os::PrivateWindowServer& privateWindowServer;
    os::Permissions& permissions;
    const os::ApplicationFolders& applicationFolders;
    const os::BundleReader& bundleReader;
    os::KeyEventService& keyEvents;
    os::EventMonitorService& eventMonitors;
    os::HotKeyService& hotKeys;
    os::EventTapService& eventTaps;
    os::CurrentApplication& currentApplication;
    MainExecutor& executor;
    Clock& clock;
};

// The coordinator over the real window and application layers, the hot-key engine, the telemetry
// record path and the workspaces (wired as the program wires them), with recording panels and a
// recording Quick Layout; logs go nowhere. The engine listens to the desktop's keyboard, so a key
// press takes the program's own road.
struct SwitchWiring {
    // The body runs once the member initialisers below have finished, so the coordinator receives
    // objects that are already built. The parameter hides the member of the same name, but both
    // refer to the same desktop services.
    explicit SwitchWiring(const SwitchDesktopServices& services) : services(services) {
        coordinator = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
            .settingsStore = settings,
            .appProvider = applications,
            .applicationCatalog = catalog,
            .permissionClient = permission,
            .windowProvider = provider,
            .spaceDiagnostics = spaces,
            .screens = services.screens,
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
            .eventMonitors = services.eventMonitors,
            .windowServer = services.windowServer,
            .currentApplication = services.currentApplication,
            .hotkeysLog = loggers.hotkeys,
            .folderReferences = folderReferences,
            .workspace = services.workspace,
            .keyEvents = services.keyEvents,
        });
        // Coordinator and workspaces need each other. The coordinator takes the workspaces at
        // construction; the way back is closed afterwards, by wrapping the finished coordinator in
        // a host and attaching that.
        workspaceHost = std::make_unique<AppSwitchWorkspaceHost>(*coordinator);
        workspaces.attach(*workspaceHost);
    }
    // Takes down the host before the coordinator it was built on, and both while the members
    // handed to the coordinator still exist.
    ~SwitchWiring() {
        workspaceHost.reset();
        coordinator.reset();
    }
    // Members are built from references to their siblings, and some closures capture `this`, so a
    // copy would still reach into the original. Declaring these also leaves the type without
    // implicit moves: it stays where it was built.
    SwitchWiring(const SwitchWiring&) = delete;
    SwitchWiring& operator=(const SwitchWiring&) = delete;

    // Must stay first: the initialisers below read it, and members are built in the order they are
    // declared. Moving a member above one it uses would hand it an object not yet constructed.
    SwitchDesktopServices services;
    os::LinuxFolderReferences folderReferences{std::filesystem::temp_directory_path()};
    TaskContext context{services.executor, services.clock};
    AppLoggers loggers = AppLoggers::make(Logger());
    os::FakeProcessInfo processInfo;
    // Shared by the space cache, the telemetry recorder and the application provider's scans, so
    // it has to be declared above all three.
    DiscardingWorkQueue queue;
    AXWindowAnimationAttributeClient animations{services.accessibility, "AXEnhancedUserInterface"};
    PrivateSpaceDiagnostics spaces{services.privateWindowServer, services.screens, loggers.spaceDiagnostics};
    // The backend, like the provider below, gets a default sink and not one made from `telemetry`;
    // the coordinator and the workspaces get the connected one.
    PrivateWindowFocusBackend backend{services.privateWindowServer, services.accessibility, services.clock,
                                      loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}};
    SpaceWindowCacheStore cache{std::filesystem::temp_directory_path() / "torvane-bench-none" / "space-window-cache.json",
                                queue, [] {}, services.clock, processInfo, loggers.spaceDiagnostics};
    // Joins the pieces above into the one window provider that the coordinator, the workspaces,
    // the animator and the transaction all use.
    AccessibilityWindowProvider provider{AccessibilityWindowProviderServices{
        services.accessibility, services.windowServer, services.screens, services.workspace, backend, spaces, cache,
        animations, services.clock, loggers.accessibility, loggers.spaceDiagnostics, TelemetrySignalSink{}}};
    os::InMemoryUserDefaults userDefaults;
    // The factory passed last returns null whatever it is asked for.
    TelemetryRecorder telemetry{processInfo, queue, [](auto) { return nullptr; }};
    os::SelectedKeyboardLayoutProvider keyboardLayouts{std::make_shared<os::UsKeyboardLayout>()};
    // A file that is never there: the defaults, and nothing is written.
    SettingsStore settings{SettingsDocumentRepository(SettingsFile::at(std::filesystem::temp_directory_path() /
                                                                       "torvane-bench-none" / "settings.json"),
                                                      keyboardLayouts),
                           userDefaults, telemetry, loggers.app, services.clock};
    ApplicationProvider applications{ApplicationProviderDependency::live(LiveApplicationProvider::make(LiveApplicationProviderServices{
        .workspace = services.workspace,
        .privateWindowServer = services.privateWindowServer,
        .applicationFolders = services.applicationFolders,
        .bundleReader = services.bundleReader,
        .keyEvents = services.keyEvents,
        .eventMonitors = services.eventMonitors,
        .scanQueue = queue,
        .logger = loggers.switching,
    }))};
    // Reads the desktop's clock at each call, not once at construction, so the catalog follows
    // that clock as it moves.
    ApplicationCatalog catalog{applications, context, [this] { return services.clock.wallNow(); }};
    AccessibilityPermissionClient permission{AccessibilityPermissionDependency::live(services.permissions, services.workspace)};
    // Asks for the permission status each time the closure runs, so a status that changes later is
    // not frozen at its first value. The closure uses `permission`, declared just above.
    WindowFocusObserver focusObserver{services.workspace, services.accessibility, context, loggers.switching,
                                      [this] { return permission.accessibilityPermission().status(); }};
    // Listens through the same services that the desktop's keyboard provides, which is how a
    // simulated key press gets to the coordinator holding this engine.
    GlobalHotkeyEngine engine{GlobalHotkeyEngineEnvironment{services.hotKeys, services.eventTaps, services.eventMonitors,
                                                            services.keyEvents, services.executor, services.clock,
                                                            loggers.hotkeys},
                              true};
    RecordingLayoutPlacementPanelPresenter overlay;
    RecordingFocusedWindowFlashPresenter flashes;
    RecordingTransientNoticePresenter notices;
    // The closure gives the same rectangle on every call, whatever the desktop's screens are.
    RecordingQuickLayoutCoordinator quickLayout{[] { return Rect(0, 0, 2560, 1415); }};
    // The program's own: one maximize/restore store, and a transaction over the window provider
    // with an animator, timing and settler of its own.
    WindowMaximizeRestoreStore maximizeRestoreStore;
    WindowFrameAnimator workspaceAnimator{provider, makeContinuousWindowFrameAnimationTiming(services.clock)};
    ContinuousWindowFrameSettler workspaceSettler;
    // The provider goes in twice, by reference and by pointer: one object fills both roles.
    WorkspaceWindowTransaction workspaceTransaction{provider, &provider, workspaceAnimator, workspaceSettler};
    // Passed to the workspaces by address, so it must be built before them and outlive them.
    FocusChangeNotices focusNotices{services.workspace, services.accessibility};
    WorkspaceCoordinator workspaces{WorkspaceCoordinatorServices{
        .store = {.settingsStore = settings,
                  .windowProvider = provider,
                  .spaces = spaces,
                  .screens = services.screens,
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
        .focusNotices = &focusNotices,
    }};
    DiagnosticStateReporter diagnosticStates;
    // Held by pointer so that construction can wait for the constructor body and the destructor
    // can end them early, in a chosen order.
    std::unique_ptr<AppSwitchCoordinator> coordinator;
    std::unique_ptr<AppSwitchWorkspaceHost> workspaceHost;
};

// The busy simulated desktop the switching benchmarks share, held before the wiring over it.
struct SimulatedSwitchDesktop {
    explicit SimulatedSwitchDesktop(const os::DesktopDescription& description) : world(description) {}

    // One keyboard supplies the key events, monitors, hot keys and event taps, so they all see the
    // same presses. The result points into this object and must not outlive it.
    SwitchDesktopServices desktopServices() {
        auto& keyboard = desktop.keyboard();
        return SwitchDesktopServices{
            desktop.workspace(), desktop.accessibility(), desktop.windowServer(), desktop.screens(),
            desktop.privateWindowServer(), desktop.permissions(), desktop.applicationFolders(), desktop.bundleReader(),
            keyboard, keyboard.eventMonitors(), keyboard.hotKeys(), keyboard.eventTaps(), currentApplication,
            world.executor, world.clock};
    }

    os::SimulatedWorld world;
    // An alias of the world's own desktop, not a second one, so `world` has to be declared before
    // it.
    os::SimulatedDesktop& desktop = world.desktop;
    os::SimulatedCurrentApplication currentApplication{desktop};
};

// The coordinator on the busy simulated desktop.
struct SwitchWorld : SimulatedSwitchDesktop, SwitchWiring {
    // Bases are built in the order the struct lists them, not the order written here. The desktop
    // comes first there, so `desktopServices()` runs on a finished base, and at the end the wiring
    // is destroyed while the desktop still stands.
    explicit SwitchWorld(const os::DesktopDescription& description = busyDesktop())
        : SimulatedSwitchDesktop(description), SwitchWiring(desktopServices()) {}

    // Takes an app's position, not its process ID: 0 is the process `firstPID`, 3 is `firstPID +
    // 3`. An app without a name gets an empty one.
    AppIdentity identity(int app) const {
        const auto& simulated = desktop.app(firstPID + app);
        return AppIdentity{simulated.state.bundleIdentifier, std::nullopt, simulated.state.name.value_or("")};
    }
};

}  // namespace torvane::bench
