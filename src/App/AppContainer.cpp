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

bool isDevelopmentVariant() {
    const AppVariant variant = currentAppVariant();
    return variant == AppVariant::debug || variant == AppVariant::visualInspection;
}

// So the log names the file whatever folder the program was started from.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

// A request that reaches the main thread after the router was dropped at quit is refused, not
// routed into services that are stopping.
Task<TorvaneCommandResponse> routeRequest(std::weak_ptr<TorvaneCommandRouter> router, TorvaneCommandRequest request,
                                          TorvaneCommandSource source) {
    const auto alive = router.lock();
    if (!alive) co_return TorvaneCommandResponse::failure("Torvane is quitting.", "unavailable");
    co_return co_await alive->handle(std::move(request), source);
}

}  // namespace

AppContainer::AppContainer(AppContainerOptions options)
    // What fails on the main thread (work, timers, detached tasks) goes to the log; the loggers
    // are built further down, before the event loop runs anything.
    : qtMainExecutor_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      qtClock_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      mainExecutor_(options.mainExecutor ? *options.mainExecutor : static_cast<MainExecutor&>(qtMainExecutor_)),
      ownedTimers_(options.clock ? *options.clock : static_cast<Clock&>(qtClock_)),
      clock_(ownedTimers_),
      supportFolder_(applicationSupportDirectoryURL(processInfo_, currentBundleIdentifier(), std::nullopt)),
      logStore_(std::make_shared<os::FileLogStore>(supportFolder_)),
      loggers_(AppLoggers::make(logStore_, clock_, isDevelopmentVariant())),
      userDefaults_(supportFolder_, loggers_.app, [this] { return clock_.wallNow(); }),
      feedbackContactClient_(AnalyticsBuildConfiguration::current().feedbackURL
                                 ? FeedbackContactClient::live(*AnalyticsBuildConfiguration::current().feedbackURL, httpClient_)
                                 : FeedbackContactClient::unavailable()),
      telemetryQueue_("dev.brandvik.Torvane.telemetry",
                      [logger = loggers_.telemetry](const std::string& queueName, std::exception_ptr error) {
                          logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                      }),
      // The analytics client is made on first use; a build configured with no analytics service
      // gets the inert sink, and its client counts and sends nothing.
      telemetry_(processInfo_, telemetryQueue_,
                 [this](TelemetryRecorder::IsTelemetryEnabled isTelemetryEnabled) -> std::shared_ptr<AnalyticsClient> {
                     auto environment = PostHogTelemetryEnvironment::live();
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
      keyboardLayouts_(std::make_shared<os::UsKeyboardLayout>()),
      settings_(SettingsDocumentRepository(SettingsFile::at(settingsFileURL(processInfo_)), keyboardLayouts_),
                userDefaults_, telemetry_, loggers_.app, clock_),
      desktopFile_(absolutePath(options.desktopFile.value_or(defaultDesktopFile()))),
      applicationScanQueue_("dev.brandvik.Torvane.installed-applications",
                            [logger = loggers_.switching](const std::string& queueName, std::exception_ptr error) {
                                logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                            }) {
    try {
        auto choice = chooseDesktopBackend(options.desktopBackend, processInfo_);
        desktopBackend_ = makeDesktopBackend(choice, DesktopBackendEnvironment{clock_, mainExecutor_, processInfo_, desktopFile_,
                                                                               std::string(currentBundleIdentifier())});
        desktopFallbackReason_ = choice.fallbackReason;
        if (!choice.x11Display) simulatedDesktopCommands_ = std::make_unique<SimulatedDesktopCommands>(desktopBackend_->simulatedDesktop());
        // Shortcuts are shown in the desktop's own layout where it reports one.
        desktopBackend_->followKeyboardLayout(
            [this](std::shared_ptr<const os::KeyboardLayout> layout) { keyboardLayouts_.select(std::move(layout)); });
    } catch (const os::DesktopDescriptionError& error) {
        const std::string sentence = fmt::format("Torvane cannot start on the desktop in \"{}\". {}", desktopFile_.string(), error.what());
        loggers_.app.error(sentence);
        throw AppStartupError(sentence);
    }
    // The order below is the order of dependence: each service finds its collaborators built.
    logStep("build", "settingsStore");
    buildApplicationServices();
    buildWindowProvider();
    buildPanels();
    buildHotkeyEngine();
    buildShellServices(options);
    // This desktop delivers no diagnostic reports; the store keeps (and the export reads) any
    // that earlier runs or other tools left in the folder.
    metricKitDiagnosticsRecorder_ = std::make_unique<MetricKitDiagnosticsRecorder>(
        diagnosticStateReporter_,
        std::make_shared<MetricKitDiagnosticStore>(MetricKitDiagnosticStore::directoryIn(supportFolder_), loggers_.app,
                                                   [this] { return clock_.wallNow(); }),
        std::make_unique<InertMetricKitDiagnosticsBackend>(loggers_.app));
    logStep("build", "metricKitDiagnosticsRecorder");
    logStep("build", "container");
    installRegressionProfile();
    buildWindowFocusObserver();
    buildHyperKey();
    buildWindowPlacement();
    buildWindowCoordinator();
    buildShortcutReplay();
    urlActions_ = std::make_unique<URLActionBatchRunner>(URLActionBatchRunner::Dependencies{
        .context = TaskContext(mainExecutor_, clock_),
        .notices = *loggedTransientNotices_,
        .scheme = commandURLScheme(currentBundleIdentifier()),
        .isRunning = [this] { return started_ && !stopped_; },
    });
    commandSocketPathOverride_ = options.commandSocketPath;
}

std::filesystem::path AppContainer::settingsFileURL(const os::ProcessInfo& processInfo) {
    if (!isRunningForPreviews(processInfo)) return SettingsFile::locate(currentBundleIdentifier(), processInfo);
    // Previews never read or write the user's settings.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / "TorvanePreviews";
    std::filesystem::create_directories(folder, error);
    return folder / "app-container.json";
}

void AppContainer::logStep(std::string_view phase, std::string_view step) const {
    loggers_.app.debug(fmt::format("AppContainer {} step={}", phase, step));
}

void AppContainer::buildApplicationServices() {
    auto& desktop = *desktopBackend_;
    const TaskContext context(mainExecutor_, clock_);
    applicationProvider_ = std::make_unique<ApplicationProvider>(
        ApplicationProviderDependency::live(LiveApplicationProvider::make(LiveApplicationProviderServices{
            .workspace = desktop.workspace(),
            .privateWindowServer = desktop.privateWindowServer(),
            .applicationFolders = desktop.applicationFolders(),
            .bundleReader = desktop.bundleReader(),
            .keyEvents = desktop.keyEvents(),
            .eventMonitors = desktop.eventMonitors(),
            .scanQueue = applicationScanQueue_,
            .logger = loggers_.switching,
        })));
    logStep("build", "applicationProvider");
    permissionClient_ = std::make_unique<AccessibilityPermissionClient>(
        AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    logStep("build", "permissionClient");
    applicationCatalog_ =
        std::make_unique<ApplicationCatalog>(*applicationProvider_, context, [this] { return clock_.wallNow(); });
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
    if (!isDevelopmentVariant()) return;
    const auto installation = RegressionSettingsConfiguration::installProfile(
        RegressionSettingsConfiguration::makeBaselineSettings(), settings_);
    logStep("build", fmt::format("regressionProfile result={}", rawValue(installation)));
}

void AppContainer::buildWindowFocusObserver() {
    auto& desktop = *desktopBackend_;
    // Its callbacks and its start belong to the switching coordinator.
    windowFocusObserver_ = std::make_unique<WindowFocusObserver>(
        desktop.workspace(), desktop.accessibility(), TaskContext(mainExecutor_, clock_), loggers_.switching,
        [dependency = permissionClient_->accessibilityPermission()] { return dependency.status(); },
        desktop.permissions().answersCanChange());
    logStep("build", "windowFocusObserver");
}

void AppContainer::buildHyperKey() {
    auto& desktop = *desktopBackend_;
    hyperKey_ = std::make_unique<HyperKeyServices>(HyperKeyServices::Environment{
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .keyEvents = desktop.keyEvents(),
        .eventTaps = desktop.eventTaps(),
        .hidEventSystem = desktop.hidEventSystem(),
        .workspace = desktop.workspace(),
        .applicationProvider = *applicationProvider_,
        .hasAccessibilityPermission =
            [dependency = permissionClient_->accessibilityPermission()] {
                return dependency.status() == PermissionStatus::granted;
            },
        .userDefaults = userDefaults_,
        .loggers = loggers_,
        .transientNoticePresenter = *loggedTransientNotices_,
        .diagnosticStateReporter = diagnosticStateReporter_,
        .isRunningForPreviews = isRunningForPreviews(processInfo_)});
    // The Hyper key drives the engine: its trigger events arrive as main-thread jobs (the handler
    // lives in the Hyper key services, which go before the engine), and the engine reads the
    // physical Shift state the tap tracks.
    hyperKey_->setTriggerEventHandler([engine = hotkeyEngine_.get()](const HyperKeyTriggerEvent& event) {
        engine->handleHyperKeyEvent(event, [engine] { return engine->isAnyNonModifierKeyPressed(); });
    });
    // Its reset closes Quick Layout and ends the engine's hold through the program's own switching.
    hyperKey_->setSwitching([this] { return HyperKeyServices::Switching{coordinator(), quickLayout(), *hotkeyEngine_}; });
    logStep("build", "hyperKey");
    hotkeyEngine_->physicalShiftSnapshots().setReadSnapshot(
        [&tap = hyperKey_->eventTap()] { return tap.physicalShiftSnapshot(); });
    logStep("build", "physicalShiftProvider");
    logStep("build", "externalShortcutToolDetector");
}

void AppContainer::buildWindowProvider() {
    auto& desktop = *desktopBackend_;
    spaceDiagnostics_ = std::make_unique<PrivateSpaceDiagnostics>(desktop.privateWindowServer(), desktop.screens(),
                                                                  loggers_.spaceDiagnostics);
    privateFocusBackend_ = std::make_unique<PrivateWindowFocusBackend>(
        desktop.privateWindowServer(), desktop.accessibility(), clock_, loggers_.accessibility, loggers_.spaceDiagnostics,
        telemetrySignalSink(telemetry_));
    spaceWindowCache_ = std::make_unique<SpaceWindowCacheStore>(
        SpaceWindowCacheStore::defaultFileURL(settings_.file().settingsFileURL()), spaceWindowCacheQueue_,
        [this] { spaceWindowCacheQueue_.drain(); }, clock_, processInfo_, loggers_.spaceDiagnostics);
    windowAnimationAttributeClient_ =
        std::make_unique<AXWindowAnimationAttributeClient>(desktop.accessibility(), "AXEnhancedUserInterface");
    windowProvider_ = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
        desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), *privateFocusBackend_,
        *spaceDiagnostics_, *spaceWindowCache_, *windowAnimationAttributeClient_, clock_, loggers_.accessibility,
        loggers_.spaceDiagnostics, telemetrySignalSink(telemetry_)});
    logStep("build", "windowProvider");
}

