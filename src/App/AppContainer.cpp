#include "App/AppContainer.hpp"

#include <QCoreApplication>

#include <fmt/format.h>

#include <exception>
#include <system_error>

#include "App/DesktopIntegration.hpp"
#include "Features/Telemetry/AppVariant.hpp"
#include "Foundation/ErrorDescription.hpp"
#include "Features/Telemetry/ApplicationSupportDirectory.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryProcessGate.hpp"
#include "OS/MainBundle.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/DesktopDescriptionValidation.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Platform/Applications/LiveApplicationProvider.hpp"
#include "Platform/Hotkeys/ModifierOnlyShortcutRegistration.hpp"
#include "Settings/SettingsFile.hpp"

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

// The program runs as one of the desktop's apps, with this build's bundle identifier: the one the
// description names as its own (given this build's identifier when it names none), or else a new
// tray app.
void placeProgram(os::DesktopDescription& description) {
    const std::string bundleIdentifier(currentBundleIdentifier());
    if (description.ownApplication) {
        if (const auto index = os::findFrontmostApp(description, *description.ownApplication)) {
            auto& app = description.apps[*index];
            if (!app.bundleIdentifier) app.bundleIdentifier = bundleIdentifier;
            return;
        }
    }
    description.apps.push_back(os::AppDescription{.name = "Torvane",
                                                  .bundleIdentifier = bundleIdentifier,
                                                  .version = TORVANE_VERSION,
                                                  .policy = os::ActivationPolicy::accessory});
    description.ownApplication = bundleIdentifier;
}

}  // namespace

AppContainer::AppContainer(AppContainerOptions options)
    // What fails on the main thread (work, timers, detached tasks) goes to the log; the loggers
    // are built further down, before the event loop runs anything.
    : mainExecutor_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      clock_([this](std::exception_ptr error) { logMainThreadFailure(error); }),
      supportFolder_(applicationSupportDirectoryURL(processInfo_, currentBundleIdentifier(), std::nullopt)),
      logStore_(std::make_shared<os::FileLogStore>(supportFolder_)),
      loggers_(AppLoggers::make(logStore_, clock_, isDevelopmentVariant())),
      userDefaults_(supportFolder_, loggers_.app, [this] { return clock_.wallNow(); }),
      telemetryQueue_("dev.brandvik.Torvane.telemetry",
                      [logger = loggers_.telemetry](const std::string& queueName, std::exception_ptr error) {
                          logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                      }),
      // No analytics service is configured yet: the client keeps what it is told and sends nothing.
      telemetry_(processInfo_, telemetryQueue_,
                 [](TelemetryRecorder::IsTelemetryEnabled) { return std::make_shared<RecordingAnalyticsClient>(); }),
      keyboardLayouts_(std::make_shared<os::UsKeyboardLayout>()),
      settings_(SettingsDocumentRepository(SettingsFile::at(SettingsFile::locate(currentBundleIdentifier(), processInfo_)),
                                           keyboardLayouts_),
                userDefaults_, telemetry_, loggers_.app, clock_),
      desktopFile_(absolutePath(options.desktopFile.value_or(defaultDesktopFile()))),
      applicationScanQueue_("dev.brandvik.Torvane.installed-applications",
                            [logger = loggers_.switching](const std::string& queueName, std::exception_ptr error) {
                                logger.error(fmt::format("Work on the queue \"{}\" failed: {}", queueName, describeError(error)));
                            }) {
    try {
        auto description = os::loadDesktopDescription(desktopFile_);
        placeProgram(description);
        desktop_ = std::make_unique<os::SimulatedDesktop>(clock_, mainExecutor_, description);
    } catch (const os::DesktopDescriptionError& error) {
        const std::string sentence = fmt::format("Torvane cannot start on the desktop in \"{}\". {}", desktopFile_.string(), error.what());
        loggers_.app.error(sentence);
        throw AppStartupError(sentence);
    }
    buildPlatformServices();
    buildWindowProvider();
    buildShellServices(options);
}

