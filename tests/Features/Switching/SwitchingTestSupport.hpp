/*
 * Builds a whole switching environment inside a test: real settings, application, window and
 * hot-key layers over a simulated desktop, with recorders where panels would appear. The
 * constructor wires the services in dependency order and creates the coordinator last; the
 * destructor takes them down in an order of its own. Nothing moves by itself: a test starts a
 * task, and settle() or advance() then runs the queued work and the manual clock. Results are read
 * back from the desktop, the recorders, the signals and the logs. The file also provides a ready
 * two-display desktop and a fixture.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Features/Layout/RecordingFocusedWindowFlashPresenter.hpp"
#include "Features/Layout/RecordingLayoutPlacementPanelPresenter.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Features/Layout/WindowFrameAnimationTiming.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Features/Switching/AppSwitchQuickLayoutSwitching.hpp"
#include "Features/Switching/AppSwitchWorkspaceHost.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/KeyCodes.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "OS/Simulated/SimulatedCurrentApplication.hpp"
#include "Platform/Accessibility/WindowProviderTestSupport.hpp"
#include "Platform/Applications/ApplicationTestSupport.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsFile.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::testing {

// The switching coordinator over the real window and application layers and the hot-key engine,
// on a simulated desktop of the test's own with the manual clock, with recording panels, Quick
// Layout and workspaces. Logs, signals and diagnostic states are kept for the test to read.
class SwitchingWorld : public WindowProviderWorld {
public:
    // With `usesWorkspaceCoordinator`, switching works with the real workspaces
    // (`workspaceCoordinator`) in place of the recording form; with `realQuickLayout`, with Quick
    // Layout itself, over a layout engine and a placement coordinator of the world's own. Without
    // `buildsCoordinator` the world holds no coordinator: a test builds the one flow it tests.
    explicit SwitchingWorld(const os::DesktopBuilder& builder, bool usesWorkspaceCoordinator = false,
                            bool realQuickLayout = false, bool buildsCoordinator = true)
        : WindowProviderWorld(builder) {
        // Comes before everything else here, since the steps below take references into the base's
        // desktop and dereference its provider.
        build();
        // The settings file lies in the test's own folder, so what one test stores does not reach
        // another.
        settingsStore = std::make_unique<SettingsStore>(
            SettingsDocumentRepository(SettingsFile::at(folder.path() / "settings.json"), keyboardLayouts), userDefaults,
            telemetryRecorder, logs.loggers.app, world.clock);
        // Work that the provider puts on scanQueue waits there until settle() runs it.
        applicationProvider = std::make_unique<ApplicationProvider>(ApplicationProviderDependency::live(
            LiveApplicationProvider::make(providerServices(desktop, scanQueue, logs.loggers.switching))));
        // The catalog's time comes from the manual clock, so the age of its data changes when a
        // test advances that clock and not with real time.
        applicationCatalog = std::make_unique<ApplicationCatalog>(*applicationProvider, context,
                                                                  [this] { return world.clock.wallNow(); });
        permissionClient = std::make_unique<AccessibilityPermissionClient>(
            AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace()));
        // The permission is asked for at each call of the function, not read once here, so a
        // status that changes during a test is noticed.
        focusObserver = std::make_unique<WindowFocusObserver>(
            desktop.workspace(), desktop.accessibility(), context, logs.loggers.switching,
            [this] { return permissionClient->accessibilityPermission().status(); });
        auto& keyboard = desktop.keyboard();
        hotkeyEngine = std::make_unique<GlobalHotkeyEngine>(
            GlobalHotkeyEngineEnvironment{keyboard.hotKeys(), keyboard.eventTaps(), keyboard.eventMonitors(), keyboard,
                                          world.executor, world.clock, logs.loggers.hotkeys},
            true);
        quickLayout.attach(*provider, context);
        // Frame animations are timed by the manual clock too; a test must advance it to see them
        // progress.
        workspaceFrameAnimator =
            std::make_unique<WindowFrameAnimator>(*provider, makeContinuousWindowFrameAnimationTiming(world.clock));
        workspaceTransaction = std::make_unique<WorkspaceWindowTransaction>(*provider, provider.get(),
                                                                            *workspaceFrameAnimator, workspaceFrameSettler);
        // The place of this step matters. Quick Layout takes the settings, permission client,
        // hot-key engine and workspace transaction made above, and the workspace coordinator below
        // picks it up only if it already exists.
        if (realQuickLayout) buildQuickLayout();
        if (usesWorkspaceCoordinator) {
            // Made just for the real workspaces; in other worlds focusNotices stays null.
            focusNotices = std::make_unique<FocusChangeNotices>(desktop.workspace(), desktop.accessibility());
            // The casts in quickLayout give both branches one interface type, as the real and the
            // recording class differ. The restore store is the same object that Quick Layout
            // receives.
            workspaceCoordinator = std::make_unique<WorkspaceCoordinator>(WorkspaceCoordinatorServices{
                .store = {.settingsStore = *settingsStore,
                          .windowProvider = *provider,
                          .spaces = *spaces,
                          .screens = desktop.screens(),
                          .maximizeRestoreStore = maximizeRestoreStore,
                          .runningApps = {},
                          .log = logs.loggers.switching},
                .permissionClient = *permissionClient,
                .transientNoticePresenter = notices,
                .overlay = overlay,
                .quickLayout = quickLayoutCoordinator ? static_cast<QuickLayoutCoordinating&>(*quickLayoutCoordinator)
                                                      : static_cast<QuickLayoutCoordinating&>(quickLayout),
                .transaction = *workspaceTransaction,
                .telemetry = signals.sink(),
                .context = context,
                .focusNotices = focusNotices.get(),
            });
        }
        // Leaves coordinator null, so switchTo() cannot be used in such a world. Real workspaces
        // and Quick Layout, if asked for, exist by now but are not attached to anything.
        if (!buildsCoordinator) return;
        // Built after all its services, because it is handed references to them. Which Quick
        // Layout and which workspaces it gets follows from the two flags.
        coordinator = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
            .settingsStore = *settingsStore,
            .appProvider = *applicationProvider,
            .applicationCatalog = *applicationCatalog,
            .permissionClient = *permissionClient,
            .windowProvider = *provider,
            .spaceDiagnostics = *spaces,
            .screens = desktop.screens(),
            .windowFocusObserver = *focusObserver,
            .layoutPlacementPresenter = overlay,
            .focusedWindowFlashPresenter = flashes,
            .transientNoticePresenter = notices,
            .hotkeyEngine = *hotkeyEngine,
            .quickLayout = realQuickLayout ? static_cast<QuickLayoutCoordinating&>(*quickLayoutCoordinator)
                                           : static_cast<QuickLayoutCoordinating&>(quickLayout),
            .workspaces = workspaceCoordinator ? static_cast<WorkspaceCoordinating&>(*workspaceCoordinator) : workspaces,
            .diagnosticStateReporter = diagnosticStates,
            .context = context,
            .switchingLog = logs.loggers.switching,
            .spaceDiagnosticsLog = logs.loggers.spaceDiagnostics,
            .telemetry = signals.sink(),
            .eventMonitors = desktop.keyboard().eventMonitors(),
            .windowServer = desktop.windowServer(),
            .currentApplication = currentApplication,
            .hotkeysLog = logs.loggers.hotkeys,
            .folderReferences = folderReferences,
            .workspace = desktop.workspace(),
            .keyEvents = desktop.keyboard(),
        });
        // Quick Layout and the coordinator need each other. The coordinator receives Quick Layout
        // at construction, and the way back is attached here, once the coordinator exists.
        if (realQuickLayout) {
            quickLayoutSwitching = std::make_unique<AppSwitchQuickLayoutSwitching>(*coordinator);
            quickLayoutCoordinator->attachSwitching(*quickLayoutSwitching);
        }
        if (workspaceCoordinator) {
            workspaceHost = std::make_unique<AppSwitchWorkspaceHost>(*coordinator);
            workspaceCoordinator->attach(*workspaceHost);
            // Quick Layout was built with the recording workspaces, as the real ones did not exist
            // yet; with both flags set it is switched over to the real ones here.
            if (quickLayoutCoordinator) quickLayoutCoordinator->attachWorkspaces(*workspaceCoordinator);
        }
    }

    // Members would otherwise go in reverse order of declaration, which destroys
    // workspaceCoordinator and maximizeRestoreStore before the coordinators that were given
    // references to them. These resets remove the users first: the host, then the switching
    // coordinator, then the workspaces and Quick Layout, and the hot-key engine last. A reset of a
    // null pointer does nothing, so partly built worlds pass through as well.
    ~SwitchingWorld() {
        workspaceHost.reset();
        coordinator.reset();
        workspaceCoordinator.reset();
        quickLayoutCoordinator.reset();
        hotkeyEngine.reset();
    }

    void buildQuickLayout() {
        // Has an animator and a settler of its own for placements, apart from those of the
        // workspaces, but shares workspaceTransaction with them for member windows.
        layoutEngine = std::make_unique<WindowLayoutEngine>(desktop.screens());
        placementAnimator = std::make_unique<WindowFrameAnimator>(*provider, makeContinuousWindowFrameAnimationTiming(world.clock));
        placementCoordinator = std::make_unique<WindowPlacementCoordinator>(*provider, *placementAnimator, placementSettler,
                                                                            logs.loggers.accessibility);
        // reducesMotion is read through a function at each call, so a test can change the field
        // after construction. The workspaces given here are the recording ones; the constructor
        // may replace them later.
        quickLayoutCoordinator = std::make_unique<QuickLayoutCoordinator>(QuickLayoutCoordinatorServices{
            .settingsStore = *settingsStore,
            .permissionClient = *permissionClient,
            .windowProvider = *provider,
            .screens = desktop.screens(),
            .layoutEngine = *layoutEngine,
            .placementCoordinator = *placementCoordinator,
            .frameAnimator = *placementAnimator,
            .memberTransaction = *workspaceTransaction,
            .panel = overlay,
            .notices = notices,
            .hotkeyEngine = *hotkeyEngine,
            .workspaces = &workspaces,
            .diagnosticStateReporter = diagnosticStates,
            .context = context,
            .hotkeysLog = logs.loggers.hotkeys,
            .accessibilityLog = logs.loggers.accessibility,
            .switchingLog = logs.loggers.switching,
            .telemetry = signals.sink(),
            .maximizeRestoreStore = maximizeRestoreStore,
            .reducesMotion = [this] { return reducesMotion; },
        });
    }

    // Changes the effective settings as a settings view would.
    template <class Change>
    void changeSettings(Change&& change) {
        // The change works on a copy that is stored by one setSettings call, so several fields
        // changed in one callback arrive together.
        AppSettings settings = settingsStore->settings();
        change(settings);
        settingsStore->setSettings(std::move(settings));
    }

    // The app as the application provider reports it now (active or not).
    RunningAppSnapshot runningApp(std::string_view name) const {
        // A name that is not running throws, so a misspelt app ends the test with a clear message
        // instead of failing somewhere later.
        const auto pid = desktop.pidOfApp(name);
        if (!pid) throw std::runtime_error("No app " + std::string(name) + " runs.");
        return *applicationProvider->applicationProvider().runningApplicationForPID(*pid);
    }
    // A window of the app as the provider reports it, on any Space.
    WindowSnapshot windowSnapshot(std::string_view appName, std::string_view title) {
        // Both flags are true so that windows on hidden Spaces are found as well, such as Mail's
        // Archive on Space 2. The first window with the title is returned, so titles should be
        // unique within the app.
        for (auto& window : provider->windows(runningApp(appName), true, true)) {
            if (window.title == title) return window;
        }
        throw std::runtime_error("No window " + std::string(title) + ".");
    }
    // The title of the app's focused window on the desktop.
    std::string focusedTitle(std::string_view appName) const {
        const auto focused = desktop.focusedWindow(*desktop.pidOfApp(appName));
        return focused ? desktop.window(*focused).state.title.value_or("") : std::string("<none>");
    }
    std::string frontmostName() const {
        const auto pid = desktop.frontmostApp();
        return pid ? desktop.app(*pid).state.name.value_or("") : std::string("<none>");
    }

    // Every focus of the app's windows fails: each activation path refuses, the focus does not
    // stick, and only standard activation is tried.
    void refuseFocus(os::ProcessID pid) {
        for (const auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
            desktop.workspace().refuseActivation(pid, path);
        }
        desktop.accessibility().setFocusSticks(pid, false);
        // This setting stays off for the rest of the test unless the test changes it back.
        changeSettings([](AppSettings& s) { s.usesPreciseWindowFocus = false; });
    }

    // A request as an app shortcut's press builds it from its binding.
    static AppSwitchRequest directRequest(const AppBinding& binding) {
        return AppSwitchRequest{binding.app, binding.id, binding.minimizedWindowPolicy, AppSwitchSource::directBinding};
    }
    // The number becomes both the id and the display order, so binding 1 comes before binding 2,
    // and two bindings in one test need different numbers. All of them get the same M key; a test
    // that needs distinct keys sets them on the result.
    static AppBinding binding(int number, std::string name, std::string bundleIdentifier,
                              MinimizedWindowPolicy policy = MinimizedWindowPolicy::ignoreWhenCycling) {
        AppBinding made;
        made.id = numbered(number);
        made.app = AppIdentity{std::move(bundleIdentifier), std::nullopt, std::move(name)};
        made.keyBinding = KeyBinding{os::vk::m, "M"};
        made.displayOrder = number;
        made.minimizedWindowPolicy = policy;
        return made;
    }

    // Starts the task on the executor and runs everything that is due (not the clock).
    template <typename T>
    TaskHandle<T> start(Task<T> task) {
        // The handle may come back unfinished when the task waits for the clock; a test then calls
        // advance() and looks at it again.
        auto handle = spawn(context, std::move(task));
        settle();
        return handle;
    }
    // Runs the task until nothing more is due and returns its result; fails when it still waits.
    template <typename T>
    T run(Task<T> task) {
        auto handle = start(std::move(task));
        // settle() does not move the clock, so a task that sleeps ends up here. Such a task needs
        // start() followed by advance().
        if (!handle.isDone()) throw std::runtime_error("The task did not finish.");
        // A void task has no result to hand back, and the branch is left out for it at compile
        // time.
        if constexpr (!std::is_void_v<T>) return handle.result();
    }
    // Needs a world that was built with its coordinator.
    AppSwitchResult switchTo(const AppBinding& binding) { return run(coordinator->switchToApp(directRequest(binding))); }

    // The two queues can feed each other: a task may queue a scan, and the scan may wake a task.
    // With one scan waiting, the first pass runs it and gets 1, the second lets the executor deal
    // with the outcome and gets 0, and the loop ends. The executor is idle at that point, as the
    // last look at scanQueue ran nothing.
    void settle() {
        do {
            world.runUntilIdle();
        } while (scanQueue.runAll() > 0);
    }
    // Work that comes due through the clock may queue scans, so the world is settled again
    // afterwards.
    void advance(Duration delta) {
        world.advance(delta);
        settle();
    }

    // The "result" values of the "switching.result" signals so far.
    std::vector<std::string> switchingResults() const { return parameterValues("switching.result", "result"); }
    std::vector<std::string> parameterValues(const std::string& signal, const std::string& parameter) const {
        std::vector<std::string> values;
        for (const auto& recorded : signals.named(signal)) {
            const auto found = recorded.parameters.find(parameter);
            values.push_back(found == recorded.parameters.end() || !found->second.stringValue() ? "<none>"
                                                                                                 : *found->second.stringValue());
        }
        return values;
    }
    // The "SpaceCycleDiagnostics direct-shortcut" lines' reasons, in order.
    std::vector<std::string> selectionReasons() const {
        std::vector<std::string> reasons;
        for (const auto& line : logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics direct-shortcut ")) {
            // The 8 is the length of " reason=" with its leading space, so start is the first
            // character of the value. For " reason=pointer-screen " found at 40, start is 48 and
            // the cut ends before the next space. When the reason ends the line, find returns npos
            // and substr takes the rest.
            const auto start = line.find(" reason=") + 8;
            reasons.push_back(line.substr(start, line.find(' ', start) - start));
        }
        return reasons;
    }
    // Reads the notices shown on the overlay; those sent to the transient presenter are kept apart
    // in notices.
    std::vector<std::string> overlayNoticeMessages() const {
        std::vector<std::string> messages;
        for (const auto& notice : overlay.notices()) messages.push_back(notice.message);
        return messages;
    }

    os::SelectedKeyboardLayoutProvider keyboardLayouts{usLayout()};
    os::InMemoryUserDefaults userDefaults;
    // Must stand before telemetryRecorder, which is handed it during member initialisation. Unlike
    // scanQueue, it is not run by settle().
    ManualWorkQueue telemetryQueue;
    TelemetryRecorder telemetryRecorder{processInfo, telemetryQueue,
                                        [](auto) { return std::make_shared<RecordingAnalyticsClient>(); }};
    ManualWorkQueue scanQueue;
    // Ties tasks to the manual executor and clock, so they progress only when a test runs them.
    TaskContext context{world.executor, world.clock};
    // One "domain=label" entry per report, in order, with "-" where the report has no label. It is
    // declared ahead of the reporter whose function appends to it.
    std::vector<std::string> diagnosticStateReports;
    DiagnosticStateReporter diagnosticStates{[this](DiagnosticStateDomain domain, std::optional<std::string_view> label) {
        diagnosticStateReports.push_back(std::string(rawValue(domain)) + "=" + std::string(label.value_or("-")));
    }};
    RecordingLayoutPlacementPanelPresenter overlay;
    RecordingFocusedWindowFlashPresenter flashes;
    RecordingTransientNoticePresenter notices;
    os::SimulatedCurrentApplication currentApplication{desktop};
    RecordingQuickLayoutCoordinator quickLayout{[] { return Rect(0, 0, 1440, 875); }};
    // Exists in worlds with real workspaces too, but the coordinator does not use it there, so
    // such tests read workspaceCoordinator instead.
    RecordingWorkspaceCoordinator workspaces;
    // Folders of Finder destinations live in the test's temporary folder.
    os::LinuxFolderReferences folderReferences{folder.path()};
    // The pointers from here on are null until the constructor's body fills them, and some stay
    // null depending on its flags.
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<ApplicationProvider> applicationProvider;
    std::unique_ptr<ApplicationCatalog> applicationCatalog;
    std::unique_ptr<AccessibilityPermissionClient> permissionClient;
    std::unique_ptr<WindowFocusObserver> focusObserver;
    std::unique_ptr<FocusChangeNotices> focusNotices;
    std::unique_ptr<GlobalHotkeyEngine> hotkeyEngine;
    // Quick Layout itself, when the world was asked for it.
    bool reducesMotion = false;
    std::unique_ptr<WindowLayoutEngine> layoutEngine;
    std::unique_ptr<WindowFrameAnimator> placementAnimator;
    ContinuousWindowFrameSettler placementSettler;
    std::unique_ptr<WindowPlacementCoordinator> placementCoordinator;
    std::unique_ptr<QuickLayoutCoordinator> quickLayoutCoordinator;
    std::unique_ptr<AppSwitchCoordinator> coordinator;
    // One store handed to both Quick Layout and the real workspaces, so the two work on the same
    // remembered frames.
    WindowMaximizeRestoreStore maximizeRestoreStore;
    std::unique_ptr<WindowFrameAnimator> workspaceFrameAnimator;
    ContinuousWindowFrameSettler workspaceFrameSettler;
    std::unique_ptr<WorkspaceWindowTransaction> workspaceTransaction;
    // Null unless real workspaces were asked for; the constructor tests this pointer, not the
    // flag, when it chooses what the switching coordinator gets.
    std::unique_ptr<WorkspaceCoordinator> workspaceCoordinator;
    std::unique_ptr<AppSwitchWorkspaceHost> workspaceHost;
    std::unique_ptr<AppSwitchQuickLayoutSwitching> quickLayoutSwitching;
};

// Two displays side by side (each with two Spaces, the first of each shown), with Notes in front
// (three windows on the shown Space of the first display), Mail (one window on each display's shown
// Space and one on a hidden Space, its focused window on the second display), Music running without
// windows, and Calendar installed but not running. Window frames are in the window server's space.
inline os::DesktopBuilder twoDisplayDesktop() {
    // The order of the calls carries meaning: a window belongs to the app named before it, and
    // withWindow or withApp changes the one added last. A window placed between Note A and its
    // withWindow would take over the focus. The number that ends a window line is its Space, so
    // Drafts, on 3, is on the second display.
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1, 2}, 1)
        .display(Rect(1440, 0, 1920, 1080), {3, 4}, 3)
        .app("Notes", "org.example.notes", 601)
        .window("Note A", Rect(100, 100, 800, 600), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .window("Note B", Rect(150, 150, 800, 600), 1)
        .window("Note C", Rect(200, 200, 800, 600), 1)
        .app("Mail", "org.example.mail", 602)
        .window("Inbox", Rect(300, 100, 900, 700), 1)
        .window("Drafts", Rect(1600, 100, 900, 700), 3)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .window("Archive", Rect(300, 120, 900, 700), 2)
        .app("Music", "org.example.music", 604)
        .withApp([](os::AppDescription& app) {
            app.location = "/Applications/Music.app";
            // This window is part of the description but not open at the start. Its x of 1700 lies
            // on the second display, which begins at 1440.
            app.launchWindows.push_back(os::WindowDescription{.title = "Now Playing", .frame = Rect(1700, 200, 600, 400)});
        })
        .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
        .withApp([](os::AppDescription& app) {
            // Calendar is installed but not running, so a test has to launch it before a window
            // can appear; the frame lies on the first display.
            app.launchWindows.push_back(os::WindowDescription{.title = "Today", .frame = Rect(120, 80, 900, 700)});
        })
        .frontmost("Notes")
        .with([](os::DesktopDescription& d) { d.pointer = Point{50, 850}; });
    return builder;
}

// Screen-space points (origin bottom left, y up) on the two displays of `twoDisplayDesktop`, away
// from every window.
inline constexpr Point pointerOnFirstDisplay{50, 50};
// With y counted up from the bottom of the 900-high first display, -100 is 1000 from the top in
// the window server's space, inside the second display's 0 to 1080; x 3200 is inside its 1440 to
// 3360. By the same rule {50, 50} is the {50, 850} at which the desktop's pointer starts.
inline constexpr Point pointerOnSecondDisplay{3200, -100};

// A test fixture over a `SwitchingWorld` built from the fixture's own desktop.
class SwitchingTest : public ::testing::Test, public SwitchingWorld {
protected:
    // Leaves buildsCoordinator at its default of true, so tests on this fixture have a coordinator
    // and can call switchTo().
    explicit SwitchingTest(const os::DesktopBuilder& builder, bool usesWorkspaceCoordinator = false,
                           bool realQuickLayout = false)
        : SwitchingWorld(builder, usesWorkspaceCoordinator, realQuickLayout) {}
};

}  // namespace torvane::testing
