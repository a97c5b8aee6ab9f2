#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Settings/AppVariant.hpp"
#include "App/AppApplicationServices.hpp"
#include "App/AppDiagnostics.hpp"
#include "App/AppCommandInterface.hpp"
#include "App/AppPanels.hpp"
#include "App/AppProfileServices.hpp"
#include "App/AppShellServices.hpp"
#include "App/AppShortcutReplayServices.hpp"
#include "App/AppWindowPlacementServices.hpp"
#include "App/AppWindowServices.hpp"
#include "App/DesktopBackend.hpp"
#include "App/HyperKeyServices.hpp"
#include "App/AppActivationPolicy.hpp"
#include "App/AppHealthCenter.hpp"
#include "App/AppWindowCoordinator.hpp"
#include "App/SimulatedDesktopCommands.hpp"
#include "Features/Feedback/FeedbackContactClient.hpp"
#include "Features/Regression/RegressionRuntime.hpp"
#include "Features/Settings/SettingsRouter.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Features/Layout/WindowLayoutEngine.hpp"
#include "Features/Switching/AppSwitchQuickLayoutSwitching.hpp"
#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Features/Switching/AppSwitchWorkspaceHost.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ProcessLogStore.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/TimerOwningClock.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/Linux/CurlHttpClient.hpp"
#include "OS/Linux/FileLogStore.hpp"
#include "OS/Linux/JsonFileUserDefaults.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"
#include "OS/Qt/QtAppWindows.hpp"
#include "OS/Qt/QtClock.hpp"
#include "OS/Qt/QtMainExecutor.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"
#include "Platform/Accessibility/WindowFocusObserver.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

struct AppRegressionHarness;
struct RegressionInputOverlayModel;
class RegressionCommandForwarder;
class RegressionController;

struct AppContainerOptions {
    // The description the simulated desktop is seeded from; `AppContainer::defaultDesktopFile()`
    // when absent.
    std::optional<std::filesystem::path> desktopFile{};
    // The program the login item starts; this process's own program file when absent.
    std::optional<std::filesystem::path> executable{};
    // Where the command socket listens; the variant's own path in "/tmp" when absent.
    std::optional<std::string> commandSocketPath{};
    // The simulated desktop unless the program asks for the session's X server.
    DesktopBackendRequest desktopBackend = DesktopBackendRequest::simulated;
    // The main thread's executor and the clock every service times with; Qt's event loop and clock
    // when absent. Tests hand in a manual clock alone (its timers then fire on `advance`, and the
    // work they post runs on the Qt event loop as ever) or the manual executor with it, so the
    // program's own timing runs without waiting. Each must outlive the container.
    MainExecutor* mainExecutor = nullptr;
    Clock* clock = nullptr;
    // The variant whose development features (the regression runner and its profile, lines echoed
    // to standard error) the container has; this build's own when absent. The regression
    // benchmark runs the runner in an optimized build this way.
    std::optional<AppVariant> variant{};

    bool operator==(const AppContainerOptions&) const = default;
};

