// The General, Shortcuts, Permissions and Advanced pages in the settings window, on their real view
// models over a simulated Hyper key, login item and Accessibility permission; the permission card
// on the manual clock. With TORVANE_VIEW_SHOTS set to a folder, each page is also saved there.

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlComponent>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/Views/EverydayPagesFixture.hpp"
#include "Features/Shared/Views/SaveFileDialogProbe.hpp"
#include "Foundation/RegularFile.hpp"

namespace torvane::everyday_pages_view_tests {
namespace {

class EverydayPagesViewTest : public torvane::testing::EverydayPagesFixture {
protected:
    // Texts and controls shown whose drawing ends past `width` (a text drawn wider than its box too).
    static void collectCutAtTheRight(QQuickItem* from, double width, std::vector<QQuickItem*>& cut) {
        if (from == nullptr || !from->isVisible() || from->opacity() <= 0) return;
        const bool text = from->inherits("QQuickText") || from->inherits("QQuickTextInput");
        if (text || from->inherits("QQuickAbstractButton")) {
            const double drawn = text ? std::max(from->width(), from->property("contentWidth").toDouble()) : from->width();
            if (drawn > 0 && from->mapToScene(QPointF(drawn, 0)).x() > width + 1) cut.push_back(from);
            if (text) return;
        }
        for (auto* child : from->childItems()) collectCutAtTheRight(child, width, cut);
    }
    // What a walk reached or missed, for a failure's message.
    static std::string names(const std::vector<QQuickItem*>& items) {
        std::string text;
        for (auto* entry : items) text += "\n  " + describe(entry);
        return text;
    }
};

TEST_F(EverydayPagesViewTest, ThePermissionCardFollowsThePermissionWithinASecondWhileShown) {
    open(SettingsSection::permissions);
    ASSERT_NE(item("permissionsPage"), nullptr);
    auto* status = pages->permissionStatus();
    EXPECT_TRUE(status->isActive());
    EXPECT_EQ(status->title(), "Accessibility: Not Enabled");
    EXPECT_TRUE(item("accessibilityActions")->isVisible());
    EXPECT_TRUE(item("checkAgainButton")->isVisible());
    shoot("settings-permissions-missing");

    permission = PermissionStatus::granted;
    clock.advance(std::chrono::milliseconds(999));
    executor.runUntilIdle();
    EXPECT_FALSE(status->isGranted());
    clock.advance(std::chrono::milliseconds(1));
    executor.runUntilIdle();
    settle();
    EXPECT_EQ(status->title(), "Accessibility: Enabled");
    EXPECT_FALSE(item("accessibilityActions")->isVisible());
    shoot("settings-permissions");

    permission = PermissionStatus::deniedOrNotDetermined;
    clock.advance(std::chrono::seconds(1));
    executor.runUntilIdle();
    EXPECT_FALSE(status->isGranted()) << "a revoked permission shows too";

    status->checkAgain();
    EXPECT_EQ(signals, std::vector<std::string>{"permission.action"});
    router.selection().set(SettingsSection::general);
    settle();
    EXPECT_FALSE(status->isActive()) << "leaving the page stops the reads";
}

TEST_F(EverydayPagesViewTest, TheShortcutsPageMarksItsRowsAndDisablesTheWorkspaceRow) {
    store->setSettingsThroughKeyPath(&AppSettings::isLayoutCreatorEnabled, false);
    failures.set({{ShortcutRegistrationOwner::windowHistoryBack(), "", "", ShortcutRegistrationFailureReason::systemRejected}});
    open(SettingsSection::shortcuts);
    ASSERT_NE(item("shortcutsPage"), nullptr);
    EXPECT_FALSE(item("globalShortcutRecorder3")->isEnabled());
    EXPECT_TRUE(item("globalShortcutRecorder2")->isEnabled());
    EXPECT_TRUE(item("globalShortcutRecorder0")->property("hasRegistrationFailure").toBool());
    shoot("settings-shortcuts");
    pages->shortcuts()->record(3, 13, "W", 0);
    EXPECT_EQ(store->settings().cycleWorkspaceWindowsShortcut, std::nullopt) << "a disabled row records nothing";
    pages->shortcuts()->record(2, 13, "W", 1);
    EXPECT_EQ(store->settings().cycleAppWindowsShortcut, (KeyBinding{13, "W"}));
}

TEST_F(EverydayPagesViewTest, TheGeneralPageWritesItsSettings) {
    open(SettingsSection::general);
    ASSERT_NE(item("generalPage"), nullptr);
    EXPECT_EQ(calls.back(), "refreshTools") << "the page reads the keyboard tools again";
    shoot("settings-general");
    auto* general = pages->general();

    calls.clear();
    clearRecords();
    general->selectHistoryMode(2);
    EXPECT_EQ(store->settings().hyperHistoryNavigationMode, HyperHistoryNavigationMode::singleTap);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    EXPECT_TRUE(settingsChangedSignals().empty()) << "the history picker records no change";

    general->presence()->setShowsDockIcon(false);
    EXPECT_FALSE(store->settings().showsDockIcon);
    EXPECT_EQ(calls.back(), "dock off");
    general->selectWindowSwitching(2);
    EXPECT_EQ(store->settings().focusedAppWindowSwitchingMode, FocusedAppWindowSwitchingMode::cycleAllWindows);

    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, true);
    general->hyperKey()->selectPhysicalKey(1);
    hyper.settle();
    EXPECT_EQ(store->settings().builtInHyperKeySource, BuiltInHyperKeySource::rightCommand);
    EXPECT_EQ(hyperController->status(), CapsLockHyperKeyStatus::permissionRequired);
    EXPECT_EQ(general->hyperPermissionFooter(), "Allow Accessibility so Torvane can turn your selected key into Hyper.");
    settle();
    shoot("settings-general-permission");

