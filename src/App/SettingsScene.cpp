/*
 * Builds and shows the one settings window: a QQuickView over QML pages, each page backed by a
 * model this scene owns. The first openWindow call runs makeWindow, which creates the view, then
 * the models, then hands them to the QML root as initial properties and loads the source; later
 * calls only show and raise the same window. The models reach the program's services through
 * closures over the container, so user actions go out through these closures and changes come back
 * through observers. Because the closures hold plain references and pointers, teardown order
 * matters and the destructor spells it out. Desktop accessibility settings arrive later, from
 * helper processes whose answers are written into the models.
 */
#include "App/SettingsScene.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include <algorithm>
#include <functional>

#include "App/AppContainer.hpp"
#include "App/AppHealthStatusBar.hpp"
#include "App/AppWindowCoordinator.hpp"
#include "App/DesktopIntegration.hpp"
#include "App/ProgramAnswerReader.hpp"
#include "App/SettingsViewsPlugins.hpp"
#include "App/SimulatedSettingsWindow.hpp"
#include "App/WelcomePracticeWindow.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsPageModel.hpp"
#include "Features/CommandAPI/Views/AutomationSettingsModel.hpp"
#include "Features/Feedback/Views/FeedbackSettingsModel.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "Features/Regression/Views/RegressionSettingsModel.hpp"
#include "Features/Settings/Views/LayoutSettingsModel.hpp"
#include "Features/Settings/Views/ProfileManagementModel.hpp"
#include "Features/Settings/Views/SettingsPagesModel.hpp"
#include "Features/Settings/Views/SettingsSidebarModel.hpp"
#include "Features/Settings/Views/SettingsWindowModel.hpp"
#include "Features/Shared/Views/AppIconImageProvider.hpp"
#include "Features/Shared/Views/ShortcutKeyboard.hpp"
#include "Features/Shared/Views/SymbolIcons.hpp"
#include "Features/ShortcutReplay/Views/ShortcutReplaySettingsModel.hpp"
#include "Features/Telemetry/AccessibilityAnnouncement.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/Qt/QtAppWindows.hpp"
#include "Settings/Telemetry/TelemetryScreen.hpp"

