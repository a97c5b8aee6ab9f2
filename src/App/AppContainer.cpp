/*
 * Puts the program together and runs it: the constructor builds the services over one desktop
 * backend, start sets them going, applicationDidBecomeActive refreshes some of them and stop ends
 * them in an order of its own. The switching coordinator, Quick Layout, the health center and the
 * folder references are built on first use by their accessors, and several services get a function
 * that calls the accessor instead of the object. Where two services need each other, one is built
 * first and the link back is set afterwards. The flags started_ and stopped_ decide whether start,
 * stop and an activation still act.
 */
#include "App/AppContainer.hpp"

#include <QCoreApplication>

#include <fmt/format.h>

#include <exception>
#include <system_error>

#include "App/AppRegressionHarness.hpp"
#include "App/DesktopIntegration.hpp"
#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Features/Regression/RegressionSettingsConfiguration.hpp"
#include "Features/Telemetry/AnalyticsBuildConfiguration.hpp"
#include "Features/Telemetry/PostHogHttpSink.hpp"
#include "Features/Telemetry/PostHogTelemetryClient.hpp"
#include "Foundation/ErrorDescription.hpp"
#include "OS/MainBundle.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/ApplicationSupportDirectory.hpp"
#include "Settings/SettingsFile.hpp"
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

namespace {

// Start, the loggers, the regression profile and the regression commands all ask this one
// question, so a variant added here gets the whole set of development behavior at once.
bool isDevelopmentVariant(AppVariant variant) {
    return variant == AppVariant::debug || variant == AppVariant::visualInspection;
}

// So the log names the file whatever folder the program was started from.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
    // With an error code the call reports a failure instead of throwing. The path then stays as it
    // was given, so a current folder that cannot be found does not end the start here.
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

}  // namespace