    general->presence()->setLaunchesAtLogin(true);
    EXPECT_TRUE(general->presence()->launchesAtLogin());
}

// With the keyboard alone: Tab walks the sidebar (profile header, page list, footer) and then every
// control of the General page in reading order, each with a ring and a name for screen readers;
// Shift+Tab walks back; a menu opens with Space and chooses with the arrow keys and Return; Space
// flips a switch.
TEST_F(EverydayPagesViewTest, TheGeneralPageIsReachedAndUsedWithTheKeyboardAlone) {
    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, true);
    open(SettingsSection::general);
    ASSERT_NE(item("generalPage"), nullptr);

    // Walked one Tab at a time, so each stop's ring is seen while it has the focus.
    std::vector<QQuickItem*> chain;
    walkPage("generalPage", &chain);
    bool reachesHeader = false;
    bool reachesPageList = false;
    for (auto* focused : chain) {
        reachesHeader |= focused->objectName() == QStringLiteral("profileHeader");
        reachesPageList |= focused->objectName() == QStringLiteral("sidebarList") || item("sidebarList")->isAncestorOf(focused);
    }
    EXPECT_TRUE(reachesHeader);
    EXPECT_TRUE(reachesPageList);
    EXPECT_GE(countRole(chain, QAccessible::CheckBox), 7);
    EXPECT_GE(countRole(chain, QAccessible::ComboBox), 6);
    EXPECT_GE(countRole(chain, QAccessible::Link), 1) << "the user guide links";

    // The "App switching" menu: Space opens it on the option in force, Down and Return choose the next.
    QQuickItem* appSwitching = nullptr;
    for (auto* focused : chain) {
        if (accessibleRole(focused) == QAccessible::ComboBox && accessibleName(focused) == QStringLiteral("App switching")) {
            appSwitching = focused;
        }
    }
    ASSERT_NE(appSwitching, nullptr);
    auto* general = pages->general();
    const int before = general->appSwitching();
    ASSERT_TRUE(focusByTab(appSwitching));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    QObject* menu = nullptr;
    for (auto* child : appSwitching->findChildren<QObject*>()) {
        if (child->inherits("QQuickMenu")) menu = child;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("visible").toBool()) << "Space opens the menu";
    shoot("settings-general-menu-open");
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(general->appSwitching(), (before + 1) % static_cast<int>(general->appSwitchingOptions().size()));
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(view->activeFocusItem(), appSwitching) << "the focus comes back to the menu's button";
    shoot("settings-general-focus-ring");