namespace torvane {

namespace {

// Runs its action for one key combination pressed in the window it watches, which then sees no
// more of that key.
class KeyCommand final : public QObject {
public:
    // The filter is owned by its parent, here the window it is installed on, so nobody else has to
    // delete it.
    KeyCommand(QKeyCombination key, QObject* parent, std::function<void()> action)
        : QObject(parent), key_(key), action_(std::move(action)) {}

protected:
    // Key and modifiers are compared as one value, so the same key with an extra modifier held
    // does not match and goes on to the window. Returning true ends the delivery of the event; the
    // base class call leaves other events untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->keyCombination() == key_) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QKeyCombination key_;
    std::function<void()> action_;
};

// Turns the current health issues into what the sidebar draws. Nothing is returned when the status
// bar has no content for these issues, and the repair title stays unset when the content offers no
// repair button, so the sidebar can tell "no bar" from "a bar without a button".
std::optional<SettingsSidebarIssueBar> sidebarIssueBar(const std::vector<AppHealthIssue>& issues) {
    const auto content = makeAppHealthStatusBar(issues);
    if (!content) return std::nullopt;
    SettingsSidebarIssueBar bar{.headline = content->headline,
                                .countText = content->countText,
                                .accessibilityLabel = content->accessibilityLabel};
    if (content->repairButton) bar.repairTitle = content->repairButton->title;
    for (const auto& issue : content->reviewItems) bar.reviewItemTitles.push_back(issue.title);
    return bar;
}

// The image source of an installed app's icon: the cached one, else one loaded now.
std::function<QString(const AppIdentity&)> installedAppIconSource(AppContainer& container) {
    // The returned function keeps a reference to the provider, not a copy, so the container's
    // application services must outlive the models that hold it.
    const auto& icons = container.applications().provider().applicationProvider();
    return [&icons](const AppIdentity& identity) {
        // Both provider functions may be unset, and calling an empty std::function throws, hence
        // the check before each call. The loading one is asked only when the cache gave nothing,
        // so an icon already cached costs no load.
        auto reference = icons.cachedAppIcon ? icons.cachedAppIcon(identity) : std::nullopt;
        if (!reference && icons.appIcon) reference = icons.appIcon(identity);
        return AppIconImageProvider::iconSource(reference.value_or(""));
    };
}

// The switching hub's activities as the welcome's practices follow them: each one as it comes,
// without the hub's empty first value.
std::function<Subscription(std::function<void(const AppSwitchCoordinatorActivity&)>)> switchingActivities(
    AppSwitchCoordinator& coordinator) {
    // Two layers: the outer function is what a practice calls to begin observing, the inner one
    // adapts its handler to the hub's optional value. The coordinator is captured by reference and
    // must outlive the function; the caller keeps the returned Subscription for as long as it
    // wants activities.
    return [&coordinator](std::function<void(const AppSwitchCoordinatorActivity&)> handler) {
        return coordinator.observeLatestActivity(
            [handler = std::move(handler)](const std::optional<AppSwitchCoordinatorActivity>& activity) {
                if (activity) handler(*activity);
            });
    };
}

}  // namespace

// Neither pointer is owned, and nothing is built here: the window and its models wait for the
// first openWindow. A null coordinator leaves out the settings key and the show and hide notices;
// a null container leaves the window without models or content.
SettingsScene::SettingsScene(AppWindowCoordinator* coordinator, AppContainer* container)
    : coordinator_(coordinator), container_(container) {}

// The resets are written out because the order they need follows from who refers to whom, and
// should not hang on the order in which the members are declared. Keep each object ahead of the
// ones its closures or references reach.
SettingsScene::~SettingsScene() {
    // The window's views hold the models: the window goes first.
    followsSimulatedRecord_.reset();
    // Built over a reference to the window, so it goes before it; the subscription that calls
    // followRecord on it has already been dropped above.
    simulatedWindow_.reset();
    window_.reset();
    // The stop observer calls into the welcome model, so it is let go before the model. The
    // model's closures in turn hold a reference to the practice window, which is why that one
    // follows the model.
    welcomeStopping_.reset();
    welcomeModel_.reset();
    practiceWindow_.reset();
    regressionModel_.reset();
    regressionHarness_.reset();
    shortcutReplayModel_.reset();
    pagesModel_.reset();
    profilesModel_.reset();
    automationModel_.reset();
    feedbackModel_.reset();
    appsModel_.reset();
    layoutModel_.reset();
    sidebarModel_.reset();
    windowModel_.reset();
}

// Makes the models behind the window's frame, sidebar, profiles and layout page. They share one
// settings store and one router, so a change made through one model is made in the same store the
// others read. It has to run before makeWindow reads the title and minimum size from windowModel_.
void SettingsScene::makeModels() {
    auto& container = *container_;
    auto& store = container.settings();
    auto& router = container.settingsRouter();
    const auto variant = currentAppVariant();
    const auto openURL = [](const std::string& url) { openInDefaultBrowser(url); };

    windowModel_ = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Dependencies{
        .store = store,
        .router = router,
        .variant = variant,
        .recordScreenView =
            [&container](SettingsSection section) {
                // The slug and title are copied into strings of their own, so the recorded event
                // does not depend on the storage behind them.
                container.telemetry().recordTelemetryScreenView(TelemetryScreen::settings(
                    TelemetrySettingsSection{.slug = std::string(slug(section)), .title = std::string(title(section))}));
            },
        .refreshAccessibilityStatus = [&container] { container.healthCenter().refreshAccessibilityStatus(); },
        .openURL = openURL,
    });

