/*
 * Puts the real settings views on screen for a test, over one settings store and one router, with
 * the system around them replaced by plain fields, observables and callbacks that write to a log.
 * A test sets its state, then calls load or loadAt, which creates what is still missing of the
 * store and the models, passes the models to the QML root as initial properties and shows the
 * view. From then on, setting an observable notifies the models subscribed to it, while a changed
 * plain field goes unnoticed until a model reads it again. The view has to go before the models,
 * because the QML refers to them by raw pointer.
 */
#pragma once

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/SettingsViewsPlugins.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsPageModel.hpp"
#include "Features/CommandAPI/Views/AutomationSettingsModel.hpp"
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"
#include "Features/Settings/Views/LayoutSettingsModel.hpp"
#include "Features/Settings/Views/SettingsSidebarModel.hpp"
#include "Features/Settings/Views/SettingsWindowModel.hpp"
#include "Features/Shared/Views/AppIconImageProvider.hpp"
#include "Features/Shared/Views/ShortcutKeyboard.hpp"
#include "Foundation/Observable.hpp"
#include "OS/Linux/LinuxFolderReferences.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Platform/Applications/ApplicationProvider.hpp"
#include "Settings/SettingsStoreFixture.hpp"
#include "SettingsViewDriver.hpp"

namespace torvane::testing {

// The settings window's views on real view models over a settings file and a catalog of installed
// apps the test fills in, drawn offscreen. The coordinator's operations are recorded in `calls`;
// registration failures are the test's to set.
class SettingsViewFixture : public SettingsStoreFixture, public SettingsViewDriver {
protected:
    void SetUp() override {
        importSettingsViews();
        // Qt fixes the graphics API with the first QQuickWindow, so the choice has to come before
        // load creates the view. The software renderer needs no GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    void TearDown() override {
        // The view goes first, while the models its QML points to are still alive. The window,
        // sidebar and layout models are not reset here; they live until the fixture's members are
        // destroyed.
        view.reset();
        welcomeModel.reset();
        restorePalette();
        automationModel.reset();
        appsModel.reset();
    }

    // Fills in the name and the identifier and leaves the other fields at their defaults. Pass
    // std::nullopt for an app without an identifier: the icon callback in appsServices then
    // answers with the dashed symbol instead of the browser icon.
    static InstalledAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier) {
        InstalledAppSnapshot snapshot;
        snapshot.localizedName = std::move(name);
        snapshot.bundleIdentifier = std::move(bundleIdentifier);
        return snapshot;
    }

