#pragma once

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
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

namespace torvane::testing {

// The settings window's views on real view models over a settings file and a catalog of installed
// apps the test fills in, drawn offscreen. The coordinator's operations are recorded in `calls`;
// registration failures are the test's to set.
class SettingsViewFixture : public SettingsStoreFixture {
protected:
    void SetUp() override {
        importSettingsViews();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    void TearDown() override {
        view.reset();
        welcomeModel.reset();
        if (originalPalette) QGuiApplication::setPalette(*originalPalette);
        automationModel.reset();
        appsModel.reset();
    }

    static InstalledAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier) {
        InstalledAppSnapshot snapshot;
        snapshot.localizedName = std::move(name);
        snapshot.bundleIdentifier = std::move(bundleIdentifier);
        return snapshot;
    }

    AppShortcutsServices appsServices() {
        return AppShortcutsServices{
            .store = *store,
            .router = router,
            .catalog = catalog,
            .refreshInstalledApplications = [this](bool force) { calls.push_back(force ? "refresh force" : "refresh"); },
            .registrationFailures = [this] { return failures.value(); },
            .observeRegistrationFailures =
                [this](std::function<void()> handler) {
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
        settle();
    }

    // The first-shortcut practice over the test's catalog and running apps; the switching hub's
    // activities are the test's to publish.
    WelcomeShortcutPracticeServices shortcutPracticeServices() {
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
        return activities.subscribe([handler = std::move(handler)](const auto& activity) {
            if (activity) handler(*activity);
        });
    }
    // Publishes an activity of the switching hub, numbered as the hub numbers them.
    void publishActivity(AppSwitchCoordinatorActivity::Kind kind) {
        activities.set(AppSwitchCoordinatorActivity{++activitySequence, std::move(kind)});
    }

    void makeModels() {
        if (!store) makeStore();
        if (!welcomeModel) welcomeModel = std::make_unique<WelcomeOnboardingModel>(welcomeServices());
        if (!appsModel) appsModel = std::make_unique<AppShortcutsPageModel>(appsServices());
        if (!automationModel) automationModel = std::make_unique<AutomationSettingsModel>(automationServices());
    }

    QQuickView& load(int height = 620, int width = 960) {
        makeModels();
        // The screenshots of a dark desktop are taken with its palette.
        if (qEnvironmentVariable("TORVANE_VIEW_APPEARANCE") == QStringLiteral("dark")) useDarkPalette();
        windowModel = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .recordScreenView = {},
            .refreshAccessibilityStatus = {}, .openURL = {}});
        sidebarModel = std::make_unique<SettingsSidebarModel>(SettingsSidebarModel::Dependencies{
            .store = *store, .router = router, .variant = AppVariant::debug, .profileSwitch = {}, .issueBar = {},
            .observeIssues = {}, .performRepair = {}, .openURL = {}, .share = {}});
        layoutModel = std::make_unique<LayoutSettingsModel>(
            *store, LayoutSettingsCoordinatorActions{
                        .updateLayoutEnabled = [this](bool on) { store->setLayoutEnabled(on); },
                        .updateLayoutCreatorEnabled = {}, .updateLayoutCreatorFocusBehavior = {},
                        .updateUsesVimNavigationKeys = {}, .clearPendingShortcutGroupSelection = {},
                        .registerHotkeys = {}, .registerModifierOnlyShortcuts = {}});
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installSharedViewServices(*view->engine());
        if (auto* keyboard = ShortcutKeyboard::of(*view->engine())) keyboard->setShortcutNaming(shortcutNaming);
        QVariantMap properties{{"windowModel", QVariant::fromValue(windowModel.get())},
                               {"sidebarModel", QVariant::fromValue(sidebarModel.get())},
                               {"layoutModel", QVariant::fromValue(layoutModel.get())},
                               {"appsModel", QVariant::fromValue(appsModel.get())},
                               {"automationModel", QVariant::fromValue(automationModel.get())},
                               {"welcomeModel", QVariant::fromValue(welcomeModel.get())}};
        if (profilesModel) properties.insert("profilesModel", QVariant::fromValue(profilesModel));
        if (shortcutReplayModel) properties.insert("shortcutReplayModel", QVariant::fromValue(shortcutReplayModel));
        if (feedbackModel) properties.insert("feedbackModel", QVariant::fromValue(feedbackModel));
        if (regressionModel) properties.insert("regressionModel", QVariant::fromValue(regressionModel));
        if (pagesModel) properties.insert("pagesModel", QVariant::fromValue(pagesModel));
        view->setInitialProperties(properties);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(width, height);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Torvane/Settings/SettingsView.qml")));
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
        if (!store) makeStore();
        store->setHasCompletedOnboarding(true);
        router.selection().set(section);
        return load(height, width);
    }