    // Takes its switch actions from the same profiles service as the sidebar below, so both places
    // switch profiles by the same route.
    profilesModel_ = std::make_unique<ProfileManagementModel>(ProfileManagementModel::Dependencies{
        .store = store,
        .profileSwitch = container.profiles().switchActions(),
        .automaticSwitching = container.profiles().automaticSwitching(),
    });
    sidebarModel_ = std::make_unique<SettingsSidebarModel>(SettingsSidebarModel::Dependencies{
        .store = store,
        .router = router,
        .variant = variant,
        .profileSwitch = container.profiles().switchActions(),
        .issueBar = [&container] { return sidebarIssueBar(container.healthCenter().issues()); },
        .observeIssues = [&container](std::function<void()> handler) {
            return container.healthCenter().observeChanges(std::move(handler));
        },
        .performRepair =
            [&container](int index) {
                auto& healthCenter = container.healthCenter();
                const auto issues = healthCenter.issues();
                // The issues are read afresh when the repair is asked for, so the index is checked
                // against the list as it is now. With two issues, 0 and 1 run a repair while 2 and
                // -1 do nothing. The sign is tested before the cast, since -1 as a size_t would be
                // a huge number.
                if (index >= 0 && static_cast<std::size_t>(index) < issues.size()) {
                    healthCenter.performRepair(issues[static_cast<std::size_t>(index)].repair);
                }
            },
        .openURL = openURL,
        // The desktop has no sharing sheet: the text and the address go to the clipboard.
        .share =
            [](const std::string& text, const std::string& url) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(text + " " + url));
            },
    });

    // The model gets the store for its values and these actions for the running coordinator.
    // Writing a setting and applying it are separate steps: the actions are how a changed value
    // reaches the live layout switches, focus behavior and registered keys.
    layoutModel_ = std::make_unique<LayoutSettingsModel>(
        store, LayoutSettingsCoordinatorActions{
                   .updateLayoutEnabled = [&container](bool isEnabled) { container.coordinator().setLayoutEnabled(isEnabled); },
                   .updateLayoutCreatorEnabled =
                       [&container](bool isEnabled) { container.coordinator().setLayoutCreatorEnabled(isEnabled); },
                   .updateLayoutCreatorFocusBehavior =
                       [&container](LayoutCreatorFocusBehavior behavior) {
                           container.coordinator().updateLayoutCreatorFocusBehavior(behavior);
                       },
                   .updateUsesVimNavigationKeys =
                       [&container](bool usesVimNavigationKeys) {
                           container.coordinator().setUsesVimNavigationKeys(usesVimNavigationKeys);
                       },
                   .clearPendingShortcutGroupSelection =
                       [&container] { container.coordinator().setPendingShortcutGroupSelection(std::nullopt); },
                   .registerHotkeys = [&container] { container.coordinator().registerHotkeys(); },
                   .registerModifierOnlyShortcuts = [&container] { container.coordinator().registerModifierOnlyShortcuts(); },
               });
}

// Makes the app shortcuts, automation and feedback models. The first two work on the same
// application catalog and ask for a rescan through the same coordinator call, so a refresh begun
// on one page serves the other as well.
void SettingsScene::makeShortcutPageModels() {
    auto& container = *container_;
    auto& coordinator = container.coordinator();
    const auto& icons = container.applications().provider().applicationProvider();
    // Shared by the app shortcuts and automation models, so both describe the program by the same
    // identifier, and the install locations for the command line are worked out from it too.
    const std::optional<std::string> bundleIdentifier(currentBundleIdentifier());
    appsModel_ = std::make_unique<AppShortcutsPageModel>(AppShortcutsServices{
        .store = container.settings(),
        .router = container.settingsRouter(),
        .catalog = coordinator.applicationCatalog(),
        .refreshInstalledApplications = [&coordinator](bool force) { coordinator.refreshInstalledApplications(force); },
        .registrationFailures = [&container] { return container.healthCenter().currentState().registrationFailures; },
        .observeRegistrationFailures =
            [&container](std::function<void()> handler) { return container.healthCenter().observeChanges(std::move(handler)); },
        .coordinator = {.clearPendingShortcutGroupSelection = [&coordinator] { coordinator.setPendingShortcutGroupSelection(std::nullopt); },
                        .registerHotkeys = [&coordinator] { coordinator.registerHotkeys(); }},
        .cachedAppIcon = icons.cachedAppIcon,
        .appIcon = icons.appIcon,
        .bundleIdentifier = bundleIdentifier,
        .folderReferences = &container.folderReferences(),
        .shortcutNaming = container.shortcutNaming(),
        .fileManagerIdentity = icons.fileManagerIdentity,
    });
    // With HOME unset this is an empty string rather than an error, and it is passed on as such to
    // the install locations.
    const auto home = qEnvironmentVariable("HOME").toStdString();
    automationModel_ = std::make_unique<AutomationSettingsModel>(AutomationSettingsServices{
        .store = container.settings(),
        .catalog = coordinator.applicationCatalog(),
        .refreshInstalledApplications = [&coordinator](bool force) { coordinator.refreshInstalledApplications(force); },
        .bundleIdentifier = bundleIdentifier,
        .commandLineLocations = CommandLineInstallLocations::forProgram(
            bundleIdentifier, QCoreApplication::applicationDirPath().toStdString(), home),
        .appIconSource = installedAppIconSource(container),
        .sourceOverride = std::nullopt,
    });
    feedbackModel_ = std::make_unique<FeedbackSettingsModel>(FeedbackSettingsModel::Dependencies{
        .client = container.feedbackContactClient(),
        .announcer = container.panels().announcer(),
        .recordSignal = [&container](TelemetrySignal signal) { container.telemetry().recordTelemetrySignal(std::move(signal)); },
    });
}