    // A switch: Space flips it.
    QQuickItem* dockSwitch = item("dockIconRowSwitch");
    ASSERT_NE(dockSwitch, nullptr);
    const bool shows = store->settings().showsDockIcon;
    ASSERT_TRUE(focusByTab(dockSwitch, true));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(store->settings().showsDockIcon, !shows);
}

// In dark the pull-down menus are drawn in the palette: a dark menu whose highlighted item is the
// accent, not a white box with white text; the menu stays inside the window.
TEST_F(EverydayPagesViewTest, InDarkTheMenusAreDrawnInThePaletteAndStayInsideTheWindow) {
    useDarkPalette();
    open(SettingsSection::general);
    auto* button = item("historyModeRowButton");
    ASSERT_NE(button, nullptr);
    click(button);
    QObject* menu = nullptr;
    for (auto* child : button->findChildren<QObject*>()) {
        if (child->inherits("QQuickMenu")) menu = child;
    }
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
    menu->setProperty("currentIndex", 1);
    settle();
    shoot("settings-general-menu-dark");

    auto* background = menu->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const QColor menuColour = colourAt(background, QPointF(background->width() - 4, 3));
    EXPECT_LT(menuColour.lightnessF(), 0.4) << "the menu is a white box: " << menuColour.name().toStdString();

    QQuickItem* highlighted = nullptr;
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, highlighted), Q_ARG(int, 1)));
    ASSERT_NE(highlighted, nullptr);
    const QColor highlight = colourAt(highlighted, QPointF(highlighted->width() - 4, highlighted->height() / 2));
    EXPECT_GT(highlight.blue(), 200) << "no highlight under the arrow keys: " << highlight.name().toStdString();
    EXPECT_LT(highlight.red(), 80);

    const QRectF inScene = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(inScene)) << "the menu leaves the window";
}

// In dark the tooltips are drawn in the palette too: a dark tip with light text, not the light
// yellow of a palette that leaves the tooltip colours unset.
TEST_F(EverydayPagesViewTest, InDarkTheTooltipsAreDrawnInThePalette) {
    useDarkPalette();
    open(SettingsSection::general);
    QQmlComponent component(view->engine());
    component.setData("import QtQuick; import QtQuick.Controls; ToolTip { text: \"Open User Guide\"; delay: 0; timeout: -1 }", QUrl());
    std::unique_ptr<QObject> tip(component.create());
    ASSERT_NE(tip, nullptr) << component.errorString().toStdString();
    tip->setProperty("parent", QVariant::fromValue(item("generalPage")));
    tip->setProperty("visible", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }));
    auto* background = tip->property("background").value<QQuickItem*>();
    auto* label = tip->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(background && label);
    const QColor fill = background->property("color").value<QColor>();
    EXPECT_LT(fill.lightnessF(), 0.5) << fill.name().toStdString();
    EXPECT_GE(contrastRatio(label->property("color").value<QColor>(), fill), 4.5);
    shoot("settings-general-tooltip");
}

TEST_F(EverydayPagesViewTest, TheAdvancedPageValidatesOnShowingAndReloadsTheWholeProfile) {
    open(SettingsSection::advanced);
    ASSERT_NE(item("advancedPage"), nullptr);
    auto* advanced = pages->advanced();
    EXPECT_EQ(advanced->validationStatus(), QString("valid")) << "checked as the page comes on screen";
    EXPECT_EQ(advanced->validationMessage(), QString("Settings file is valid."));
    shoot("settings-advanced");
    // A switch in a row without a description sits at the row's right edge, as with one.
    for (const char* name : {"preciseFocusRow", "shortcutReplayRow"}) {
        auto* row = item(name);
        auto* toggle = item((std::string(name) + "Switch").c_str());
        ASSERT_TRUE(row && toggle) << name;
        const double right = toggle->mapToItem(row, QPointF(toggle->width(), 0)).x();
        EXPECT_NEAR(right, row->width() - 12, 1.0) << name;
    }

    writeSettingsFile(R"({"hasCompletedOnboarding": true, "usesPreciseWindowFocus": false})");
    calls.clear();
    click(item("reloadSettingsFile"));
    EXPECT_FALSE(store->settings().usesPreciseWindowFocus);
    EXPECT_EQ(calls, (std::vector<std::string>{"resetTransientState", "applyActiveProfile"}));
    EXPECT_EQ(advanced->validationMessage(), QString("Settings file is valid."));
    writeSettingsFile("{ not json");
    click(item("validateSettingsFile"));
    EXPECT_EQ(advanced->validationStatus(), QString("invalid"));
}