// Members are initialized in the order the class declares them, whatever the order written here,
// and many initializers read earlier members: the log store needs the support folder, the loggers
// need the log store and the clock, and openDesktop needs the loggers, the keyboard layouts and
// the desktop file. Moving one of them means checking its declaration against those it reads. The
// Qt executor and clock are built even when the options bring their own, which are then used in
// their place.
AppContainer::AppContainer(AppContainerOptions options)
    // What fails on the main thread (work, timers, detached tasks) goes to the log; the loggers
    // are built further down, before the event loop runs anything.
    : qtMainExecutor_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      qtClock_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      mainExecutor_(options.mainExecutor ? *options.mainExecutor : static_cast<MainExecutor&>(qtMainExecutor_)),
      ownedTimers_(options.clock ? *options.clock : static_cast<Clock&>(qtClock_)),
      clock_(ownedTimers_),
      variant_(options.variant.value_or(currentAppVariant())),
      supportFolder_(applicationSupportDirectoryURL(processInfo_, currentBundleIdentifier(), std::nullopt)),
      // Info and debug lines stay in memory (the export still reads them): the file keeps what is
      // worth keeping across starts, and a key press writes nothing.
      logStore_(std::make_shared<os::FileLogStore>(supportFolder_,
                                                   os::FileLogStoreOptions{.lowestWrittenLevel = LogLevel::defaultLevel})),
      processLog_(std::make_shared<ProcessLogStore>(logStore_)),
      loggers_(AppLoggers::make(processLog_, clock_, isDevelopmentVariant(variant_))),
      // Before everything that logs (the settings, the telemetry thread): the log's first line names the desktop.
      keyboardLayouts_(std::make_shared<os::UsKeyboardLayout>()),
      desktopFile_(absolutePath(options.desktopFile.value_or(defaultDesktopFile()))),
      desktopBackend_(openDesktop(options)),
      userDefaults_(supportFolder_, loggers_.app, [this] { return clock_.wallNow(); }),
      feedbackContactClient_(AnalyticsBuildConfiguration::current().feedbackURL
                                 ? FeedbackContactClient::live(*AnalyticsBuildConfiguration::current().feedbackURL, httpClient_)
                                 : FeedbackContactClient::unavailable()),
      telemetryQueue_("dev.brandvik.Torvane.telemetry",
                      [logger = loggers_.telemetry](const std::string& queueName, std::exception_ptr error) {
                          // The logger is copied into the handler, so a failure on the telemetry
                          // queue is reported without reading the container from that queue.
                          logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                      }),
      // The analytics client is made on first use; a build configured with no analytics service
      // gets the inert sink, and its client counts and sends nothing.
      telemetry_(processInfo_, telemetryQueue_,
                 [this](TelemetryRecorder::IsTelemetryEnabled isTelemetryEnabled) -> std::shared_ptr<AnalyticsClient> {
                     // Runs when the recorder first asks for a client, not while the container is
                     // being built, so it may use members through this that are set up later than
                     // the recorder.
                     auto environment = PostHogTelemetryEnvironment::live();
                     // Both values are needed: a token without a host still gives the inert sink.
                     // The answer is taken here because the environment is moved into the client
                     // just below, before the sink is chosen.
                     const bool configured = environment.projectToken && environment.host;
                     return PostHogTelemetryClient::make({
                         .environment = std::move(environment),
                         .store = PostHogTelemetryStore(userDefaults_),
                         .sink = configured ? PostHogHttpSink::make(*httpClient_, loggers_.telemetry)->operations()
                                            : PostHogTelemetrySink::inert(),
                         .calendar = TelemetryCalendar(),
                         .clock = clock_,
                         .mainExecutor = mainExecutor_,
                         .queue = telemetryQueue_,
                         .isTelemetryEnabled = std::move(isTelemetryEnabled),
                         .logger = loggers_.telemetry,
                     });
                 }),
      settings_(SettingsDocumentRepository(SettingsFile::at(settingsFileURL(processInfo_)), keyboardLayouts_),
                userDefaults_, telemetry_, loggers_.app, clock_) {
    // On other desktops the pointer stays null, and startCommandServer hands that null to the
    // router as its desktop handler.
    if (desktopBackend_->drivesSimulatedDesktop()) {
        simulatedDesktopCommands_ = std::make_unique<SimulatedDesktopCommands>(desktopBackend_->simulatedDesktop());
    }
    // The order below is the order of dependence: each service finds its collaborators built.
    logStep("build", "settingsStore");
    // Handed to the service groups so that the steps they build inside themselves appear in the
    // log in sequence with the container's own. It captures nothing but this, so a copy that a
    // group keeps stays usable after the constructor returns.
    const auto logBuildStep = [this](std::string_view step) { logStep("build", step); };
    auto& desktop = *desktopBackend_;
    applications_ = std::make_unique<AppApplicationServices>(
        AppApplicationServices::Environment{desktop, mainExecutor_, clock_, loggers_.switching, logBuildStep});
    windows_ = std::make_unique<AppWindowServices>(AppWindowServices::Environment{
        desktop, clock_, processInfo_, loggers_, telemetrySignalSink(telemetry_), settings_.file().settingsFileURL()});
    logStep("build", "windowProvider");
    panels_ = std::make_unique<AppPanels>(AppPanels::Environment{mainExecutor_, clock_, desktop.screens(), desktop.compositing(),
                                                                 loggers_.app, shortcutNaming(), logBuildStep});
    // Has to come before buildHyperKey, which gives the engine's address to the trigger handler,
    // and before the shortcut replay services, which take a reference to the engine. It comes
    // after the panels and applications only by the order of this list, as it reads neither.
    buildHotkeyEngine();
    // The argument of value_or is worked out even when the options name an executable, so the Qt
    // application object has to exist before the container is built.
    shell_ = std::make_unique<AppShellServices>(AppShellServices::Environment{
        .desktop = desktop,
        .processInfo = processInfo_,
        .telemetry = telemetry_,
        .mainExecutor = mainExecutor_,
        .appLog = loggers_.app,
        .executable = options.executable.value_or(QCoreApplication::applicationFilePath().toStdString()),
        .logBuildStep = logBuildStep,
    });
    // The router is a member: its selection starts at Welcome.
    logStep("build", "settingsRouter");
    diagnostics_ = std::make_unique<AppDiagnostics>(AppDiagnostics::Environment{
        diagnosticStateReporter_, logStore_, processLog_, supportFolder_, processInfo_, shell_->mainBundle(), clock_, loggers_.app});
    logStep("build", "metricKitDiagnosticsRecorder");
    logStep("build", "container");
    // The settings are loaded by now and start has not read them yet, so what this installs is in
    // place before the Dock icon, the Hyper key and the shortcuts are set up from them.
    installRegressionProfile();
    buildWindowFocusObserver();
    buildHyperKey();
    placement_ = std::make_unique<AppWindowPlacementServices>(windows_->provider(), clock_, loggers_.accessibility);
    logStep("build", "windowPlacementCoordinator");
    logStep("build", "workspaceWindowTransaction");
    // Also makes the activation policy object, which the profile services below dereference, so it
    // cannot move behind them.
    buildWindowCoordinator();
    shortcutReplay_ = std::make_unique<AppShortcutReplayServices>(AppShortcutReplayServices::Environment{
        .desktop = desktop,
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .settings = settings_,
        .userDefaults = userDefaults_,
        .hotkeyDriver = *hotkeyEngine_,
        .isAccessibilityTrusted = [this] { return applications_->isAccessibilityGranted(); },
        .appLog = loggers_.app,
        .hotkeysLog = loggers_.hotkeys,
    });
    logStep("build", "shortcutReplayController");
    // Nothing listens yet: the socket is opened by startCommandServer. The isRunning answer turns
    // true when start sets its flag and false as soon as stop begins, so a URL whose turn comes
    // during the stop is not run.
    commandInterface_ = std::make_unique<AppCommandInterface>(AppCommandInterface::Environment{
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .notices = panels_->notices(),
        .telemetry = telemetry_,
        .appLog = loggers_.app,
        .urlScheme = commandURLScheme(currentBundleIdentifier()),
        .isRunning = [this] { return started_ && !stopped_; },
    });
    // The last two entries are functions because passing the objects themselves would build the
    // coordinator, and with it Quick Layout and the workspaces, already during construction.
    profiles_ = std::make_unique<AppProfileServices>(AppProfileServices::Environment{
        .settings = settings_,
        .userDefaults = userDefaults_,
        .desktop = desktop,
        .telemetry = telemetry_,
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .shortcutReplay = shortcutReplay_->controller(),
        .activationPolicy = *activationPolicy_,
        .hyperKey = *hyperKey_,
        .variant = variant_,
        .switching = [this]() -> AppSwitchCoordinator& { return coordinator(); },
        .folderReferences = [this]() -> const os::FolderReferences& { return folderReferences(); },
    });
    // Kept for startCommandServer, since the options belong to the constructor and are gone by the
    // time start runs.
    commandSocketPathOverride_ = options.commandSocketPath;
}