// Makes the single model that stands behind several plain pages: permission, shortcuts, general,
// advanced and diagnostic logs. Each nested group below holds just the services its page uses,
// which shows what a page can touch.
void SettingsScene::makeEverydayPageModels() {
    auto& container = *container_;
    auto& coordinator = container.coordinator();
    auto& hyperKey = container.hyperKey();
    const auto recordSignal = [&container](TelemetrySignal signal) { container.telemetry().recordTelemetrySignal(std::move(signal)); };
    // One pair of actions for the shortcut recorders and the Hyper key settings, with the advanced
    // page using the clearing half. Clearing passes nullopt, so no half-finished group selection
    // stays pending when shortcuts are changed or recorded.
    const AppShortcutRecorderControl::CoordinatorActions coordinatorActions{
        .clearPendingShortcutGroupSelection = [&coordinator] { coordinator.setPendingShortcutGroupSelection(std::nullopt); },
        .registerHotkeys = [&coordinator] { coordinator.registerHotkeys(); }};
    // Registration failures are read from the health center's current state at each call, and its
    // general change notice serves as the signal to read them again. The notice carries no value,
    // so a handler has to ask for the failures itself.
    pagesModel_ = std::make_unique<SettingsPagesModel>(SettingsPagesModel::Dependencies{
        .store = container.settings(),
        .permission = {.permission = container.applications().permissionClient().accessibilityPermission(),
                       .clock = container.clock(),
                       .recordSignal = recordSignal},
        .shortcuts = {.store = container.settings(),
                      .coordinator = coordinatorActions,
                      .registrationFailures = [&container] { return container.healthCenter().currentState().registrationFailures; },
                      .observeRegistrationFailures =
                          [&container](std::function<void()> handler) { return container.healthCenter().observeChanges(std::move(handler)); }},
        .general = {.hyperKey = {.store = container.settings(),
                                 .controller = hyperKey.controller(),
                                 .setTapModifiers = [&hyperKey](const ShortcutModifierSet& modifiers) { hyperKey.eventTap().setModifiers(modifiers); },
                                 .clearPendingShortcutGroupSelection = coordinatorActions.clearPendingShortcutGroupSelection,
                                 .registerHotkeys = coordinatorActions.registerHotkeys},
                    .launchAtLogin = container.shell().launchAtLogin(),
                    .permission = container.applications().permissionClient().accessibilityPermission(),
                    .applyDockIconVisibility = [&container](bool shows) { container.activationPolicy().setDockIconRequested(shows); },
                    .refreshExternalShortcutTools = [&hyperKey] { hyperKey.externalShortcutToolDetector().refresh(); },
                    .recordSignal = recordSignal,
                    .shortcutNaming = container.shortcutNaming()},
        .advanced = {.store = container.settings(),
                     .clearPendingShortcutGroupSelection = coordinatorActions.clearPendingShortcutGroupSelection,
                     .profileSwitch = container.profiles().switchActions(),
                     .isReplayPlaying = [&container] { return container.shortcutReplay().controller().isPlaying(); },
                     .stopReplay = [&container] { container.shortcutReplay().controller().stop(); },
                     .revealFile = [](const std::filesystem::path& file) { revealInFileManager(file); }},
        .diagnosticLogs = {.exportLog = [&container](double lookbackSeconds) { return container.diagnostics().exportLog(lookbackSeconds); },
                           .logger = container.loggers().app},
    });
    // Coming back to the program (from the desktop's settings, say) reads the permission again.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, pagesModel_.get(), [this](Qt::ApplicationState state) {
        // The model is also the connection's context object, so the connection ends with it. The
        // pointer check covers the moment of its destruction: unique_ptr::reset clears the pointer
        // before it deletes the object.
        if (state == Qt::ApplicationActive && pagesModel_) pagesModel_->permissionStatus()->applicationDidBecomeActive();
    });
}