    // Dereferences `store`, so the store has to exist by now; makeModels creates it first. The
    // callbacks capture the fixture, so a model built from them must not outlive it.
    AppShortcutsServices appsServices() {
        return AppShortcutsServices{
            .store = *store,
            .router = router,
            .catalog = catalog,
            .refreshInstalledApplications = [this](bool force) { calls.push_back(force ? "refresh force" : "refresh"); },
            .registrationFailures = [this] { return failures.value(); },
            .observeRegistrationFailures =
                [this](std::function<void()> handler) {
                    // The model's handler takes no argument, so the new list is dropped here and
                    // the handler reads it back through registrationFailures. The other observe
                    // callbacks adapt their observables in the same way.
                    return failures.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .coordinator = {.clearPendingShortcutGroupSelection = [this] { calls.push_back("clearPendingShortcutGroupSelection"); },
                            .registerHotkeys = [this] { calls.push_back("registerHotkeys"); }},
            .cachedAppIcon = [](const AppIdentity&) -> std::optional<std::string> { return std::nullopt; },
            .appIcon = [](const AppIdentity& identity) { return identity.bundleIdentifier ? "web-browser" : "symbol:app.dashed"; },
            .bundleIdentifier = "dev.brandvik.Torvane.debug",
            .folderReferences = &folderReferences,
            .shortcutNaming = shortcutNaming,
        };
    }

    // Needs the store as appsServices does. The install locations are worked out from paths under
    // the fixture's own directory, not from the home of whoever runs the tests.
    AutomationSettingsServices automationServices() {
        return AutomationSettingsServices{
            .store = *store,
            .catalog = catalog,
            .refreshInstalledApplications = [this](bool force) { calls.push_back(force ? "refresh force" : "refresh"); },
            .bundleIdentifier = "dev.brandvik.Torvane.debug",
            .commandLineLocations = CommandLineInstallLocations::forProgram("dev.brandvik.Torvane.debug",
                                                                             directory.path() / "bundle", directory.path() / "home"),
            .appIconSource = [](const AppIdentity&) { return AppIconImageProvider::iconSource("web-browser"); },
            .sourceOverride = std::nullopt,
        };
    }

    // The welcome's model over the test's permission, Hyper key status and clock.
    WelcomeOnboardingModel::Dependencies welcomeServices() {
        // The permission is a plain field read through a callback, so changing accessibilityStatus
        // tells nobody: a test has to make the model check again. The Hyper key status, running
        // apps and detected tools are observables and reach the model by themselves. The practice
        // window always counts as the key window and reports a 960 by 620 frame, whatever size
        // load was given.
        return WelcomeOnboardingModel::Dependencies{
            .store = *store,
            .router = router,
            .clock = clock,
            .permission = {.status = [this] { return accessibilityStatus; }, .requestPrompt = {}, .openSystemSettings = {}},
            .hyperKeyStatus = [this] { return hyperKeyStatus.value(); },
            .observeHyperKeyStatus =
                [this](std::function<void()> handler) {
                    return hyperKeyStatus.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .refreshHyperKey = [this] { calls.push_back("refreshHyperKey"); },
            .recordSignal = [this](TelemetrySignal signal) { recordedSignals.push_back(std::move(signal)); },
            .runningApps = [this] { return runningApps.value(); },
            .observeRunningApps =
                [this](std::function<void()> handler) {
                    return runningApps.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .refreshRunningApps = [this] { calls.push_back("refreshRunningApps"); },
            .appIconSource = [](const RunningAppSnapshot&) { return AppIconImageProvider::iconSource("web-browser"); },
            .detectedToolNames = [this] { return detectedToolNames.value(); },
            .observeDetectedTools =
                [this](std::function<void()> handler) {
                    return detectedToolNames.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .refreshExternalShortcutTools = [this] { calls.push_back("refreshExternalShortcutTools"); },
            .shortcutPractice = shortcutPracticeServices(),
            .windowPractice =
                {
                    .practice =
                        {
                            .observeActivity = [this](auto handler) { return observeActivities(std::move(handler)); },
                            .isPracticeWindowKey = [] { return true; },
                            .practiceWindowFrame = [] { return Rect(0, 0, 960, 620); },
                            .putPracticeWindowBack = {},
                            .dismissQuickLayout = {},
                            .announce = {},
                            .actionKey = {},
                        },
                    .setPracticeShown = {},
                },
        };
    }
    // Publishes a Quick Layout activity to the welcome's window practice.
    void sendActivity(AppSwitchCoordinatorActivity::Kind kind) {
        publishActivity(std::move(kind));
        // Lets the view catch up before the test looks at it; publishActivity alone does not.
        settle();
    }

    // The first-shortcut practice over the test's catalog and running apps; the switching hub's
    // activities are the test's to publish.
    WelcomeShortcutPracticeServices shortcutPracticeServices() {
        // A rescan asked for here is logged as "refreshApps" or "refreshApps(force)", whereas the
        // Apps and Automation models log "refresh" or "refresh force". A test can therefore tell
        // the welcome's request from theirs, but not those two from each other.
        return WelcomeShortcutPracticeServices{
            .installedApps = [this] { return catalog.installedApps(); },
            .isRescanningInstalledApps = [this] { return catalog.isRefreshingInstalledApps(); },
            .observeInstalledApps =
                [this](std::function<void()> handler) {
                    return catalog.observeInstalledApps([handler = std::move(handler)](const auto&) { handler(); });
                },
            .observeRescan = {},
            .runningApps = [this] { return runningApps.value(); },
            .refreshRunningApps = [this] { calls.push_back("refreshRunningApps"); },
            .refreshInstalledApplications = [this](bool force) { calls.push_back(force ? "refreshApps(force)" : "refreshApps"); },
            .observeActivity = [this](auto handler) { return observeActivities(std::move(handler)); },
            .registrationOutcome = [this] { return ShortcutRegistrationOutcome{failures.value()}; },
            .observeRegistrationOutcome =
                [this](std::function<void()> handler) {
                    return failures.subscribe([handler = std::move(handler)](const auto&) { handler(); });
                },
            .clearPendingShortcutGroupSelection = [this] { calls.push_back("clearPendingShortcutGroupSelection"); },
            .registerHotkeys = [this] { calls.push_back("registerHotkeys"); },
            .showWelcome = [this] { calls.push_back("showWelcome"); },
            .appIconSource = [](const AppIdentity&) { return AppIconImageProvider::iconSource("web-browser"); },
            .naming = shortcutNaming,
        };
    }
    // The switching hub's activities the test publishes, as the practices follow them.
    Subscription observeActivities(std::function<void(const AppSwitchCoordinatorActivity&)> handler) {
        // The observable holds an empty optional until the first activity is published. The empty
        // value is filtered out, so a practice's handler gets real activities alone. The shortcut
        // practice and the window practice both subscribe through here, so one publish can reach
        // both.
        return activities.subscribe([handler = std::move(handler)](const auto& activity) {
            if (activity) handler(*activity);
        });
    }
    // Publishes an activity of the switching hub, numbered as the hub numbers them.
    void publishActivity(AppSwitchCoordinatorActivity::Kind kind) {
        // The number is raised before use, so the first activity is 1 and the next 2. Two
        // activities of the same kind in a row therefore still differ. The count runs on when a
        // test loads the window again.
        activities.set(AppSwitchCoordinatorActivity{++activitySequence, std::move(kind)});
    }

    // The store comes first because the service builders dereference it. What already exists is
    // kept, so a test can prepare a store or a model before load, or reset welcomeModel alone to
    // get a new one over the same settings.
    void makeModels() {
        if (!store) makeStore();
        if (!welcomeModel) welcomeModel = std::make_unique<WelcomeOnboardingModel>(welcomeServices());
        if (!appsModel) appsModel = std::make_unique<AppShortcutsPageModel>(appsServices());
        if (!automationModel) automationModel = std::make_unique<AutomationSettingsModel>(automationServices());
    }

    // Height comes before width: load(620, 760) opens a window 760 wide and 620 high. Before
    // loading a second time in one test, reset `view`, since the window, sidebar and layout models
    // are replaced below while an old view would still point to the previous ones.
    QQuickView& load(int height = 620, int width = 960) {
        makeModels();
        // The screenshots of a dark desktop are taken with its palette.
        if (qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == QStringLiteral("dark")) useDarkPalette();
        // The callbacks left empty here and in the next two models leave no trace in `calls`, so a
        // test cannot watch for those requests.
        windowModel = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .recordScreenView = {},
            .refreshAccessibilityStatus = {}, .openURL = {}});
        sidebarModel = std::make_unique<SettingsSidebarModel>(SettingsSidebarModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .profileSwitch = {}, .issueBar = {},
            .observeIssues = {}, .performRepair = {}, .openURL = {}, .share = {}});
        // Of the coordinator's actions just the layout switch is wired, straight to the store.
        // Without it a click on that switch would not reach the settings the tests read.
        layoutModel = std::make_unique<LayoutSettingsModel>(
            *store, LayoutSettingsCoordinatorActions{
                        .updateLayoutEnabled = [this](bool on) { store->setLayoutEnabled(on); },
                        .updateLayoutCreatorEnabled = {}, .updateLayoutCreatorFocusBehavior = {},
                        .updateUsesVimNavigationKeys = {}, .clearPendingShortcutGroupSelection = {},
                        .registerHotkeys = {}, .registerModifierOnlyShortcuts = {}});
        view = std::make_unique<QQuickView>();
        // The engine has to know where the QML modules lie in the resources before setSource
        // resolves the imports.
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installSharedViewServices(*view->engine());
        // The naming is set before any QML exists, so the views write shortcuts with it from their
        // first binding. Where the engine has no keyboard object the step is skipped.
        if (auto* keyboard = ShortcutKeyboard::of(*view->engine())) keyboard->setShortcutNaming(shortcutNaming);
        // These are raw pointers; the fixture keeps ownership.
        QVariantMap properties{{"windowModel", QVariant::fromValue(windowModel.get())},
                               {"sidebarModel", QVariant::fromValue(sidebarModel.get())},
                               {"layoutModel", QVariant::fromValue(layoutModel.get())},
                               {"appsModel", QVariant::fromValue(appsModel.get())},
                               {"automationModel", QVariant::fromValue(automationModel.get())},
                               {"welcomeModel", QVariant::fromValue(welcomeModel.get())}};
        // The optional models are inserted only when a test has set them. Otherwise the property
        // is left out, and the view keeps its own default instead of being handed a null.
        if (profilesModel) properties.insert("profilesModel", QVariant::fromValue(profilesModel));
        if (shortcutReplayModel) properties.insert("shortcutReplayModel", QVariant::fromValue(shortcutReplayModel));
        if (feedbackModel) properties.insert("feedbackModel", QVariant::fromValue(feedbackModel));
        if (regressionModel) properties.insert("regressionModel", QVariant::fromValue(regressionModel));
        if (pagesModel) properties.insert("pagesModel", QVariant::fromValue(pagesModel));
        // Initial properties are applied while the root object is being created, so they have to
        // be in place before setSource.
        view->setInitialProperties(properties);
        // The root item follows the window's size, so the height and width given to load are what
        // the pages are laid out in.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(width, height);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Settings/SettingsView.qml")));
        // Reports each QML error as a failure with its own text and carries on, so a broken view
        // shows its cause and not just items that cannot be found.
        for (const auto& error : view->errors()) ADD_FAILURE() << error.toString().toStdString();
        view->show();
        windowModel->windowShown();
        settle();
        return *view;
    }

    // How the views write shortcuts, as the desktop backend would choose it.
    ShortcutNaming shortcutNaming{};
    // The profile management sheet's model, when a test wants the sheet.
    QObject* profilesModel = nullptr;
    // The Shortcut Replay page's model, when a test shows that page.
    QObject* shortcutReplayModel = nullptr;
    // The Feedback page's model, when a test shows that page.
    QObject* feedbackModel = nullptr;
    // The Regression page's model, when a test shows that page.
    QObject* regressionModel = nullptr;
    // The General, Shortcuts, Permissions and Advanced pages' model, when a test wants it from the start.
    QObject* pagesModel = nullptr;

    // Onboarding done and the window on a page.
    QQuickView& loadAt(SettingsSection section, int height = 620, int width = 960) {
        // The flag and the section are written before load, so the window opens directly on the
        // page and the welcome is never shown. A store the test has already prepared is kept.
        if (!store) makeStore();
        store->setHasCompletedOnboarding(true);
        router.selection().set(section);
        return load(height, width);
    }

    // Declared ahead of the models that use it, so it is destroyed after them.
    SettingsRouter router;
    os::LinuxFolderReferences folderReferences{directory.path()};
    ApplicationProvider provider{ApplicationProviderDependency::inert()};
    // Has to follow `provider`, which it is constructed with, as members are initialised in the
    // order they are declared. Its wall time comes from the fixture's clock, so the test decides
    // what time it is.
    ApplicationCatalog catalog{provider, TaskContext{executor, clock}, [this] { return clock.wallNow(); }};
    // Read by both the Apps page and the welcome's shortcut practice, so setting it once informs
    // whichever of them is subscribed.
    Observable<std::vector<ShortcutRegistrationFailure>> failures;
    // Keeps the requests in the order they came. Loading can add entries too, so clear it before a
    // step whose calls are compared as a whole.
    std::vector<std::string> calls;
    std::unique_ptr<AppShortcutsPageModel> appsModel;
    std::unique_ptr<AutomationSettingsModel> automationModel;
    // What the welcome reads of the machine, and what it records.
    PermissionStatus accessibilityStatus = PermissionStatus::deniedOrNotDetermined;
    // Can be set before load to choose how the Hyper page starts, or afterwards to change it in
    // place.
    Observable<CapsLockHyperKeyStatus> hyperKeyStatus{CapsLockHyperKeyStatus::disabled};
    Observable<std::vector<RunningAppSnapshot>> runningApps;
    Observable<std::vector<std::string>> detectedToolNames;
    Observable<std::optional<AppSwitchCoordinatorActivity>> activities;
    std::uint64_t activitySequence = 0;
    std::vector<TelemetrySignal> recordedSignals;
    std::unique_ptr<WelcomeOnboardingModel> welcomeModel;
    // This model and the two below are made anew by every load, unlike the apps, automation and
    // welcome models. Declared last, they are destroyed before the router and the observables
    // above.
    std::unique_ptr<SettingsWindowModel> windowModel;
    std::unique_ptr<SettingsSidebarModel> sidebarModel;
    std::unique_ptr<LayoutSettingsModel> layoutModel;
};

}  // namespace torvane::testing