// The program cannot start; `what()` is the full sentence to show the user.
class AppStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The composition root: builds every service of the program once, in a fixed order, and hands
// them out; the switching hub, the health center, the profile runtime, automatic profile switching
// and the regression runner are built on first use. Build it on the main thread after the
// application object, and destroy it before. Every step of building, starting and stopping is
// logged at debug level in the "App" category as "AppContainer <phase> step=<name>", in order.
// The log file in the support folder gets the lines of the default level and above; info and
// debug lines stay in memory (the newest 2,000), where the diagnostics export reads them too, so a
// key press writes nothing to the file.
//
// A settings file that cannot be read stays where it is: nothing is written over it until the
// store sets it aside before a save the user asked for. In preview processes the settings live in
// a scratch file ("app-container.json" in "TorvanePreviews" of the temporary folder).
//
// It builds the main executor and clock (Qt's, or those of `AppContainerOptions`), process
// information, the support folder with its log store and loggers, the user defaults, the telemetry
// queue and recorder, the settings store and the desktop the backend gives (the simulated one is
// seeded from `resources/desktop/default-desktop.yaml` or `--desktop <file>`, with the program as
// one of its apps), and hands them to the services through their constructors. Services that
// belong together are built as one piece and handed out as one: other apps
// (`AppApplicationServices`), their windows (`AppWindowServices`, `AppWindowPlacementServices`), the
// panels (`AppPanels`), the shell (`AppShellServices`), diagnostics (`AppDiagnostics`), shortcut
// replay (`AppShortcutReplayServices`), the Hyper key (`HyperKeyServices`), the profiles
// (`AppProfileServices`) and the command interface (`AppCommandInterface`). Every service times
// through one `TimerOwningClock` over that clock: the destructor drops the timers still pending
// while the services are alive, since a task sleeping on a timer is held by it and would otherwise
// unwind into freed services when the clock drops it.
//
// When one of the program's windows becomes active it reads again what may have changed meanwhile
// (`applicationDidBecomeActive`: running apps, the Hyper key, the Accessibility status, automatic
// profile switching; each logged as "AppContainer activate step=<name>"). Notices are also logged as
// "Notice: <text>" (`LoggingTransientNoticePresenter`). The regression runner
// (`AppContainerRegression.cpp`) is made at the first regression command and handed to the router
// only in the development variants; the others answer "regression-unavailable".
class AppContainer {
public:
    // Throws `AppStartupError` when the desktop description cannot be used (after logging it).
    explicit AppContainer(AppContainerOptions options = {});
    ~AppContainer();
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    // The description shipped with the program.
    static std::filesystem::path defaultDesktopFile();

    // The settings file of this process: the scratch file in preview processes.
    static std::filesystem::path settingsFileURL(const os::ProcessInfo& processInfo);

    // Brings the services up, in order. Once only, and never after `stop`; in preview processes it
    // only applies the regular activation policy.
    void start();
    // Takes the services down in order (the command server and URL actions first, the built-in
    // Hyper key last), waits for the telemetry hand-offs already queued, then for the Space window
    // cache's last write. Once only, with or without `start`; call it before the event loop ends.
    void stop();
    // One of the program's windows became active: what may have changed while another program
    // was in front is read again (running apps, the Hyper key, the permissions, the display
    // set-up). Only while running; each step is logged as "AppContainer activate step=<name>".
    void applicationDidBecomeActive();
    bool hasStarted() const { return started_; }
    bool hasStopped() const { return stopped_; }
    // Called once, as `stop` begins and before any service stops: views that follow services
    // (and would redraw on every change the stop makes) let go of them here.
    Subscription observeStopping(std::function<void()> handler) { return stopping_.subscribe(std::move(handler)); }