// Replay needs two permissions, accessibility and input monitoring, which come from different
// services of the container. The result of opening a file is dropped on purpose, so a failed open
// is not reported from here.
void SettingsScene::makeShortcutReplayModel() {
    auto& container = *container_;
    shortcutReplayModel_ = std::make_unique<ShortcutReplaySettingsModel>(ShortcutReplaySettingsServices{
        .controller = container.shortcutReplay().controller(),
        .accessibility = container.applications().permissionClient().accessibilityPermission(),
        .inputMonitoring = container.shell().inputMonitoring().inputMonitoringPermission(),
        .openFile = [](const std::filesystem::path& file) { static_cast<void>(openWithDefaultApplication(file)); },
    });
}

// Makes the practice window first and then the welcome model, whose closures refer to it. Many
// closures here only adapt an observer: the services pass a new value to their observers, while
// the model wants a bare "something changed" and reads the value again through the matching
// getter.
void SettingsScene::makeWelcomeModel() {
    auto& container = *container_;
    auto& controller = container.hyperKey().controller();
    auto& switching = container.coordinator();
    practiceWindow_ = std::make_unique<WelcomePracticeWindow>(WelcomePracticeWindow::Services{
        .catalog = container.applications().catalog(),
        .windows = container.windows().provider(),
        .currentApplication = container.currentApplication(),
        .windowCoordinator = container.windowCoordinator(),
    });
    // A reference to the object, not to the unique_ptr, is captured below. It stays valid only
    // while practiceWindow_ is not replaced, so a new practice window would need a new welcome
    // model as well.
    auto& practiceWindow = *practiceWindow_;
    welcomeModel_ = std::make_unique<WelcomeOnboardingModel>(WelcomeOnboardingModel::Dependencies{
        .store = container.settings(),
        .router = container.settingsRouter(),
        .clock = container.clock(),
        .permission = container.applications().permissionClient().accessibilityPermission(),
        .hyperKeyStatus = [&controller] { return controller.status(); },
        .observeHyperKeyStatus =
            [&controller](std::function<void()> handler) {
                return controller.observeStatus([handler = std::move(handler)](const CapsLockHyperKeyStatus&) { handler(); });
            },
        .refreshHyperKey = [&controller] { controller.refresh(); },
        .recordSignal = [&container](TelemetrySignal signal) { container.telemetry().recordTelemetrySignal(std::move(signal)); },
        .runningApps = [&container] { return container.applications().catalog().runningApps(); },
        .observeRunningApps =
            [&container](std::function<void()> handler) {
                return container.applications().catalog().observeRunningApps(
                    [handler = std::move(handler)](const std::vector<RunningAppSnapshot>&) { handler(); });
            },
        .refreshRunningApps = [&container] { container.coordinator().refreshRunningApps(); },
        .appIconSource = [](const RunningAppSnapshot& app) { return AppIconImageProvider::iconSource(app.icon); },
        .detectedToolNames =
            [&container] {
                // Display names are copied out in the order the detector lists the tools; with
                // none detected the list is empty.
                std::vector<std::string> names;
                for (const auto& found : container.hyperKey().externalShortcutToolDetector().detectedTools()) {
                    names.push_back(found.tool.displayName);
                }
                return names;
            },
        .observeDetectedTools =
            [&container](std::function<void()> handler) {
                return container.hyperKey().externalShortcutToolDetector().observeDetectedTools(
                    [handler = std::move(handler)](const std::vector<DetectedShortcutTool>&) { handler(); });
            },
        .refreshExternalShortcutTools = [&container] { container.hyperKey().externalShortcutToolDetector().refresh(); },
        .shortcutPractice = shortcutPracticeServices(),
        .windowPractice =
            {
                .practice =
                    {
                        .observeActivity = switchingActivities(switching),
                        .isPracticeWindowKey = [&practiceWindow] { return practiceWindow.isKey(); },
                        .practiceWindowFrame = [&practiceWindow] { return practiceWindow.frame(); },
                        .putPracticeWindowBack =
                            [this, &practiceWindow](const Rect& frame, bool) {
                                // The practice window is put back first, then the simulated
                                // window, where there is one, is told to follow its record, so the
                                // window on screen ends up at the restored place. The unnamed flag
                                // is not used here.
                                practiceWindow.putBack(frame);
                                if (simulatedWindow_) simulatedWindow_->followRecord();
                            },
                        .dismissQuickLayout = [&container] { container.quickLayout().dismissQuickLayout(); },
                        .announce =
                            [&container](const std::string& text) {
                                postAccessibilityAnnouncement(container.panels().announcer(), text, os::announcementPriority::medium);
                            },
                        .actionKey = [&switching] { return switching.layoutPlacementActionKey(); },
                    },
                .setPracticeShown =
                    [this, &switching](bool shown) {
                        // While the practice shows, the coordinator may act on the program's own
                        // front window, which is the window being practiced on; leaving the
                        // practice turns that off again. practiceShown_ must be set before
                        // applyMinimumSize, which reads it to choose the narrower or the usual
                        // width.
                        switching.setTargetsOwnFrontWindow(shown);
                        practiceShown_ = shown;
                        applyMinimumSize();
                    },
            },
    });
    // The stop turns the Hyper key off, which the welcome would follow and redraw while the services
    // (and, after a lost display, Qt's own connection) go away; it lets go of them first.
    welcomeStopping_ = container.observeStopping([this] {
        if (welcomeModel_) welcomeModel_->shutDown();
    });
    // Coming back to the program (from the desktop's settings, say) reads the key and the permission again.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, welcomeModel_.get(), [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && welcomeModel_) welcomeModel_->applicationDidBecomeActive();
    });
}