// Asked twice, first for the start line in the log and then for the settings repository. Both
// calls pass the same process information, so the log names the file that the settings are read
// from.
std::filesystem::path AppContainer::settingsFileURL(const os::ProcessInfo& processInfo) {
    if (!isRunningForPreviews(processInfo)) return SettingsFile::locate(currentBundleIdentifier(), processInfo);
    // Previews never read or write the user's settings.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "TorvanePreviews";
    // A folder that is already there is no error, so later previews use the same folder and file
    // as the first.
    std::filesystem::create_directories(folder, error);
    return folder / "app-container.json";
}

// Called from the constructor's initializer list, so it may touch only members that are
// initialized by then, such as the clock, the executor, the loggers and the keyboard layouts. The
// settings do not exist at this point, which is why the log line below works the path out through
// settingsFileURL instead of asking the settings store.
std::unique_ptr<DesktopBackend> AppContainer::openDesktop(const AppContainerOptions& options) {
    std::unique_ptr<DesktopBackend> backend;
    try {
        auto choice = chooseDesktopBackend(options.desktopBackend, processInfo_);
        backend = makeDesktopBackend(choice, DesktopBackendEnvironment{clock_, mainExecutor_, processInfo_, desktopFile_,
                                                                       std::string(currentBundleIdentifier())});
        // Written while desktopBackend_ is still being initialized. The member must therefore be
        // declared before the backend, or its own initialization would come after this assignment.
        desktopFallbackReason_ = choice.fallbackReason;
    } catch (const os::DesktopDescriptionError& error) {
        // A desktop description that cannot be used becomes a startup error whose text names the
        // file; other exceptions pass through unchanged. The sentence is logged before the throw,
        // because leaving the constructor this way destroys the loggers, and the container's
        // destructor, with its call of stop, does not run.
        const std::string sentence = fmt::format("Torvane cannot start on the desktop in \"{}\". {}", desktopFile_.string(), error.what());
        loggers_.app.error(sentence);
        throw AppStartupError(sentence);
    }
    // A preview starts nothing and says nothing.
    if (!isRunningForPreviews(processInfo_)) {
        // The description is asked of the backend that was really made, so after a fallback this
        // line names the desktop in use and not the one that was wanted.
        loggers_.app.notice(fmt::format("Torvane {} started as the {} variant with the settings file \"{}\" on {}.",
                                        TORVANE_VERSION, rawValue(variant_), settingsFileURL(processInfo_).string(),
                                        backend->description()));
        // Comes second on purpose: the start line says what is in use, and this one says why it
        // differs from the choice.
        if (desktopFallbackReason_) loggers_.app.notice(*desktopFallbackReason_);
    }
    // Shortcuts are shown in the desktop's own layout where it reports one.
    backend->followKeyboardLayout(
        [this](std::shared_ptr<const os::KeyboardLayout> layout) { keyboardLayouts_.select(std::move(layout)); });
    // The layout callback above stays with the backend and refers to the container, so the backend
    // must not call it after the keyboard layouts are gone.
    return backend;
}