void AppContainer::buildPlatformServices() {
    auto& desktop = *desktop_;
    const TaskContext context(mainExecutor_, clock_);
    applicationProvider_ = std::make_unique<ApplicationProvider>(
        ApplicationProviderDependency::live(LiveApplicationProvider::make(LiveApplicationProviderServices{
            .workspace = desktop.workspace(),
            .privateWindowServer = desktop.privateWindowServer(),
            .applicationFolders = desktop.applicationFolders(),
            .bundleReader = desktop.bundleReader(),
            .keyEvents = desktop.keyboard(),
            .eventMonitors = desktop.keyboard().eventMonitors(),
            .scanQueue = applicationScanQueue_,
            .logger = loggers_.switching,
        })));
    permissionClient_ = std::make_unique<AccessibilityPermissionClient>(
        AccessibilityPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    applicationCatalog_ =
        std::make_unique<ApplicationCatalog>(*applicationProvider_, context, [this] { return clock_.wallNow(); });
    // Its callbacks and its start belong to the switching coordinator.
    windowFocusObserver_ = std::make_unique<WindowFocusObserver>(
        desktop.workspace(), desktop.accessibility(), context, loggers_.switching,
        [dependency = permissionClient_->accessibilityPermission()] { return dependency.status(); });
    auto& keyboard = desktop.keyboard();
    hotkeyEngine_ = std::make_unique<GlobalHotkeyEngine>(
        GlobalHotkeyEngineEnvironment{keyboard.hotKeys(), keyboard.eventTaps(), keyboard.eventMonitors(), keyboard,
                                      mainExecutor_, clock_, loggers_.hotkeys, isRunningForPreviews(processInfo_)},
        true);
    hyperKey_ = std::make_unique<HyperKeyServices>(HyperKeyServices::Environment{
        .mainExecutor = mainExecutor_,
        .clock = clock_,
        .keyEvents = keyboard,
        .eventTaps = keyboard.eventTaps(),
        .hidEventSystem = keyboard.hidEventSystem(),
        .workspace = desktop.workspace(),
        .applicationProvider = *applicationProvider_,
        .hasAccessibilityPermission =
            [dependency = permissionClient_->accessibilityPermission()] {
                return dependency.status() == PermissionStatus::granted;
            },
        .userDefaults = userDefaults_,
        .loggers = loggers_,
        .isRunningForPreviews = isRunningForPreviews(processInfo_)});
    // The Hyper key drives the engine: its trigger events arrive as main-thread jobs (the handler
    // lives in the Hyper key services, which go before the engine), and the engine reads the
    // physical Shift state the tap tracks.
    hyperKey_->setTriggerEventHandler([engine = hotkeyEngine_.get()](const HyperKeyTriggerEvent& event) {
        engine->handleHyperKeyEvent(event, [engine] { return engine->isAnyNonModifierKeyPressed(); });
    });
    hotkeyEngine_->physicalShiftSnapshots().setReadSnapshot(
        [&tap = hyperKey_->eventTap()] { return tap.physicalShiftSnapshot(); });
}

void AppContainer::buildWindowProvider() {
    auto& desktop = *desktop_;
    spaceDiagnostics_ = std::make_unique<PrivateSpaceDiagnostics>(desktop.privateWindowServer(), desktop.screens(),
                                                                  loggers_.spaceDiagnostics);
    privateFocusBackend_ = std::make_unique<PrivateWindowFocusBackend>(
        desktop.privateWindowServer(), desktop.accessibility(), clock_, loggers_.accessibility, loggers_.spaceDiagnostics,
        telemetrySignalSink(telemetry_));
    spaceWindowCache_ = std::make_unique<SpaceWindowCacheStore>(
        SpaceWindowCacheStore::defaultFileURL(settings_.settingsFileURL()), spaceWindowCacheQueue_,
        [this] { spaceWindowCacheQueue_.drain(); }, clock_, processInfo_, loggers_.spaceDiagnostics);
    windowAnimationAttributeClient_ =
        std::make_unique<AXWindowAnimationAttributeClient>(desktop.accessibility(), "AXEnhancedUserInterface");
    windowProvider_ = std::make_unique<AccessibilityWindowProvider>(AccessibilityWindowProviderServices{
        desktop.accessibility(), desktop.windowServer(), desktop.screens(), desktop.workspace(), *privateFocusBackend_,
        *spaceDiagnostics_, *spaceWindowCache_, *windowAnimationAttributeClient_, clock_, loggers_.accessibility,
        loggers_.spaceDiagnostics, telemetrySignalSink(telemetry_)});
}

void AppContainer::buildShellServices(const AppContainerOptions& options) {
    auto& desktop = *desktop_;
    mainBundle_ = os::mainBundleInfo();
    currentApplication_ = std::make_unique<os::SimulatedCurrentApplication>(desktop);
    inputMonitoringPermissionClient_ = std::make_unique<InputMonitoringPermissionClient>(
        InputMonitoringPermissionDependency::live(desktop.permissions(), desktop.workspace()));
    // No update framework exists here: a build with the signing key still gets no updater.
    softwareUpdateController_ =
        std::make_unique<SoftwareUpdateController>(mainBundle_, processInfo_, telemetry_, mainExecutor_);
    const std::filesystem::path executable =
        options.executable.value_or(QCoreApplication::applicationFilePath().toStdString());
    loginItemService_ = std::make_unique<os::XdgAutostartLoginItemService>(
        os::XdgAutostartLoginItemService::autostartFolder(processInfo_) / desktopEntryFileName(currentBundleIdentifier()),
        autostartDesktopEntry(appVariantDisplayName(currentBundleIdentifier()), executable));
    launchAtLoginController_ = std::make_unique<LaunchAtLoginController>(
        LaunchAtLoginDependency::live(*loginItemService_), processInfo_, telemetry_, loggers_.app);
    activationPolicy_ = std::make_unique<AppActivationPolicy>(*currentApplication_, processInfo_);
    windowCoordinator_ = std::make_unique<AppWindowCoordinator>(AppWindowCoordinator::Services{
        .settingsRouter = settingsRouter_,
        .activationPolicy = *activationPolicy_,
        .windows = appWindows_,
        .currentApplication = *currentApplication_,
        .workspace = desktop.workspace(),
        .executor = mainExecutor_,
        .clock = clock_,
        .processInfo = processInfo_,
    });
}

void AppContainer::logMainThreadFailure(std::exception_ptr error) const {
    loggers_.app.error(fmt::format("Work on the main thread failed: {}", describeError(error)));
}

AppSwitchCoordinator& AppContainer::coordinator() {
    if (coordinator_) return *coordinator_;
    auto& desktop = *desktop_;
    // Notices go against the main screen's visible frame while no overlay can be open.
    quickLayout_ = std::make_unique<RecordingQuickLayoutCoordinator>([&screens = desktop.screens()] {
        const auto all = screens.screens();
        return all.empty() ? Rect{} : all.front().visibleFrame;
    });
    coordinator_ = std::make_unique<AppSwitchCoordinator>(AppSwitchCoordinatorServices{
        .settingsStore = settings_,
        .appProvider = *applicationProvider_,
        .permissionClient = *permissionClient_,
        .windowProvider = *windowProvider_,
        .spaceDiagnostics = *spaceDiagnostics_,
        .screens = desktop.screens(),
        .windowFocusObserver = *windowFocusObserver_,
        .layoutPlacementPresenter = layoutPlacementPresenter_,
        .focusedWindowFlashPresenter = focusedWindowFlashPresenter_,
        .transientNoticePresenter = hyperKey_->transientNoticePresenter(),
        .hotkeyEngine = *hotkeyEngine_,
        .quickLayout = *quickLayout_,
        .workspaces = workspaces_,
        .diagnosticStateReporter = hyperKey_->diagnosticStateReporter(),
        .context = TaskContext(mainExecutor_, clock_),
        .switchingLog = loggers_.switching,
        .spaceDiagnosticsLog = loggers_.spaceDiagnostics,
        .telemetry = telemetrySignalSink(telemetry_),
        .eventMonitors = desktop.keyboard().eventMonitors(),
        .windowServer = desktop.windowServer(),
        .currentApplication = *currentApplication_,
    });
    return *coordinator_;
}

AppContainer::~AppContainer() {
    stop();
}

std::filesystem::path AppContainer::defaultDesktopFile() {
    return TORVANE_DEFAULT_DESKTOP_FILE;
}

void AppContainer::start() {
    if (started_ || stopped_) return;
    started_ = true;
    loggers_.app.notice(fmt::format("Torvane {} started as the {} variant with the settings file \"{}\" on the desktop \"{}\".",
                                    TORVANE_VERSION, rawValue(currentAppVariant()), settings_.settingsFileURL().string(),
                                    desktopFile_.string()));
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
            settings_.settingsFileURL().string(), *loadError));
    }
    activationPolicy_->setDockIconRequested(settings_.settings().showsDockIcon);
    launchAtLoginController_->refresh();
    hyperKey_->start(settings_.settings());
    // Until shortcut registration comes with app switching, the container keeps the
    // modifier-only shortcut in step with the settings itself.
    const bool isPreview = isRunningForPreviews(processInfo_);
    registerModifierOnlyShortcuts(*hotkeyEngine_, settings_.settings(), isPreview);
    settingsSubscription_ = settings_.observeSettings([this, isPreview](const AppSettings& settings) {
        registerModifierOnlyShortcuts(*hotkeyEngine_, settings, isPreview);
    });
}

void AppContainer::stop() {
    if (stopped_) return;
    stopped_ = true;
    if (started_) hyperKey_->stopRecovery();
    settingsSubscription_.reset();
    hotkeyEngine_->stop();
    // Last of the services: the Hyper key takes its remap out of the system's list.
    if (started_) hyperKey_->stopHyperKey();
    telemetryQueue_.drain();
    // Last, after every service has stopped: the cache's final write must reach the disk.
    if (spaceWindowCache_) spaceWindowCache_->flush();
    loggers_.app.notice("Torvane stopped.");
}

}  // namespace torvane