// The services for the welcome's shortcut practice. App lists come from the catalog, while
// rescans, key registration and switching activity go through the coordinator. The closures hold
// both by reference, so the result must not outlive the container.
WelcomeShortcutPracticeServices SettingsScene::shortcutPracticeServices() {
    auto& container = *container_;
    auto& coordinator = container.coordinator();
    auto& catalog = coordinator.applicationCatalog();
    return WelcomeShortcutPracticeServices{
        .installedApps = [&catalog] { return catalog.installedApps(); },
        .isRescanningInstalledApps = [&catalog] { return catalog.isRefreshingInstalledApps(); },
        .observeInstalledApps =
            [&catalog](std::function<void()> handler) {
                return catalog.observeInstalledApps(
                    [handler = std::move(handler)](const std::vector<InstalledAppSnapshot>&) { handler(); });
            },
        .observeRescan = [&catalog](std::function<void()> handler) { return catalog.observeInstalledAppsRefreshTask(std::move(handler)); },
        .runningApps = [&catalog] { return catalog.runningApps(); },
        .refreshRunningApps = [&coordinator] { coordinator.refreshRunningApps(); },
        .refreshInstalledApplications = [&coordinator](bool force) { coordinator.refreshInstalledApplications(force); },
        .observeActivity = switchingActivities(coordinator),
        .registrationOutcome = [&coordinator] { return coordinator.registrationOutcome(); },
        .observeRegistrationOutcome =
            [&coordinator](std::function<void()> handler) {
                // The outcome passed to the observer is ignored; the practice reads it through
                // registrationOutcome when told of a change, so there is one path by which it
                // learns the value.
                return coordinator.observeRegistrationOutcome(
                    [handler = std::move(handler)](const ShortcutRegistrationOutcome&) { handler(); });
            },
        .clearPendingShortcutGroupSelection = [&coordinator] { coordinator.setPendingShortcutGroupSelection(std::nullopt); },
        .registerHotkeys = [&coordinator] { coordinator.registerHotkeys(); },
        .showWelcome =
            [coordinator = coordinator_] {
                // The window coordinator is captured as a copied pointer, so this closure does not
                // depend on the scene. It shows the welcome by the same showSettings call the
                // settings key uses, and does nothing without a coordinator.
                if (coordinator != nullptr) coordinator->showSettings(SettingsSection::welcome);
            },
        .appIconSource = installedAppIconSource(container),
        .naming = container.shortcutNaming(),
    };
}