// Gives lines such as "AppContainer build step=hotkeyEngine". Each is logged after its step, so
// the last one in the log shows how far a build, start or stop came. At debug level they cost no
// write to the log file.
void AppContainer::logStep(std::string_view phase, std::string_view step) const {
    loggers_.app.debug(fmt::format("AppContainer {} step={}", phase, step));
}

void AppContainer::buildHotkeyEngine() {
    auto& desktop = *desktopBackend_;
    hotkeyEngine_ = std::make_unique<GlobalHotkeyEngine>(
        GlobalHotkeyEngineEnvironment{desktop.hotKeys(), desktop.eventTaps(), desktop.eventMonitors(), desktop.keyEvents(),
                                      mainExecutor_, clock_, loggers_.hotkeys, isRunningForPreviews(processInfo_),
                                      shortcutNaming()},
        true);
    logStep("build", "hotkeyEngine");
}

void AppContainer::installRegressionProfile() {
    // Other variants leave before the settings are touched, so a user's settings never receive the
    // regression profile, and no step is logged for it.
    if (!isDevelopmentVariant(variant_)) return;
    const auto installation = RegressionSettingsConfiguration::installProfile(
        RegressionSettingsConfiguration::makeBaselineSettings(), settings_);
    // The outcome is logged and nothing more; building goes on the same way whatever it was.
    logStep("build", fmt::format("regressionProfile result={}", rawValue(installation)));
}

// Needs the application services for the permission question. That question is a function with its
// own copy of the dependency, so the observer can ask again later and does not depend on the
// answer at build time.
void AppContainer::buildWindowFocusObserver() {
    auto& desktop = *desktopBackend_;
    // Its callbacks and its start belong to the switching coordinator.
    windowFocusObserver_ = std::make_unique<WindowFocusObserver>(
        desktop.workspace(), desktop.accessibility(), TaskContext(mainExecutor_, clock_), loggers_.switching,
        [dependency = applications_->permissionClient().accessibilityPermission()] { return dependency.status(); },
        desktop.permissions().answersCanChange());
    logStep("build", "windowFocusObserver");
}

// Connects the Hyper key and the hotkey engine in both directions, so the engine must exist
// already. Triggers go from the Hyper key to the engine, while the engine reads Shift from the
// tap. The coordinator and Quick Layout are reached through a function, because taking them here
// would build them before the placement services they use exist.
void AppContainer::buildHyperKey() {
    auto& desktop = *desktopBackend_;
    hyperKey_ = std::make_unique<HyperKeyServices>(HyperKeyServices::Environment{
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .keyEvents = desktop.keyEvents(),
        .eventTaps = desktop.eventTaps(),
        .hidEventSystem = desktop.hidEventSystem(),
        .workspace = desktop.workspace(),
        .applicationProvider = applications_->provider(),
        .hasAccessibilityPermission =
            [dependency = applications_->permissionClient().accessibilityPermission()] {
                // An undecided or refused permission counts as missing, and the question is put
                // again at each call, so the answer is not fixed when the services are built.
                return dependency.status() == PermissionStatus::granted;
            },
        .userDefaults = userDefaults_,
        .loggers = loggers_,
        .transientNoticePresenter = panels_->notices(),
        .diagnosticStateReporter = diagnosticStateReporter_,
        .isRunningForPreviews = isRunningForPreviews(processInfo_)});
    // The Hyper key drives the engine: its trigger events arrive as main-thread jobs (the handler
    // lives in the Hyper key services, which go before the engine), and the engine reads the
    // physical Shift state the tap tracks.
    hyperKey_->setTriggerEventHandler([engine = hotkeyEngine_.get()](const HyperKeyTriggerEvent& event) {
        // The second argument is a question and not a value: the engine can ask about pressed keys
        // at the moment it needs to know, after it has begun to handle the event.
        engine->handleHyperKeyEvent(event, [engine] { return engine->isAnyNonModifierKeyPressed(); });
    });
    // Its reset closes Quick Layout and ends the engine's hold through the program's own switching.
    hyperKey_->setSwitching([this] { return HyperKeyServices::Switching{coordinator(), quickLayout(), *hotkeyEngine_}; });
    logStep("build", "hyperKey");
    // The engine outlives the Hyper key services, so this reader must not be called once their tap
    // is gone. The destructor runs stop, and with it the engine's own stop, before either is
    // destroyed.
    hotkeyEngine_->physicalShiftSnapshots().setReadSnapshot(
        [&tap = hyperKey_->eventTap()] { return tap.physicalShiftSnapshot(); });
    logStep("build", "physicalShiftProvider");
    logStep("build", "externalShortcutToolDetector");
}