    MainExecutor& mainExecutor() { return mainExecutor_; }
    Clock& clock() { return clock_; }
    const os::ProcessInfo& processInfo() const { return processInfo_; }
    const std::filesystem::path& supportFolder() const { return supportFolder_; }
    const std::shared_ptr<os::FileLogStore>& logStore() const { return logStore_; }
    const AppLoggers& loggers() const { return loggers_; }
    os::UserDefaults& userDefaults() { return userDefaults_; }
    TelemetryRecorder& telemetry() { return telemetry_; }
    SettingsStore& settings() { return settings_; }
    // The keyboard layout the settings name keys by; the shortcut recorders name recorded keys by it.
    const os::KeyboardLayoutProvider& keyboardLayouts() const { return keyboardLayouts_; }
    // How every view, log line and answer writes a shortcut: the desktop's choice.
    ShortcutNaming shortcutNaming() const { return desktopBackend_->shortcutNaming(); }
    const std::filesystem::path& desktopFile() const { return desktopFile_; }
    // The simulated desktop; on X11 the one that carries only the keyboard.
    os::SimulatedDesktop& desktop() { return desktopBackend_->simulatedDesktop(); }
    DesktopBackend& desktopBackend() { return *desktopBackend_; }
    // Other apps: the running and installed ones, the Accessibility permission and the catalog.
    AppApplicationServices& applications() { return *applications_; }
    WindowFocusObserver& windowFocusObserver() { return *windowFocusObserver_; }
    // Other apps' windows: the window provider and the Space window cache.
    AppWindowServices& windows() { return *windows_; }
    GlobalHotkeyEngine& hotkeyEngine() { return *hotkeyEngine_; }
    HyperKeyServices& hyperKey() { return *hyperKey_; }
    // The program's own application on the desktop.
    os::CurrentApplication& currentApplication() { return desktopBackend_->currentApplication(); }
    // The program's bundle information and the shell's services: Input Monitoring, software
    // update and launch at login.
    AppShellServices& shell() { return *shell_; }
    SettingsRouter& settingsRouter() { return settingsRouter_; }
    AppActivationPolicy& activationPolicy() { return *activationPolicy_; }
    AppWindowCoordinator& windowCoordinator() { return *windowCoordinator_; }
    // The switching hub, built on first use.
    AppSwitchCoordinator& coordinator();
    // What switching asks of Quick Layout, until Quick Layout exists; built with the hub.
    QuickLayoutCoordinator& quickLayout();
    // The workspaces and the Layout Creator; built with the hub.
    WorkspaceCoordinator& workspaces() {
        coordinator();
        return *workspaces_;
    }
    WindowMaximizeRestoreStore& maximizeRestoreStore() { return maximizeRestoreStore_; }
    // Built on first use.
    AppHealthCenter& healthCenter();
    // The profile runtime, automatic switching and the one profile switch, each built on first use.
    AppProfileServices& profiles() { return *profiles_; }
    // The regression runner, with its fixture apps and input guard; built on first use.
    RegressionController& regressionController();
    // What every panel of the regression input overlay draws (the running case's title); built
    // with the runner.
    RegressionInputOverlayModel& regressionInputOverlayModel();
    // The diagnostic report recorder and the log export.
    AppDiagnostics& diagnostics() { return *diagnostics_; }
    AppShortcutReplayServices& shortcutReplay() { return *shortcutReplay_; }
    // Sends feedback to the address this build was configured with; without one it is unavailable.
    const FeedbackContactClient& feedbackContactClient() const { return feedbackContactClient_; }
    // The on-screen panels (the Quick Layout overlay, the flash, the transient notices) and the
    // screen-reader announcer.
    AppPanels& panels() { return *panels_; }

    // How Finder destinations find their folders, shared by switching, the router and the settings.
    const os::FolderReferences& folderReferences();


    // The command router and socket (while the program runs) and the URLs of the program's scheme.
    AppCommandInterface& commandInterface() { return *commandInterface_; }

private:
    void buildHotkeyEngine();
    // Development builds keep the regression runner's managed profile at its baseline.
    void installRegressionProfile();
    void buildWindowFocusObserver();
    // The built-in Hyper key, wired to the hot-key engine, and the detection of other keyboard tools.
    void buildHyperKey();
    // The program's own application, its activation policy and the settings window's coordinator.
    void buildWindowCoordinator();
    void logStep(std::string_view phase, std::string_view step) const;
    // Chooses and opens the desktop and logs which it is (the log's first line); throws
    // `AppStartupError` when the desktop description cannot be used.
    std::unique_ptr<DesktopBackend> openDesktop(const AppContainerOptions& options);
    void recordLaunchTelemetry();
    void logMainThreadFailure(std::exception_ptr error) const;
    // The router and the socket server; once, from `start`.
    void startCommandServer();