TEST_F(EverydayPagesViewTest, TheAdvancedPageExportsTheDiagnosticLogOrSaysWhyItCannot) {
    // Both appearances are drawn here; the run's own comes back after.
    const QByteArray runAppearance = qgetenv("TORVANE_VIEW_APPEARANCE");
    for (const bool dark : {false, true}) {
        const std::string appearance = dark ? "dark" : "light";
        SCOPED_TRACE(appearance);
        if (dark) useDarkPalette();
        qputenv("TORVANE_VIEW_APPEARANCE", QByteArray::fromStdString(appearance));
        exportFailure = "The log store cannot be read: permission denied.";
        open(SettingsSection::advanced, 1100);
        auto* logs = pages->diagnosticLogs();
        auto* button = item("exportDiagnosticLogs");
        ASSERT_TRUE(item("diagnosticLogsSection") && button);
        EXPECT_TRUE(item("diagnosticLogsSection")->isVisible());
        EXPECT_EQ(accessibleName(button), "Export...");
        shoot("settings-advanced-diagnostics");

        // Reached and pressed with the keyboard; a log that cannot be read gives the alert, no dialog.
        ASSERT_TRUE(focusByTab(button));
        QTest::keyClick(view.get(), Qt::Key_Space);
        settle();
        auto* alert = popup(view->rootObject(), "diagnosticLogsAlert");
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->property("visible").toBool());
        EXPECT_FALSE(logs->isExportingLogs());
        EXPECT_EQ(logs->alertTitle(), "Export Failed");
        EXPECT_EQ(logs->alertMessage(), "The log store cannot be read: permission denied.");
        shoot("settings-advanced-export-failed");
        EXPECT_EQ(dialogName(alert), "Export Failed");
        QTest::keyClick(view.get(), Qt::Key_Return);  // "OK"
        settle();
        EXPECT_FALSE(alert->property("visible").toBool());
        EXPECT_FALSE(logs->showsAlert());
        EXPECT_EQ(view->activeFocusItem(), button) << "the focus comes back to the button";

        // A readable log goes to the save dialog, which shows the Documents folder and the proposed
        // name; the file chosen there holds exactly the export.
        exportFailure.reset();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ASSERT_TRUE(QDir().mkpath(documents));
        logs->exportLogs();
        settle();
        EXPECT_TRUE(logs->isExportingLogs());
        EXPECT_EQ(logs->proposedFileName(), "Torvane Diagnostics");
        auto* saveDialog = testing::saveDialogNamed(view->rootObject(), QStringLiteral("diagnosticLogsSaveDialog"));
        ASSERT_NE(saveDialog, nullptr);
        EXPECT_EQ(testing::shownSaveDialog(*saveDialog), (testing::ShownSaveDialog{QDir(documents).absolutePath(),
                                                                                   "Torvane Diagnostics.txt",
                                                                                   "Export Diagnostic Logs"}));
        if (const auto shots = qEnvironmentVariable("TORVANE_VIEW_SHOTS"); !shots.isEmpty() && saveDialog->dialog()) {
            saveDialog->dialog()->grab().save(
                QDir(shots).filePath(QStringLiteral("settings-advanced-save-dialog-%1.png").arg(QString::fromStdString(appearance))));
        }
        const auto destination = directory.path() / ("Torvane Diagnostics " + appearance + ".txt");
        testing::chooseInSaveDialog(*saveDialog, QString::fromStdString(destination.string()));
        EXPECT_FALSE(logs->isExportingLogs());
        EXPECT_FALSE(logs->showsAlert()) << "a successful save says nothing";
        EXPECT_EQ(readFile(destination), exportText);
        // A place that cannot take the file gives the alert.
        logs->exportLogs();
        logs->save(QUrl::fromLocalFile(QString::fromStdString(directory.path().string())));
        settle();
        EXPECT_EQ(logs->alertTitle(), "Export Failed");
        EXPECT_TRUE(alert->property("visible").toBool());
        logs->dismissAlert();
        view.reset();
    }
    if (runAppearance.isNull()) {
        qunsetenv("TORVANE_VIEW_APPEARANCE");
    } else {
        qputenv("TORVANE_VIEW_APPEARANCE", runAppearance);
    }
    EXPECT_EQ(exportLookbacks, std::vector<double>(6, 1800));
}