void AppContainer::buildWindowCoordinator() {
    auto& desktop = *desktopBackend_;
    // Made first because the window coordinator holds on to it; the profile services later share
    // the same object, so they all change one pair of flags. Making it applies no policy yet;
    // start does that.
    activationPolicy_ = std::make_unique<AppActivationPolicy>(desktop.currentApplication(), processInfo_);
    windowCoordinator_ = std::make_unique<AppWindowCoordinator>(AppWindowCoordinator::Services{
        .settingsRouter = settingsRouter_,
        .activationPolicy = *activationPolicy_,
        .windows = appWindows_,
        .currentApplication = desktop.currentApplication(),
        .workspace = desktop.workspace(),
        .executor = mainExecutor_,
        .clock = clock_,
        .processInfo = processInfo_,
    });
    logStep("build", "windowCoordinator");
}

// Serves the container's own Qt executor and clock. When the options bring an executor or a clock,
// failures there are reported in whatever way that object was set up.
void AppContainer::logMainThreadFailure(std::exception_ptr error) const {
    loggers_.app.error(fmt::format("Work on the main thread failed: {}", describeError(error)));
}

// Quick Layout has no build path of its own: it is made as part of the coordinator, so the pointer
// may be read only after this call. The call costs a null check once both exist.
QuickLayoutCoordinator& AppContainer::quickLayout() {
    coordinator();
    return *quickLayout_;
}

AppSwitchCoordinator& AppContainer::coordinator() {
    // The pointer is set after everything the coordinator refers to has been built. Code that runs
    // during that building must not call coordinator() or quickLayout(), because the pointer is
    // still null and the whole building would begin a second time.
    if (coordinator_) return *coordinator_;
    auto& desktop = *desktopBackend_;
    layoutEngine_ = std::make_unique<WindowLayoutEngine>(desktop.screens());
    // Takes what it needs from the panels, the placement services and the hotkey engine, but not
    // the coordinator or the workspaces, which do not exist yet and are attached at the end of
    // this method.
    quickLayout_ = std::make_unique<QuickLayoutCoordinator>(QuickLayoutCoordinatorServices{
        .settingsStore = settings_,
        .permissionClient = applications_->permissionClient(),
        .windowProvider = windows_->provider(),
        .screens = desktop.screens(),
        .layoutEngine = *layoutEngine_,
        .placementCoordinator = placement_->coordinator(),
        .frameAnimator = placement_->placementAnimator(),
        .memberTransaction = placement_->transaction(),
        .panel = panels_->overlay(),
        .notices = panels_->notices(),
        .hotkeyEngine = *hotkeyEngine_,
        .diagnosticStateReporter = diagnosticStateReporter_,
        .context = TaskContext(mainExecutor_, clock_),
        .hotkeysLog = loggers_.hotkeys,
        .accessibilityLog = loggers_.accessibility,
        .switchingLog = loggers_.switching,
        .telemetry = telemetrySignalSink(telemetry_),
        .maximizeRestoreStore = maximizeRestoreStore_,
        .reducesMotion = [] { return desktopReducesMotion(); },
    });
    // The workspaces get a plain pointer to this object, so it has to be made before them and must
    // outlive them.
    focusChangeNotices_ = std::make_unique<FocusChangeNotices>(desktop.workspace(), desktop.accessibility());
    workspaces_ = std::make_unique<WorkspaceCoordinator>(WorkspaceCoordinatorServices{
        .store = {.settingsStore = settings_,
                  .windowProvider = windows_->provider(),
                  .spaces = windows_->spaceDiagnostics(),
                  .screens = desktop.screens(),
                  .maximizeRestoreStore = maximizeRestoreStore_,
                  .runningApps = {},
                  .log = loggers_.switching},
        .permissionClient = applications_->permissionClient(),
        .transientNoticePresenter = panels_->notices(),
        .overlay = panels_->overlay(),
        .quickLayout = *quickLayout_,
        .transaction = placement_->transaction(),
        .telemetry = telemetrySignalSink(telemetry_),
        .context = TaskContext(mainExecutor_, clock_),
        .focusNotices = focusChangeNotices_.get(),
    });
    // Takes references to Quick Layout and the workspaces, which therefore come first although
    // they also need the coordinator.
    coordinator_ = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
        .settingsStore = settings_,
        .appProvider = applications_->provider(),
        .applicationCatalog = applications_->catalog(),
        .permissionClient = applications_->permissionClient(),
        .windowProvider = windows_->provider(),
        .spaceDiagnostics = windows_->spaceDiagnostics(),
        .screens = desktop.screens(),
        .windowFocusObserver = *windowFocusObserver_,
        .layoutPlacementPresenter = panels_->overlay(),
        .focusedWindowFlashPresenter = panels_->flash(),
        .transientNoticePresenter = panels_->notices(),
        .hotkeyEngine = *hotkeyEngine_,
        .quickLayout = *quickLayout_,
        .workspaces = *workspaces_,
        .diagnosticStateReporter = diagnosticStateReporter_,
        .context = TaskContext(mainExecutor_, clock_),
        .switchingLog = loggers_.switching,
        .spaceDiagnosticsLog = loggers_.spaceDiagnostics,
        .telemetry = telemetrySignalSink(telemetry_),
        .eventMonitors = desktop.eventMonitors(),
        .windowServer = desktop.windowServer(),
        .currentApplication = desktop.currentApplication(),
        .hotkeysLog = loggers_.hotkeys,
        .folderReferences = folderReferences(),
        .isRunningForPreviews = isRunningForPreviews(processInfo_),
        .workspace = desktop.workspace(),
        .keyEvents = desktop.keyEvents(),
    });
    // Closes the circle: each adapter refers to the finished coordinator and is attached to the
    // part that was built before it. The adapters are members because Quick Layout and the
    // workspaces go on using them after this method returns. Until the attach calls have run,
    // neither part can reach the coordinator.
    quickLayoutSwitching_ = std::make_unique<AppSwitchQuickLayoutSwitching>(*coordinator_);
    quickLayout_->attachSwitching(*quickLayoutSwitching_);
    quickLayout_->attachWorkspaces(*workspaces_);
    workspaceHost_ = std::make_unique<AppSwitchWorkspaceHost>(*coordinator_);
    workspaces_->attach(*workspaceHost_);
    return *coordinator_;
}