    // With TORVANE_VIEW_SHOTS set to a folder, saves the window there, named after the page and the desktop's appearance.
    void shoot(const QString& name) {
        const auto folder = qEnvironmentVariable("TORVANE_VIEW_SHOTS");
        if (folder.isEmpty()) return;
        settle();
        const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
        view->grabWindow().save(QDir(folder).filePath(name + "-" + appearance + ".png"));
    }

    // With TORVANE_VIEW_WALK set to a folder, a walk saves the window at each of its stops there,
    // named after the page, the desktop's appearance and the stop's number, for a person to check
    // that each focused control is on screen with its ring.
    void shootStop(const char* pageName, std::size_t stop) {
        const auto folder = qEnvironmentVariable("TORVANE_VIEW_WALK");
        if (folder.isEmpty()) return;
        const auto appearance = qEnvironmentVariable("TORVANE_VIEW_APPEARANCE", QStringLiteral("light"));
        view->grabWindow().save(QDir(folder).filePath(
            QStringLiteral("%1-%2-%3.png").arg(QString::fromUtf8(pageName), appearance).arg(stop, 2, 10, QLatin1Char('0'))));
    }

    // Brings the window to the front, where a text field takes keys; false when it never came.
    bool activate() {
        view->requestActivate();
        return QTest::qWaitForWindowActive(view.get());
    }
    // Control+Alt+W as an X11 keyboard delivers it, each key down and up, for a recorder.
    void typeControlAltW() {
        sendKey(QEvent::KeyPress, Qt::Key_Control, 37, Qt::NoModifier);
        sendKey(QEvent::KeyPress, Qt::Key_Alt, 64, Qt::ControlModifier);
        sendKey(QEvent::KeyPress, Qt::Key_W, 25, Qt::ControlModifier | Qt::AltModifier, "w");
        sendKey(QEvent::KeyRelease, Qt::Key_W, 25, Qt::ControlModifier | Qt::AltModifier, "w");
        sendKey(QEvent::KeyRelease, Qt::Key_Alt, 64, Qt::ControlModifier | Qt::AltModifier);
        sendKey(QEvent::KeyRelease, Qt::Key_Control, 37, Qt::ControlModifier);
    }
    // The name a screen reader hears for a sheet or another popup, read from the item that holds
    // its content; "(not a dialog)" when that item is missing or not presented as a dialog.
    static std::string dialogName(QObject* popup) {
        auto* background = popup ? popup->property("background").value<QQuickItem*>() : nullptr;
        auto* dialog = background ? QAccessible::queryAccessibleInterface(background->parentItem()) : nullptr;
        if (dialog == nullptr || dialog->role() != QAccessible::Dialog) return "(not a dialog)";
        return dialog->text(QAccessible::Name).toStdString();
    }

    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Searched by the visual tree: list delegates and loaded pages hang from their items there.
    QQuickItem* item(const QString& objectName) const { return find(view->rootObject(), objectName); }
    QQuickItem* item(const char* objectName) const { return item(QString::fromUtf8(objectName)); }
    // Below another item.
    static QQuickItem* find(QQuickItem* from, const QString& objectName) {
        if (from == nullptr) return nullptr;
        if (from->objectName() == objectName) return from;
        for (auto* child : from->childItems()) {
            if (auto* found = find(child, objectName)) return found;
        }
        return nullptr;
    }