// The keyboard alone on the Shortcuts page: every recorder is a stop with its name, and Space on
// one starts recording the next chord.
TEST_F(EverydayPagesViewTest, TheShortcutsPageIsReachedAndUsedWithTheKeyboardAlone) {
    open(SettingsSection::shortcuts, 900);
    const auto stops = walkEveryControl("shortcutsPage");
    EXPECT_EQ(countRole(stops, QAccessible::Button), 4) << "the four recorders" << names(stops);

    auto* recorder = item("globalShortcutRecorder2");
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(focusByTab(recorder));
    shoot("settings-shortcuts-focus-ring");
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    ASSERT_TRUE(recorder->property("isRecording").toBool()) << "Space starts recording";
    typeControlAltW();
    EXPECT_TRUE(store->settings().cycleAppWindowsShortcut.has_value()) << "the chord is recorded";
    // The rows are drawn anew from the settings.
    ASSERT_NE(item("globalShortcutRecorder2"), nullptr);
    EXPECT_FALSE(item("globalShortcutRecorder2")->property("isRecording").toBool());
}

// The keyboard alone on the Permissions page: the permission's actions are stops, Return presses one.
TEST_F(EverydayPagesViewTest, ThePermissionsPageIsReachedAndUsedWithTheKeyboardAlone) {
    open(SettingsSection::permissions);
    const auto stops = walkEveryControl("permissionsPage");
    EXPECT_GE(countRole(stops, QAccessible::Button), 2) << names(stops);

    auto* checkAgain = item("checkAgainButton");
    ASSERT_NE(checkAgain, nullptr);
    ASSERT_TRUE(focusByTab(checkAgain));
    shoot("settings-permissions-focus-ring");
    signals.clear();
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(signals, std::vector<std::string>{"permission.action"}) << "Return presses the button";
}

// The keyboard alone on the Advanced page: its switches, buttons and the export are stops; Space
// flips a switch and presses a button.
TEST_F(EverydayPagesViewTest, TheAdvancedPageIsReachedAndUsedWithTheKeyboardAlone) {
    open(SettingsSection::advanced, 1100);
    const auto stops = walkEveryControl("advancedPage");
    EXPECT_GE(countRole(stops, QAccessible::CheckBox), 2) << names(stops);

    auto* replaySwitch = item("shortcutReplayRowSwitch");
    ASSERT_NE(replaySwitch, nullptr);
    const bool enabled = store->settings().isShortcutReplayEnabled;
    ASSERT_TRUE(focusByTab(replaySwitch));
    shoot("settings-advanced-focus-ring");
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(store->settings().isShortcutReplayEnabled, !enabled);

    writeSettingsFile("{ not json");
    ASSERT_TRUE(focusByTab(item("validateSettingsFile")));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(pages->advanced()->validationStatus(), QString("invalid"));
}

// The keyboard alone on the Layout page: its switches, steppers and menus are stops; Space flips
// the Quick Layout switch.
TEST_F(EverydayPagesViewTest, TheLayoutPageIsReachedAndUsedWithTheKeyboardAlone) {
    open(SettingsSection::layout, 900);
    const auto stops = walkEveryControl("layoutPage");
    EXPECT_GE(countRole(stops, QAccessible::CheckBox), 2) << names(stops);
    EXPECT_GE(countRole(stops, QAccessible::ComboBox), 2) << names(stops);

    auto* enable = item("enableLayoutsRowSwitch");
    ASSERT_NE(enable, nullptr);
    const bool enabled = store->settings().isLayoutEnabled;
    ASSERT_TRUE(focusByTab(enable));
    shoot("settings-layout-focus-ring");
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    EXPECT_EQ(store->settings().isLayoutEnabled, !enabled) << "Space flips the switch";
}