void AppContainer::startCommandServer() {
    // A bundle without an identifier falls back to the program's fixed one, so the socket paths
    // and the server have a name in any case.
    const std::string bundleIdentifier = shell_->mainBundle().bundleIdentifier.value_or("dev.brandvik.Torvane");
    // A path given on the command line is the only one; otherwise the session's, in order.
    std::vector<std::string> socketPaths =
        commandSocketPathOverride_ ? std::vector{*commandSocketPathOverride_}
                                   : ownCommandSocketPaths(bundleIdentifier, processInfo_, commandInterface_->currentUserID());
    // The forwarder is given a function, which leaves the making of the regression controller to
    // the moment it is asked for. In other variants the pointer stays null and goes to the router
    // as null.
    if (isDevelopmentVariant(variant_)) {
        regressionCommands_ = std::make_unique<RegressionCommandForwarder>(
            [this]() -> RegressionCommandHandling& { return regressionController(); });
    }
    // The socket path is left empty because AppCommandInterface::start fills it in from the server
    // once that has started, and only then builds the router from these services. The call to
    // coordinator() in the list builds the coordinator if nothing has done so.
    commandInterface_->start(bundleIdentifier, std::move(socketPaths), TorvaneCommandRouterServices{
        .settingsStore = settings_,
        .coordinator = coordinator(),
        .appProvider = applications_->provider(),
        .permissionClient = applications_->permissionClient(),
        .bundle = shell_->mainBundle(),
        .socketPath = {},
        .profileSwitcher = [this](const std::string& profileID) { return profiles_->switchTo(profileID); },
        // Only development builds answer regression commands; the router refuses them in others.
        .regressionHandler = regressionCommands_.get(),
        .keyboardLayouts = keyboardLayouts_,
        .folderReferences = folderReferences(),
        .diagnosticStateReporter = hyperKey_->diagnosticStateReporter(),
        .telemetry = telemetrySignalSink(telemetry_),
        .shortcutNaming = shortcutNaming(),
        .desktopHandler = simulatedDesktopCommands_.get(),
        .openSettingsWindow =
            [this] {
                // When the window cannot be opened now, false goes back to the router and nothing
                // is shown, so the command can be answered truthfully.
                if (!windowCoordinator_->canOpenSettingsWindow()) return false;
                windowCoordinator_->showSettings(SettingsSection::general);
                return true;
            },
    });
}

// Stops the services if nobody has, also in a container that was never started. After an earlier
// stop the call returns at once, but the timers are cancelled in either case: a clock from the
// options lives on after the container, and a timer left in it would fire into destroyed services.
AppContainer::~AppContainer() {
    stop();
    ownedTimers_.cancelPendingTimers();
}