void AppContainer::buildShellServices(const AppContainerOptions& options) {
    auto& desktop = *desktopBackend_;
    mainBundle_ = os::mainBundleInfo();
    inputMonitoringPermissionClient_ = std::make_unique<InputMonitoringPermissionClient>(
        InputMonitoringPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    logStep("build", "inputMonitoringPermissionClient");
    // No update framework exists here: a build with the signing key still gets no updater.
    softwareUpdateController_ =
        std::make_unique<SoftwareUpdateController>(mainBundle_, processInfo_, telemetry_, mainExecutor_);
    logStep("build", "softwareUpdateController");
    const std::filesystem::path executable =
        options.executable.value_or(QCoreApplication::applicationFilePath().toStdString());
    loginItemService_ = std::make_unique<os::XdgAutostartLoginItemService>(
        os::XdgAutostartLoginItemService::autostartFolder(processInfo_) / desktopEntryFileName(currentBundleIdentifier()),
        autostartDesktopEntry(appVariantDisplayName(currentBundleIdentifier()), executable));
    launchAtLoginController_ = std::make_unique<LaunchAtLoginController>(
        LaunchAtLoginDependency::live(*loginItemService_), processInfo_, telemetry_, loggers_.app);
    logStep("build", "launchAtLoginController");
    // The router is a member: its selection starts at Welcome.
    logStep("build", "settingsRouter");
}

void AppContainer::buildWindowCoordinator() {
    auto& desktop = *desktopBackend_;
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

void AppContainer::logMainThreadFailure(std::exception_ptr error) const {
    loggers_.app.error(fmt::format("Work on the main thread failed: {}", describeError(error)));
}

QuickLayoutCoordinator& AppContainer::quickLayout() {
    coordinator();
    return *quickLayout_;
}

AppSwitchCoordinator& AppContainer::coordinator() {
    if (coordinator_) return *coordinator_;
    auto& desktop = *desktopBackend_;
    layoutEngine_ = std::make_unique<WindowLayoutEngine>(desktop.screens());
    quickLayout_ = std::make_unique<QuickLayoutCoordinator>(QuickLayoutCoordinatorServices{
        .settingsStore = settings_,
        .permissionClient = *permissionClient_,
        .windowProvider = *windowProvider_,
        .screens = desktop.screens(),
        .layoutEngine = *layoutEngine_,
        .placementCoordinator = *windowPlacementCoordinator_,
        .frameAnimator = *placementFrameAnimator_,
        .memberTransaction = *workspaceWindowTransaction_,
        .panel = *layoutPlacementPresenter_,
        .notices = *loggedTransientNotices_,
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
    focusChangeNotices_ = std::make_unique<FocusChangeNotices>(desktop.workspace(), desktop.accessibility());
    workspaces_ = std::make_unique<WorkspaceCoordinator>(WorkspaceCoordinatorServices{
        .store = {.settingsStore = settings_,
                  .windowProvider = *windowProvider_,
                  .spaces = *spaceDiagnostics_,
                  .screens = desktop.screens(),
                  .maximizeRestoreStore = maximizeRestoreStore_,
                  .runningApps = {},
                  .log = loggers_.switching},
        .permissionClient = *permissionClient_,
        .transientNoticePresenter = *loggedTransientNotices_,
        .overlay = *layoutPlacementPresenter_,
        .quickLayout = *quickLayout_,
        .transaction = *workspaceWindowTransaction_,
        .telemetry = telemetrySignalSink(telemetry_),
        .context = TaskContext(mainExecutor_, clock_),
        .focusNotices = focusChangeNotices_.get(),
    });
    coordinator_ = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
        .settingsStore = settings_,
        .appProvider = *applicationProvider_,
        .permissionClient = *permissionClient_,
        .windowProvider = *windowProvider_,
        .spaceDiagnostics = *spaceDiagnostics_,
        .screens = desktop.screens(),
        .windowFocusObserver = *windowFocusObserver_,
        .layoutPlacementPresenter = *layoutPlacementPresenter_,
        .focusedWindowFlashPresenter = *focusedWindowFlashPresenter_,
        .transientNoticePresenter = *loggedTransientNotices_,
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
    });
    quickLayoutSwitching_ = std::make_unique<AppSwitchQuickLayoutSwitching>(*coordinator_);
    quickLayout_->attachSwitching(*quickLayoutSwitching_);
    quickLayout_->attachWorkspaces(*workspaces_);
    workspaceHost_ = std::make_unique<AppSwitchWorkspaceHost>(*coordinator_);
    workspaces_->attach(*workspaceHost_);
    return *coordinator_;
}

void AppContainer::startCommandServer() {
    const std::string bundleIdentifier = mainBundle_.bundleIdentifier.value_or("dev.brandvik.Torvane");
    const std::string socketPath = commandSocketPathOverride_.value_or(ownCommandSocketPath(bundleIdentifier, processInfo_));
    if (isDevelopmentVariant()) {
        regressionCommands_ = std::make_unique<RegressionCommandForwarder>(
            [this]() -> RegressionCommandHandling& { return regressionController(); });
    }
    commandRouter_ = std::make_shared<TorvaneCommandRouter>(TorvaneCommandRouterServices{
        .settingsStore = settings_,
        .coordinator = coordinator(),
        .appProvider = *applicationProvider_,
        .permissionClient = *permissionClient_,
        .bundle = mainBundle_,
        .socketPath = socketPath,
        .profileSwitcher = [this](const std::string& profileID) { return switchToProfile(profileID); },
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
                if (!windowCoordinator_->canOpenSettingsWindow()) return false;
                windowCoordinator_->showSettings(SettingsSection::general);
                return true;
            },
    });
    commandServer_ = std::make_unique<TorvaneCommandServer>(
        bundleIdentifier, socketPath,
        [router = std::weak_ptr(commandRouter_)](TorvaneCommandRequest request) {
            return routeRequest(router, std::move(request), TorvaneCommandSource::commandLine);
        },
        TaskContext(mainExecutor_, clock_), localSockets_, loggers_.app, telemetry_);
    commandServer_->start();
    urlCommandHandle_ = [router = std::weak_ptr(commandRouter_)](TorvaneCommandRequest request) {
        return routeRequest(router, std::move(request), TorvaneCommandSource::urlAction);
    };
}

AppContainer::~AppContainer() {
    stop();
    ownedTimers_.cancelPendingTimers();
}

std::filesystem::path AppContainer::defaultDesktopFile() {
    return TORVANE_DEFAULT_DESKTOP_FILE;
}

void AppContainer::start() {
    if (started_ || stopped_) return;
    started_ = true;
    if (isRunningForPreviews(processInfo_)) {
        // Previews start nothing; the policy rule makes the process a regular app.
        activationPolicy_->updateActivationPolicy();
        return;
    }
    loggers_.app.notice(fmt::format("Torvane {} started as the {} variant with the settings file \"{}\" on {}.",
                                    TORVANE_VERSION, rawValue(currentAppVariant()), settings_.file().settingsFileURL().string(),
                                    desktopBackend_->description()));
    if (desktopFallbackReason_) loggers_.app.notice(*desktopFallbackReason_);
    if (const auto logProblem = logStore_->fileProblem()) {
        // The log file itself is what cannot be written, so this goes to standard error as well.
        const std::string message = fmt::format("Log lines are not kept in a file. {}", *logProblem);
        if (!isDevelopmentVariant()) fmt::print(stderr, "{}\n", message);
        loggers_.app.error(message);
    }
    if (const auto& loadError = settings_.lastLoadError()) {
        loggers_.app.error(fmt::format(
            "The settings file \"{}\" could not be read, so Torvane runs on the default settings and leaves the file as "
            "it is. {}",
            settings_.file().settingsFileURL().string(), *loadError));
    }
    metricKitDiagnosticsRecorder_->start();
    logStep("start", "metricKitDiagnosticsRecorder");
    activationPolicy_->setDockIconRequested(settings_.settings().showsDockIcon);
    logStep("start", "dockIcon");
    launchAtLoginController_->refresh();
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
    healthCenter().start();
    logStep("start", "healthCenter");
    if (settings_.settings().isShortcutReplayEnabled) {
        shortcutReplayController_->reloadFiles();
        logStep("start", "shortcutReplay");
    }
    if (isDevelopmentVariant()) {
        frontmostAppSubscription_ = desktopBackend_->workspace().observe(
            os::WorkspaceNotificationName::didActivateApplication, [this](const os::WorkspaceNotification& notification) {
                if (!notification.application) return;
                const auto& app = *notification.application;
                loggers_.switching.info(fmt::format("Frontmost app is now {} ({}).", app.localizedName.value_or("unnamed"),
                                                    app.bundleIdentifier.value_or("no bundle identifier")));
            });
    }
    startCommandServer();
    logStep("start", "commandServer");
    recordLaunchTelemetry();
    logStep("start", "launchTelemetry");
    automaticProfileSwitchingController().start();
    logStep("start", "automaticProfileSwitching");
    if (!settings_.settings().hasCompletedOnboarding) {
        windowCoordinator_->showSettings(SettingsSection::welcome);
        logStep("start", "onboarding");
    }
}

void AppContainer::applicationDidBecomeActive() {
    if (!started_ || stopped_ || isRunningForPreviews(processInfo_)) return;
    // Refreshing the running apps also drops the pointer-cycle memory of apps that quit.
    coordinator().refreshRunningApps();
    logStep("activate", "runningApps");
    hyperKey_->controller().refresh();
    logStep("activate", "hyperKey");
    healthCenter().refreshAccessibilityStatus();
    logStep("activate", "accessibilityStatus");
    automaticProfileSwitchingController().scheduleReconciliation();
    logStep("activate", "automaticProfileSwitching");
}

void AppContainer::stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_.emit();
    logStep("stop", "views");
    // Services built on first use are stopped only when something built them.
    // First of all: no command may reach a service that is stopping.
    if (commandServer_) commandServer_->stop();
    commandServer_.reset();
    commandRouter_.reset();
    urlCommandHandle_.reset();
    logStep("stop", "commandServer");
    urlActions_->cancelAll();
    logStep("stop", "urlActions");
    hyperKey_->stopRecovery();
    logStep("stop", "hyperKeyRecovery");
    if (automaticProfileSwitchingController_) automaticProfileSwitchingController_->stop();
    logStep("stop", "automaticProfileSwitching");
    frontmostAppSubscription_.reset();
    if (coordinator_) coordinator_->stop();
    logStep("stop", "coordinator");
    if (regressionHarness_) regressionHarness_->controller->shutdown();
    logStep("stop", "regression");
    shortcutReplayController_->shutdown();
    logStep("stop", "shortcutReplay");
    hotkeyEngine_->stop();
    logStep("stop", "hotkeyEngine");
    metricKitDiagnosticsRecorder_->stop();
    logStep("stop", "metricKitDiagnosticsRecorder");
    if (healthCenter_) healthCenter_->stop();
    logStep("stop", "healthCenter");
    // Last of the services: the Hyper key takes its remap out of the system's list.
    if (started_) hyperKey_->stopHyperKey();
    logStep("stop", "hyperKey");
    telemetryQueue_.drain();
    // Last, after every service has stopped: the cache's final write must reach the disk.
    if (spaceWindowCache_) spaceWindowCache_->flush();
    loggers_.app.notice("Torvane stopped.");
}

AppHealthCenter& AppContainer::healthCenter() {
    if (healthCenter_) return *healthCenter_;
    auto& recovery = hyperKey_->recoveryCoordinator();
    auto& switching = coordinator();
    healthCenter_ = std::make_unique<AppHealthCenter>(AppHealthCenter::Dependencies{
        .settingsStore = settings_,
        .accessibilityPermission = permissionClient_->accessibilityPermission(),
        .hyperKeyController = hyperKey_->controller(),
        .recoverHyperKey = [&recovery]() -> Task<void> { co_await recovery.recover(); },
        .registrationFailures = [&switching] { return switching.registrationOutcome().failures; },
        .observeRegistrationFailures =
            [&switching](std::function<void()> handler) {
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
    if (!folderReferences_) folderReferences_ = std::make_unique<os::LinuxFolderReferences>(processInfo_.homeDirectory());
    return *folderReferences_;
}

void AppContainer::handleOpenURLs(const std::vector<std::string>& urls) {
    urlActions_->handleOpenURLs(urls, urlCommandHandle_);
}

}  // namespace torvane