// The keyboard alone on the Automation page: the action menu opens with Space and chooses with
// the arrow keys and Return.
TEST_F(EverydayPagesViewTest, TheAutomationPageIsReachedAndUsedWithTheKeyboardAlone) {
    open(SettingsSection::automation, 900);
    walkEveryControl("automationPage");

    auto* action = item("actionRowButton");
    ASSERT_NE(action, nullptr);
    const int before = automationModel->actionIndex();
    ASSERT_TRUE(focusByTab(action));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    shoot("settings-automation-menu-open");
    // The menu is as wide as its longest title and stays inside the window.
    auto* menu = popup(action, "actionRowButtonMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
    auto* background = menu->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const QRectF inScene = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(inScene)) << "the menu leaves the window";
    for (int index = 0; index < automationModel->actionTitles().size(); ++index) {
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index)));
        ASSERT_NE(entry, nullptr);
        EXPECT_LE(entry->implicitWidth(), entry->width() + 0.5) << accessibleName(entry).toStdString() << " is cut";
    }
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_EQ(automationModel->actionIndex(), before + 1) << "the arrow keys and Return choose the next action";
    EXPECT_EQ(view->activeFocusItem(), action) << "the focus comes back to the menu's button";
}

// The window's smallest size is also its default one: there every page keeps its texts and
// controls inside the window's width (what does not fit below scrolls, nothing is cut at the side).
TEST_F(EverydayPagesViewTest, EveryPageFitsTheWidthOfTheSmallestWindow) {
    for (const auto section : {SettingsSection::general, SettingsSection::apps, SettingsSection::shortcuts,
                               SettingsSection::layout, SettingsSection::automation, SettingsSection::permissions,
                               SettingsSection::advanced}) {
        const std::string name(rawValue(section));
        SCOPED_TRACE(name);
        open(section);
        ASSERT_EQ(view->width(), windowModel->minimumWidth());
        ASSERT_EQ(view->height(), windowModel->minimumHeight());
        shoot(QString::fromStdString("settings-" + name + "-smallest"));
        std::vector<QQuickItem*> cut;
        collectCutAtTheRight(view->rootObject(), view->width(), cut);
        for (auto* item : cut) ADD_FAILURE() << describe(item) << " runs past the window's right edge";
    }
}

// What QML says while drawing a page: a binding to a value its model does not have reads as
// undefined and is only reported here.
QStringList bindingWarnings;
void recordBindingWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QStringLiteral(".qml"))) bindingWarnings << message;
}

// The General, Layout and Automation pages in every state their rows show, and the welcome's Hyper
// page with the General page's Hyper key rows, draw without a warning; the welcome's rows show
// the model's values.
TEST_F(EverydayPagesViewTest, ThePagesAndTheWelcomesHyperRowsBindEveryValueTheyShow) {
    bindingWarnings.clear();
    const auto previous = qInstallMessageHandler(recordBindingWarning);

    pagesModel = pages.get();
    load();
    welcomeModel->primary();
    settle();
    QTest::qWait(400);
    ASSERT_NE(item("welcomePage_hyperSetup"), nullptr);
    auto* authority = item("hyperKeyAuthorityMenu");
    ASSERT_NE(authority, nullptr) << "the welcome shows the General page's Hyper key rows";
    EXPECT_EQ(authority->property("options").toStringList(), pages->general()->hyperKey()->authorityOptions());
    EXPECT_EQ(authority->property("selectedIndex").toInt(), pages->general()->hyperKey()->authority());
    shoot("welcome-hyperSetup-controls");
    view.reset();

    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, true);
    open(SettingsSection::general, 1400);
    hyper.settle();
    settle();
    EXPECT_TRUE(item("hyperKeyPhysicalKeyMenu")->isVisible());
    router.selection().set(SettingsSection::layout);
    settle();
    EXPECT_EQ(item("gridPreview")->property("badgeText").toString(), "16 × 16");
    store->setLayoutEnabled(false);
    settle();
    router.selection().set(SettingsSection::automation);
    settle();
    for (int index = 0; index < automationModel->actionTitles().size(); ++index) {
        automationModel->setActionIndex(index);
        settle();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(bindingWarnings.isEmpty()) << bindingWarnings.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
}  // namespace torvane::everyday_pages_view_tests