// The path is fixed when the program is compiled. It is used when the options name no desktop
// file, and the constructor makes it absolute.
std::filesystem::path AppContainer::defaultDesktopFile() {
    return TORVANE_DEFAULT_DESKTOP_FILE;
}

void AppContainer::start() {
    // A container runs once: a second start does nothing, and neither does a start after stop.
    if (started_ || stopped_) return;
    started_ = true;
    if (isRunningForPreviews(processInfo_)) {
        // Previews start nothing; the policy rule makes the process a regular app.
        activationPolicy_->updateActivationPolicy();
        return;
    }
    if (const auto logProblem = logStore_->fileProblem()) {
        // The log file itself is what cannot be written, so this goes to standard error as well.
        const std::string message = fmt::format("Log lines are not kept in a file. {}", *logProblem);
        if (!isDevelopmentVariant(variant_)) fmt::print(stderr, "{}\n", message);
        loggers_.app.error(message);
    }
    // The program goes on after a failed load; the stored error is reported here because the
    // settings were read during construction.
    if (const auto& loadError = settings_.lastLoadError()) {
        loggers_.app.error(fmt::format(
            "The settings file \"{}\" could not be read, so Torvane runs on the default settings and leaves the file as "
            "it is. {}",
            settings_.file().settingsFileURL().string(), *loadError));
    }
    diagnostics_->recorder().start();
    logStep("start", "metricKitDiagnosticsRecorder");
    // Applies the policy even when the setting is off: with the Dock icon not wanted and the
    // settings window hidden, a normal process becomes an accessory app at this point.
    activationPolicy_->setDockIconRequested(settings_.settings().showsDockIcon);
    logStep("start", "dockIcon");
    shell_->launchAtLogin().refresh();
    logStep("start", "launchAtLogin");
    hyperKey_->externalShortcutToolDetector().refresh();
    logStep("start", "externalShortcutToolDetector");
    const AppSettings& settings = settings_.settings();
    hyperKey_->controller().start(settings.usesInternalHyperKey, settings.builtInHyperKeySource,
                                  settings.appShortcutModifiers);
    logStep("start", "hyperKey");
    // The coordinator registers the user's shortcuts and wires the engine and the observers.
    // A settings change registers nothing here: whoever changes a setting that shortcuts depend on
    // asks for the pass itself, and only for what it touches (a profile switch, Reload and Reset
    // Defaults through the profile runtime), so one change makes one pass.
    coordinator().start();
    logStep("start", "coordinator");
    // Follows the coordinator because the health center reads the coordinator's registration
    // outcome and subscribes to it.
    healthCenter().start();
    logStep("start", "healthCenter");
    if (settings_.settings().isShortcutReplayEnabled) {
        shortcutReplay_->controller().reloadFiles();
        logStep("start", "shortcutReplay");
    }
    // The subscription is kept in a member so that stop can end it; its handler uses the
    // container's loggers.
    if (isDevelopmentVariant(variant_)) {
        frontmostAppSubscription_ = desktopBackend_->workspace().observe(
            os::WorkspaceNotificationName::didActivateApplication, [this](const os::WorkspaceNotification& notification) {
                if (!notification.application) return;
                const auto& app = *notification.application;
                loggers_.switching.info(fmt::format("Frontmost app is now {} ({}).", app.localizedName.value_or("unnamed"),
                                                    app.bundleIdentifier.value_or("no bundle identifier")));
            });
    }
    // Waits until the services that commands act on have been started. Requests are handled on the
    // main thread, so a client that connects at once is answered after the current work there is
    // done.
    startCommandServer();
    logStep("start", "commandServer");
    recordLaunchTelemetry();
    logStep("start", "launchTelemetry");
    profiles_->automaticSwitching().start();
    logStep("start", "automaticProfileSwitching");
    // Last, so the welcome page opens over services that are already running. An unfinished
    // onboarding brings it back at each start.
    if (!settings_.settings().hasCompletedOnboarding) {
        windowCoordinator_->showSettings(SettingsSection::welcome);
        logStep("start", "onboarding");
    }
}

void AppContainer::applicationDidBecomeActive() {
    // An activation can arrive before start or after stop. Without this test the calls below would
    // build the coordinator and the health center on the spot, even in a program that is ending.
    // Previews need their own test because start sets its flag for them too.
    if (!started_ || stopped_ || isRunningForPreviews(processInfo_)) return;
    // Refreshing the running apps also drops the pointer-cycle memory of apps that quit.
    coordinator().refreshRunningApps();
    logStep("activate", "runningApps");
    hyperKey_->controller().refresh();
    logStep("activate", "hyperKey");
    healthCenter().refreshAccessibilityStatus();
    logStep("activate", "accessibilityStatus");
    profiles_->automaticSwitching().scheduleReconciliation();
    logStep("activate", "automaticProfileSwitching");
}