// Order carries the work here: control style, QML plugins and icon font before the view exists;
// models before the properties that carry them; properties before the source is set. openWindow
// calls it only while window_ is null, so connections and filters are installed once.
void SettingsScene::makeWindow() {
    // A function-local static runs its initializer once in the process, so a second scene would
    // not set the variable again. The value itself means nothing; the cast below only keeps the
    // compiler from warning about an unused variable.
    static const bool styleChosen = [] {
        // Fusion draws the controls from the desktop's palette, light or dark. Named through the
        // environment, which the controls read when their module is first imported, and not through
        // their style class: linking that library would load it, and the controls' module with it,
        // at every start, though the welcome's first page uses none of the controls. Like the
        // style class's choice, this one wins over a style named in the user's environment; the
        // apps started from here get the user's own.
        os::setOwnEnvironmentVariable("QT_QUICK_CONTROLS_STYLE", "Fusion");
        return true;
    }();
    static_cast<void>(styleChosen);
    importSettingsViews();
    // Before the window exists: a font added later makes it lay all its text out again.
    SymbolIcons::loadIconFont();

    window_ = std::make_unique<QQuickView>();
    // The size is passed along because a string_view need not end in a NUL byte.
    window_->setObjectName(QString::fromUtf8(AppWindowCoordinator::settingsWindowIdentifier.data(),
                                             static_cast<qsizetype>(AppWindowCoordinator::settingsWindowIdentifier.size())));
    window_->setTitle(QString::fromUtf8(windowTitle));
    window_->resize(defaultSize);
    // Shown wherever the QML content has not drawn yet, so the window opens in the desktop's own
    // background color, not in plain white on a dark desktop.
    window_->setColor(QGuiApplication::palette().color(QPalette::Window));
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    if (coordinator_ != nullptr) {
        // The application's Settings command. A shortcut object would not do: in a widget
        // application shortcuts fire only in widget windows.
        window_->installEventFilter(new KeyCommand(settingsKey, window_.get(), [coordinator = coordinator_] {
            coordinator->showSettings(SettingsSection::general);
        }));
        // Closing only hides the window, so the next `openWindow` shows the same one.
        QObject::connect(window_.get(), &QWindow::visibleChanged, [this](bool visible) {
            // In both directions the coordinator hears of the change before the model does.
            // windowModel_ is checked because a window made without a container has none, and the
            // window can still be shown and hidden.
            if (visible) {
                coordinator_->settingsWindowDidAppear();
                if (windowModel_) windowModel_->windowShown();
            } else {
                coordinator_->settingsWindowWillClose();
                if (windowModel_) windowModel_->windowHidden();
            }
        });
    }
    // Without a container there is nothing to build models from: the view stays empty, with the
    // default size and title set above, and applyMinimumSize returns early for lack of a window
    // model.
    if (container_ == nullptr) return;
    if (container_->desktopBackend().drivesSimulatedDesktop()) {
        simulatedWindow_ = std::make_unique<SimulatedSettingsWindow>(*window_, container_->desktop(),
                                                                     container_->currentApplication().processIdentifier());
        // Quick Layout places the record; the window on screen goes where it went.
        followsSimulatedRecord_ = container_->coordinator().observeLatestActivity(
            [this](const std::optional<AppSwitchCoordinatorActivity>&) {
                if (simulatedWindow_) simulatedWindow_->followRecord();
            });
    }

    makeModels();
    makeShortcutPageModels();
    makeEverydayPageModels();
    makeShortcutReplayModel();
    makeWelcomeModel();
    makeRegressionModel();
    // The import path and the shared services have to be on the engine before setSource, since
    // loading the root resolves its imports and starts evaluating bindings that may use them.
    window_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installSharedViewServices(*window_->engine());
    if (auto* keyboard = ShortcutKeyboard::of(*window_->engine())) {
        keyboard->setLayouts(&container_->keyboardLayouts());
        keyboard->setShortcutNaming(container_->shortcutNaming());
    }
    // Called once by hand because stateChanged reports only later changes; without that the window
    // would keep the default title and no minimum size until the model first changed.
    const auto followModel = [this] {
        window_->setTitle(windowModel_->windowTitle());
        applyMinimumSize();
    };
    followModel();
    // The window is the context object, so the connection ends when the window goes, which the
    // destructor arranges before the model is deleted.
    QObject::connect(windowModel_.get(), &SettingsWindowModel::stateChanged, window_.get(), followModel);
    // Initial properties are in place before the root's bindings are first evaluated; set after
    // loading, those bindings would first run against null models. The view receives plain
    // pointers while the scene keeps ownership. A new page model needs an entry here under the
    // name of the root's property.
    window_->setInitialProperties({
        {QStringLiteral("windowModel"), QVariant::fromValue(windowModel_.get())},
        {QStringLiteral("sidebarModel"), QVariant::fromValue(sidebarModel_.get())},
        {QStringLiteral("layoutModel"), QVariant::fromValue(layoutModel_.get())},
        {QStringLiteral("appsModel"), QVariant::fromValue(appsModel_.get())},
        {QStringLiteral("automationModel"), QVariant::fromValue(automationModel_.get())},
        {QStringLiteral("feedbackModel"), QVariant::fromValue(feedbackModel_.get())},
        {QStringLiteral("pagesModel"), QVariant::fromValue(pagesModel_.get())},
        {QStringLiteral("profilesModel"), QVariant::fromValue(profilesModel_.get())},
        {QStringLiteral("shortcutReplayModel"), QVariant::fromValue(shortcutReplayModel_.get())},
        {QStringLiteral("welcomeModel"), QVariant::fromValue(welcomeModel_.get())},
        {QStringLiteral("regressionModel"), QVariant::fromValue(regressionModel_.get())},
    });
    window_->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Settings/SettingsView.qml")));
    // A QML error does not throw: the view just stays empty. Logging each error is what makes a
    // broken page or a missing import show up.
    if (window_->status() == QQuickView::Error) {
        for (const auto& error : window_->errors()) {
            container_->loggers().app.error("The settings window could not be drawn: " + error.toString().toStdString());
        }
    }
    // Last, because the answers are meant for the window and welcome models, which exist by now.
    // The window does not wait for them and starts from the models' own defaults.
    readDesktopAccessibility();
}