    // A popup (a menu or a sheet) declared in an item below `from`, by its object name; popups are
    // no items, so they hang from their items as plain children.
    static QObject* popup(QQuickItem* from, const QString& objectName) {
        if (from == nullptr) return nullptr;
        for (auto* child : from->children()) {
            if (child->objectName() == objectName && child->inherits("QQuickPopup")) return child;
        }
        for (auto* child : from->childItems()) {
            if (auto* found = popup(child, objectName)) return found;
        }
        return nullptr;
    }

    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        const auto center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, center);
        settle();
    }

    // A key as an X11 keyboard delivers it: its XKB key code, its Qt key and the text it types.
    void sendKey(QEvent::Type type, int qtKey, quint32 xkbKeyCode, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
        QKeyEvent event(type, qtKey, modifiers, xkbKeyCode, 0, 0, text);
        QGuiApplication::sendEvent(view.get(), &event);
        settle();
    }
    void pressKey(int qtKey, quint32 xkbKeyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        sendKey(QEvent::KeyPress, qtKey, xkbKeyCode, modifiers, text);
        sendKey(QEvent::KeyRelease, qtKey, xkbKeyCode, modifiers, text);
    }

    // The keyboard's walk: the items that take the focus at each Tab (Shift+Tab with `backwards`),
    // until the walk comes round to its first item or `limit` presses.
    std::vector<QQuickItem*> tabChain(bool backwards = false, int limit = 80) {
        std::vector<QQuickItem*> chain;
        for (int press = 0; press < limit; ++press) {
            QTest::keyClick(view.get(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!chain.empty() && focused == chain.front())) break;
            chain.push_back(focused);
        }
        return chain;
    }
    // The desktop's palette in dark, as a dark theme hands it to the program; the light one comes
    // back after the test.
    void useDarkPalette() {
        if (!originalPalette) originalPalette = QGuiApplication::palette();
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        QGuiApplication::setPalette(palette);
    }
    // The contrast ratio of a text colour (its alpha laid over the background) against an opaque
    // background, by the relative luminance of sRGB colours: 1 to 21.
    static double contrastRatio(const QColor& text, const QColor& background) {
        const double alpha = text.alphaF();
        const auto over = [alpha](double top, double below) { return top * alpha + below * (1 - alpha); };
        const QColor shown = QColor::fromRgbF(static_cast<float>(over(text.redF(), background.redF())),
                                              static_cast<float>(over(text.greenF(), background.greenF())),
                                              static_cast<float>(over(text.blueF(), background.blueF())));
        const auto luminance = [](const QColor& colour) {
            const auto linear = [](double channel) {
                return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        };
        const double lighter = std::max(luminance(shown), luminance(background));
        const double darker = std::min(luminance(shown), luminance(background));
        return (lighter + 0.05) / (darker + 0.05);
    }
    // The colour under an item: the fills of the rectangles around it and of the backgrounds of
    // the controls and popups it sits in (its own, for a text field), the translucent ones laid
    // over the first opaque one.
    QColor backgroundBehind(QQuickItem* target) const {
        std::vector<QColor> layers;
        const auto fillOf = [](QQuickItem* rectangle) {
            return rectangle != nullptr && rectangle->inherits("QQuickRectangle") && rectangle->isVisible()
                       ? rectangle->property("color").value<QColor>()
                       : QColor(Qt::transparent);
        };
        for (auto* at = target; at != nullptr; at = at->parentItem()) {
            for (const QColor& fill : {at == target ? QColor(Qt::transparent) : fillOf(at),
                                       fillOf(at->property("background").value<QQuickItem*>())}) {
                if (fill.alphaF() > 0) layers.push_back(fill);
            }
            if (!layers.empty() && layers.back().alphaF() >= 0.99) break;
        }
        QColor shown = layers.empty() || layers.back().alphaF() < 0.99 ? view->color() : layers.back();
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            const double alpha = layer->alphaF();
            shown = QColor::fromRgbF(static_cast<float>(layer->redF() * alpha + shown.redF() * (1 - alpha)),
                                     static_cast<float>(layer->greenF() * alpha + shown.greenF() * (1 - alpha)),
                                     static_cast<float>(layer->blueF() * alpha + shown.blueF() * (1 - alpha)));
        }
        return shown;
    }
    // How a text item, or a text field's prompt, reads against what lies under it.
    double contrastOf(QQuickItem* text) const {
        const bool isField = text->inherits("QQuickTextInput") || text->inherits("QQuickTextEdit");
        const QColor colour = text->property(isField ? "placeholderTextColor" : "color").value<QColor>();
        return contrastRatio(colour, backgroundBehind(text));
    }

    // The colour drawn at a point of an item, on a fresh frame.
    QColor colourAt(QQuickItem* target, QPointF point) {
        const QImage frame = view->grabWindow();
        const QPoint at = target->mapToScene(point).toPoint() * frame.devicePixelRatio();
        return frame.pixelColor(at);
    }

    // The page's stops of a whole Tab walk round the window, in order. Each stop, in the page or
    // out of it, must carry a name for a screen reader, show a focus ring and be in sight (the
    // page scrolls to it) while it has the focus, and the page's stops must come in reading order
    // (top to bottom, a row's controls side by side); Shift+Tab must walk the same number of
    // stops back, each again in sight. Links, which all look alike, never share a name, and the
    // page's headings are named.
    // With `wholeChain`, every stop of the walk, in the page or out of it.
    std::vector<QQuickItem*> walkPage(const char* pageName, std::vector<QQuickItem*>* wholeChain = nullptr) {
        EXPECT_TRUE(activate());
        QQuickItem* page = item(pageName);
        EXPECT_NE(page, nullptr) << pageName;
        if (page == nullptr) return {};
        for (auto* heading : unnamedHeadings(page)) ADD_FAILURE() << describe(heading) << " is a heading without a name";
        std::vector<QQuickItem*> chain;
        std::vector<double> readingY;
        for (int press = 0; press < 120; ++press) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!chain.empty() && focused == chain.front())) break;
            chain.push_back(focused);
            readingY.push_back(contentY(focused));
            EXPECT_FALSE(accessibleName(focused).isEmpty()) << describe(focused) << " has no name";
            // The sidebar's list rings its selected row, whichever of its rows holds the focus.
            auto* list = item("sidebarList");
            EXPECT_TRUE(showsFocusRing(list && list->isAncestorOf(focused) ? list : focused))
                << describe(focused) << " shows no focus ring";
            EXPECT_TRUE(isInSight(focused)) << describe(focused) << " has the focus out of sight";
            shootStop(pageName, chain.size());
        }
        std::vector<QQuickItem*> stops;
        double lastY = -1;
        for (std::size_t at = 0; at < chain.size(); ++at) {
            auto* focused = chain[at];
            if (!page->isAncestorOf(focused)) continue;
            stops.push_back(focused);
            EXPECT_GE(readingY[at], lastY - 16) << describe(focused) << " breaks the reading order";
            lastY = std::max(lastY, readingY[at]);
        }
        for (std::size_t at = 0; at < stops.size(); ++at) {
            for (std::size_t other = at + 1; other < stops.size(); ++other) {
                if (accessibleRole(stops[at]) != QAccessible::Link || accessibleRole(stops[other]) != QAccessible::Link) continue;
                EXPECT_NE(accessibleName(stops[at]), accessibleName(stops[other]))
                    << describe(stops[at]) << " and " << describe(stops[other]) << " read alike";
            }
        }
        std::vector<QQuickItem*> backwards;
        for (int press = 0; press < 120; ++press) {
            QTest::keyClick(view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            settle();
            auto* focused = view->activeFocusItem();
            if (focused == nullptr || (!backwards.empty() && focused == backwards.front())) break;
            backwards.push_back(focused);
            EXPECT_TRUE(isInSight(focused)) << describe(focused) << " has the focus out of sight going back";
        }
        EXPECT_EQ(backwards.size(), chain.size()) << "Shift+Tab walks the same controls";
        if (wholeChain) *wholeChain = chain;
        return stops;
    }
    // Where an item stands on its page from the top, whatever the page's scrolling: its middle in
    // the window as if every scrolling area around it were scrolled to its top.
    static double contentY(QQuickItem* target) {
        double y = target->mapToScene(QPointF(0, target->height() / 2)).y();
        for (auto* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
            if (at->inherits("QQuickFlickable")) y += at->property("contentY").toDouble() - at->property("originY").toDouble();
        }
        return y;
    }
    // Whether the item is drawn whole inside the window and inside every clipping item around it
    // (a scrolling page clips what lies above or below its view).
    bool isInSight(QQuickItem* target) const {
        const QRectF drawn = target->mapRectToScene(QRectF(0, 0, target->width(), target->height())).adjusted(1, 1, -1, -1);
        if (!QRectF(0, 0, view->width(), view->height()).contains(drawn)) return false;
        for (auto* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
            if (at->clip() && !at->mapRectToScene(QRectF(0, 0, at->width(), at->height())).contains(drawn)) return false;
        }
        return true;
    }
    // The visible items below `from` that a screen reader reads as headings but cannot name.
    static std::vector<QQuickItem*> unnamedHeadings(QQuickItem* from) {
        std::vector<QQuickItem*> found;
        if (from == nullptr || !from->isVisible()) return found;
        if (accessibleRole(from) == QAccessible::Heading && accessibleName(from).isEmpty()) found.push_back(from);
        for (auto* child : from->childItems()) std::ranges::move(unnamedHeadings(child), std::back_inserter(found));
        return found;
    }
    // The controls a mouse user can use on the page (buttons, text fields, items that take
    // clicks), each of which a keyboard user must reach too: by the items that take the focus at
    // its Tab stops, the control itself, one around it or one inside it.
    std::vector<QQuickItem*> unreachedControls(const char* pageName, const std::vector<QQuickItem*>& stops) const {
        std::vector<QQuickItem*> controls;
        collectControls(item(pageName), controls);
        std::vector<QQuickItem*> unreached;
        for (auto* control : controls) {
            const bool reached = std::ranges::any_of(stops, [control](QQuickItem* stop) {
                return stop == control || stop->isAncestorOf(control) || control->isAncestorOf(stop);
            });
            if (!reached) unreached.push_back(control);
        }
        return unreached;
    }
    static void collectControls(QQuickItem* from, std::vector<QQuickItem*>& controls) {
        if (from == nullptr || !from->isVisible() || !from->isEnabled()) return;
        const bool editable = (from->inherits("QQuickTextInput") || from->inherits("QQuickTextEdit")) &&
                              !from->property("readOnly").toBool();
        if (from->inherits("QQuickAbstractButton") || editable) {
            controls.push_back(from);
            return;
        }
        // A mouse area's own "enabled" (which the item's does not reflect) says whether it takes clicks.
        if (from->inherits("QQuickMouseArea") && from->parentItem() != nullptr && from->property("acceptedButtons").toInt() != 0) {
            if (from->property("enabled").toBool()) controls.push_back(from->parentItem());
            return;
        }
        for (auto* child : from->childItems()) collectControls(child, controls);
    }

    // `walkPage`, with every control of the page among its stops.
    std::vector<QQuickItem*> walkEveryControl(const char* pageName) {
        const auto stops = walkPage(pageName);
        std::string reached;
        for (auto* stop : stops) reached += "\n  " + describe(stop);
        for (auto* missed : unreachedControls(pageName, stops)) ADD_FAILURE() << describe(missed) << " is not reached:" << reached;
        return stops;
    }

    // The first stop with that screen-reader name.
    static QQuickItem* stopNamed(const std::vector<QQuickItem*>& stops, const QString& name) {
        for (auto* stop : stops) {
            if (accessibleName(stop) == name) return stop;
        }
        return nullptr;
    }
    static int countRole(const std::vector<QQuickItem*>& stops, QAccessible::Role role) {
        return static_cast<int>(std::ranges::count_if(stops, [role](QQuickItem* stop) { return accessibleRole(stop) == role; }));
    }

    // Tabs (Shift+Tabs with `backwards`) until `target` has the focus; false when the walk never reaches it.
    bool focusByTab(QQuickItem* target, bool backwards = false, int limit = 80) {
        for (int press = 0; press < limit && view->activeFocusItem() != target; ++press) {
            QTest::keyClick(view.get(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            settle();
        }
        return view->activeFocusItem() == target;
    }
    // What a screen reader reads of an item.
    static QString accessibleName(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->text(QAccessible::Name) : QString();
    }
    static QString accessibleDescription(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->text(QAccessible::Description) : QString();
    }
    static QAccessible::Role accessibleRole(QQuickItem* target) {
        auto* interface = QAccessible::queryAccessibleInterface(target);
        return interface ? interface->role() : QAccessible::NoRole;
    }
    // Whether the focus ring is drawn on or in the item; a text field shows its caret and its
    // accent border instead.
    static bool showsFocusRing(QQuickItem* target) {
        if (target == nullptr) return false;
        if ((target->inherits("QQuickTextInput") || target->inherits("QQuickTextEdit")) &&
            target->property("cursorVisible").toBool()) {
            return true;
        }
        if (target->objectName() == QStringLiteral("focusRing")) return target->isVisible() && target->opacity() > 0;
        for (auto* child : target->childItems()) {
            if (showsFocusRing(child)) return true;
        }
        return false;
    }
    // The item the name lives on: an item itself, else the nearest ancestor with an object name.
    static std::string describe(QQuickItem* target) {
        for (auto* at = target; at != nullptr; at = at->parentItem()) {
            if (!at->objectName().isEmpty()) return (at->objectName() + " (" + accessibleName(target) + ")").toStdString();
        }
        return accessibleName(target).toStdString();
    }

    SettingsRouter router;
    os::LinuxFolderReferences folderReferences{directory.path()};
    ApplicationProvider provider{ApplicationProviderDependency::inert()};
    ApplicationCatalog catalog{provider, TaskContext{executor, clock}, [this] { return clock.wallNow(); }};
    Observable<std::vector<ShortcutRegistrationFailure>> failures;
    std::vector<std::string> calls;
    std::unique_ptr<AppShortcutsPageModel> appsModel;
    std::unique_ptr<AutomationSettingsModel> automationModel;
    // What the welcome reads of the machine, and what it records.
    PermissionStatus accessibilityStatus = PermissionStatus::deniedOrNotDetermined;
    Observable<CapsLockHyperKeyStatus> hyperKeyStatus{CapsLockHyperKeyStatus::disabled};
    Observable<std::vector<RunningAppSnapshot>> runningApps;
    Observable<std::vector<std::string>> detectedToolNames;
    Observable<std::optional<AppSwitchCoordinatorActivity>> activities;
    std::uint64_t activitySequence = 0;
    std::vector<TelemetrySignal> recordedSignals;
    std::unique_ptr<WelcomeOnboardingModel> welcomeModel;
    std::unique_ptr<SettingsWindowModel> windowModel;
    std::unique_ptr<SettingsSidebarModel> sidebarModel;
    std::unique_ptr<LayoutSettingsModel> layoutModel;
    std::unique_ptr<QQuickView> view;
    std::optional<QPalette> originalPalette;
};

}  // namespace torvane::testing