void AppContainer::stop() {
    if (stopped_) return;
    // Set before anything is stopped, so that a call of stop from one of the steps below returns
    // at once and isRunning already answers no.
    stopped_ = true;
    // Listeners hear of the stop while all services still exist and none has been stopped.
    stopping_.emit();
    logStep("stop", "views");
    // Services built on first use are stopped only when something built them.
    // First of all: no command may reach a service that is stopping.
    commandInterface_->stopServer();
    logStep("stop", "commandServer");
    // The server's stop has already cleared the handle for new URLs; this drops the ones that were
    // accepted earlier and still wait.
    commandInterface_->cancelURLActions();
    logStep("stop", "urlActions");
    // The Hyper key stops in two parts: its recovery here, the key itself near the end, after the
    // engine that its triggers drive has stopped.
    hyperKey_->stopRecovery();
    logStep("stop", "hyperKeyRecovery");
    profiles_->stop();
    logStep("stop", "automaticProfileSwitching");
    // Empty in variants that never subscribed, where the reset does nothing.
    frontmostAppSubscription_.reset();
    if (coordinator_) coordinator_->stop();
    logStep("stop", "coordinator");
    if (regressionHarness_) regressionHarness_->controller->shutdown();
    logStep("stop", "regression");
    // Goes before the hotkey engine, which the replay was given as its driver.
    shortcutReplay_->controller().shutdown();
    logStep("stop", "shortcutReplay");
    hotkeyEngine_->stop();
    logStep("stop", "hotkeyEngine");
    diagnostics_->recorder().stop();
    logStep("stop", "metricKitDiagnosticsRecorder");
    // Its callbacks refer to the coordinator, which is stopped by now but not destroyed, so they
    // still point to a living object.
    if (healthCenter_) healthCenter_->stop();
    logStep("stop", "healthCenter");
    // Last of the services: the Hyper key takes its remap out of the system's list.
    if (started_) hyperKey_->stopHyperKey();
    logStep("stop", "hyperKey");
    // Comes after the services that send signals have stopped, so that what they sent while
    // stopping is in the queue too.
    telemetryQueue_.drain();
    // Last, after every service has stopped: the cache's final write must reach the disk.
    if (windows_) windows_->spaceWindowCache().flush();
    loggers_.app.notice("Torvane stopped.");
}

AppHealthCenter& AppContainer::healthCenter() {
    if (healthCenter_) return *healthCenter_;
    auto& recovery = hyperKey_->recoveryCoordinator();
    // Asking for the health center builds the coordinator as well. Both references are captured by
    // the functions below, so the coordinator and the Hyper key services must outlive their use.
    auto& switching = coordinator();
    healthCenter_ = std::make_unique<AppHealthCenter>(AppHealthCenter::Dependencies{
        .settingsStore = settings_,
        .accessibilityPermission = applications_->permissionClient().accessibilityPermission(),
        .hyperKeyController = hyperKey_->controller(),
        .recoverHyperKey = [&recovery]() -> Task<void> { co_await recovery.recover(); },
        .registrationFailures = [&switching] { return switching.registrationOutcome().failures; },
        .observeRegistrationFailures =
            [&switching](std::function<void()> handler) {
                // The health center wants to know only that something changed, so the outcome is
                // dropped here and the failures are read through registrationFailures. The result
                // is returned to let the caller hold the observation.
                return switching.observeRegistrationOutcome(
                    [handler = std::move(handler)](const ShortcutRegistrationOutcome&) { handler(); });
            },
        // The coordinator's registration pass replaces this once it exists.
        .registerHotkeys = [this] { coordinator().registerHotkeys(); },
        .showSettings = [this](SettingsSection section) { windowCoordinator_->showSettings(section); },
        .workspace = desktopBackend_->workspace(),
        .context = TaskContext(mainExecutor_, clock_),
        .isRunningForPreviews = isRunningForPreviews(processInfo_),
    });
    return *healthCenter_;
}

const os::FolderReferences& AppContainer::folderReferences() {
    // Made once and kept, so the coordinator, the profile services and the command router share
    // one object. The home directory is read at that first call.
    if (!folderReferences_) folderReferences_ = std::make_unique<os::LinuxFolderReferences>(processInfo_.homeDirectory());
    return *folderReferences_;
}

}  // namespace torvane