    os::QtMainExecutor qtMainExecutor_;
    os::QtClock qtClock_;
    // Qt's, unless the options gave others.
    MainExecutor& mainExecutor_;
    // Every service times through this one, so the destructor can drop the timers still pending
    // (and the sleeping tasks they hold) before the services those tasks point into are gone.
    TimerOwningClock ownedTimers_;
    Clock& clock_;
    os::LinuxProcessInfo processInfo_;
    AppVariant variant_;
    std::filesystem::path supportFolder_;
    std::shared_ptr<os::FileLogStore> logStore_;
    // This run's lines, in memory on their way to the file: the export's second source.
    std::shared_ptr<ProcessLogStore> processLog_;
    AppLoggers loggers_;
    // The desktop comes before everything that logs, so the log's first line names it (and the
    // keyboard layout it reports is in place before the settings name their keys).
    os::SelectedKeyboardLayoutProvider keyboardLayouts_;
    // Why the program runs on the simulated desktop although it asked for the X server.
    std::optional<std::string> desktopFallbackReason_;
    std::filesystem::path desktopFile_;
    std::unique_ptr<DesktopBackend> desktopBackend_;
    os::JsonFileUserDefaults userDefaults_;
    // The one HTTP client: analytics delivery and feedback.
    // Shared with a feedback send, which may outlive the container on its worker thread.
    std::shared_ptr<os::CurlHttpClient> httpClient_ = std::make_shared<os::CurlHttpClient>();
    FeedbackContactClient feedbackContactClient_;
    // Telemetry hands its work to this queue, so no caller waits for analytics.
    SerialQueue telemetryQueue_;
    TelemetryRecorder telemetry_;
    SettingsStore settings_;
    // Declared after the desktop, so that its scans (which read the desktop's folders) finish first.
    std::unique_ptr<AppApplicationServices> applications_;
    std::unique_ptr<WindowFocusObserver> windowFocusObserver_;
    std::unique_ptr<AppWindowServices> windows_;
    std::unique_ptr<AppWindowPlacementServices> placement_;
    // The transient notices are shared by the Hyper key, switching and URL actions, the overlay and
    // the flash by switching.
    std::unique_ptr<AppPanels> panels_;
    // The one diagnostic state reporter (reported through the MetricKit recorder).
    DiagnosticStateReporter diagnosticStateReporter_;
    // Listens to the simulated keyboard; gone before the desktop.
    std::unique_ptr<GlobalHotkeyEngine> hotkeyEngine_;
    std::unique_ptr<HyperKeyServices> hyperKey_;
    std::unique_ptr<AppShellServices> shell_;
    SettingsRouter settingsRouter_;
    std::unique_ptr<AppActivationPolicy> activationPolicy_;
    os::QtAppWindows appWindows_;
    std::unique_ptr<AppWindowCoordinator> windowCoordinator_;
    std::unique_ptr<AppDiagnostics> diagnostics_;
    std::unique_ptr<AppShortcutReplayServices> shortcutReplay_;
    // The frames maximized windows go back to, for Quick Layout and workspaces alike.
    WindowMaximizeRestoreStore maximizeRestoreStore_;
    // Quick Layout over the one layout engine and placement coordinator; it reaches switching
    // through the adapter, which only forwards to the coordinator.
    std::unique_ptr<WindowLayoutEngine> layoutEngine_;
    std::unique_ptr<QuickLayoutCoordinator> quickLayout_;
    std::unique_ptr<AppSwitchQuickLayoutSwitching> quickLayoutSwitching_;
    std::unique_ptr<FocusChangeNotices> focusChangeNotices_;
    std::unique_ptr<WorkspaceCoordinator> workspaces_;
    // Last, so that it goes first: it holds most of the services above.
    std::unique_ptr<AppSwitchCoordinator> coordinator_;
    // What workspaces reach of the coordinator; goes before it.
    std::unique_ptr<AppSwitchWorkspaceHost> workspaceHost_;
    // Built on first use; they hold the coordinator, so they go before it.
    std::unique_ptr<AppProfileServices> profiles_;
    std::unique_ptr<AppRegressionHarness> regressionHarness_;
    std::unique_ptr<AppHealthCenter> healthCenter_;
    // The command interface; the server goes before the router it calls.
    std::optional<std::string> commandSocketPathOverride_;
    std::unique_ptr<os::LinuxFolderReferences> folderReferences_;
    // Development builds only: the router's way to the regression runner.
    std::unique_ptr<RegressionCommandForwarder> regressionCommands_;
    // Only on the simulated desktop: the command tool plugs and unplugs its screens through it.
    std::unique_ptr<SimulatedDesktopCommands> simulatedDesktopCommands_;
    // Goes first of all the command interface's parts: the server calls the router's services.
    std::unique_ptr<AppCommandInterface> commandInterface_;
    // Development builds log each app that comes to the front of the simulated desktop, so a run
    // driven from outside (the command-line tool, say) can be followed.
    Subscription frontmostAppSubscription_;
    bool started_ = false;
    bool stopped_ = false;
    Signal<> stopping_;
};

}  // namespace torvane