void SettingsScene::readDesktopAccessibility() {
    // Desktops that follow the freedesktop.org GNOME schemas keep them as "enable-animations" and
    // "high-contrast"; none has a switch of its own for transparency, and high contrast is what asks
    // for opaque, plain fills.
    readDesktopSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                       [this](const QByteArray& value) {
                           // Only the exact word "false" reduces motion. An empty or unexpected
                           // answer compares unequal and counts as animations enabled, so a
                           // desktop without this schema keeps them. The transparency setting
                           // below works the other way round: only "true" turns it on.
                           if (windowModel_) windowModel_->setReducesMotion(value == "false");
                       });
    readDesktopSetting(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"),
                       [this](const QByteArray& value) {
                           if (welcomeModel_) welcomeModel_->appearance()->setReducesTransparency(value == "true");
                       });
}

void SettingsScene::readDesktopSetting(const QString& schema, const QString& key, std::function<void(const QByteArray&)> use) {
    // The arguments go as separate words, so schema and key need no quoting. The answer is trimmed
    // because gsettings ends its line with a newline: "false\n" would not equal "false".
    auto reader = ProgramAnswerReader::start({"gsettings", "get", schema.toStdString(), key.toStdString()},
                                             [use = std::move(use)](const QByteArray& answer) { use(answer.trimmed()); });
    // The scene keeps the reader so that it lives until its answer has come. No reader means the
    // program could not be started, for instance where gsettings is not installed; the callback
    // then never runs and the model keeps its default.
    if (reader) desktopSettingReaders_.push_back(std::move(reader));
}

void SettingsScene::openWindow() {
    // Building is put off until the window is first asked for, so a start that never opens the
    // settings pays for neither the QML nor the models.
    if (!window_) makeWindow();
    os::QtAppWindows::showAndRaise(*window_);
}

void SettingsScene::applyMinimumSize() {
    // May be called before everything exists, or without a container, and then changes nothing. It
    // is run again on each change of the window model and when the practice begins or ends, so the
    // limit is worked out anew from the model each time and the usual width returns after the
    // practice.
    if (!window_ || !windowModel_) return;
    int width = windowModel_->minimumWidth();
    // While the window practice shows, Quick Layout must be able to put the window in half the
    // screen, less the layout gaps: on a screen narrower than twice the welcome's smallest width
    // the window manager would keep the window wider and the practice could never complete.
    if (practiceShown_) {
        // Two fifths leaves room below one half for the gaps. On an area 1366 wide this gives 1366
        // * 2 / 5 = 546, against a half of 683, so a model minimum of 700 drops to 546; at 1920 it
        // gives 768 and the 700 stays. Multiply first: 2 / 5 alone is 0 in integers. With no
        // screen known, the model's width is kept.
        if (const auto* screen = window_->screen()) width = std::min(width, screen->availableGeometry().width() * 2 / 5);
    }
    window_->setMinimumSize(QSize(width, windowModel_->minimumHeight()));
}

}  // namespace torvane
