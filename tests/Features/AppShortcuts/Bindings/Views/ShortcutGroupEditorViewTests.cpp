// The shortcut groups section and the group editor in the settings window: rows with their marks
// and inline recorder, creating a group, and the editor's members, empty action and deletion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsListTestSupport.hpp"
#include "Features/Settings/Views/SettingsViewFixture.hpp"

namespace torvane::shortcut_group_editor_view_tests {
namespace {

using torvane::testing::group;
using torvane::testing::identity;

class ShortcutGroupEditorViewTest : public torvane::testing::SettingsViewFixture {
protected:
    void SetUp() override {
        SettingsViewFixture::SetUp();
        catalog.setInstalledApps({app("Browser", "org.example.browser"), app("Mail", "org.example.mail"),
                                  app("Terminal", "org.example.terminal")});
    }
    // Popups hang from the window's overlay, beside the root item.
    QQuickItem* overlayItem(const char* name) { return find(view->contentItem(), QString::fromUtf8(name)); }
    ShortcutGroupEditorModel* editor() { return appsModel->groupEditor(); }
    std::vector<std::string> storedMembers() {
        std::vector<std::string> names;
        for (const auto& member : store->settings().shortcutGroups.front().members) names.push_back(member.fallbackName);
        return names;
    }
    // Back by the keyboard from a group's editor: the focus lands on the group's row, wholly in
    // sight between the page's bar and the window's bottom edge.
    void expectBackOnWholeRow(const char* groupName) {
        ASSERT_TRUE(focusByTab(item("appsBackButton"), true));
        QTest::keyClick(view.get(), Qt::Key_Space);
        settle();
        ASSERT_EQ(appsModel->pathLength(), 0);
        auto* groupRow = item(QStringLiteral("shortcutGroupRow_") + QString::fromUtf8(groupName));
        ASSERT_NE(groupRow, nullptr);
        EXPECT_EQ(view->activeFocusItem(), groupRow);
        const qreal top = groupRow->mapToScene(QPointF(0, 0)).y();
        EXPECT_TRUE(isInSight(groupRow)) << "the row at " << top << " is cut by the list's edges";
        EXPECT_GE(top, item("appsList")->mapToScene(QPointF(0, 0)).y()) << "the row lies under the page's bar";
    }
};

TEST_F(ShortcutGroupEditorViewTest, CreatingAGroupOpensItsEditorWhereAppsAreAddedMovedAndRemoved) {
    loadAt(SettingsSection::apps);
    ASSERT_NE(item("createShortcutGroupText"), nullptr);
    EXPECT_EQ(item("createShortcutGroupText")->property("text").toString(), QString::fromUtf8("Create Shortcut Group\u2026"));
    click(item("createShortcutGroupRow"));
    ASSERT_NE(editor(), nullptr);
    ASSERT_NE(item("shortcutGroupEditor"), nullptr);
    EXPECT_EQ(editor()->title(), "New Shortcut Group");
    EXPECT_EQ(editor()->availableApps().size(), 3);

    calls.clear();
    editor()->addApp("bundle:org.example.mail");
    editor()->addApp("bundle:org.example.browser");
    settle();
    EXPECT_EQ(storedMembers(), (std::vector<std::string>{"Mail", "Browser"}));
    EXPECT_EQ(editor()->emptyActionTitle(), "Open Mail");
    EXPECT_EQ(editor()->availableApps().size(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys",
                                               "clearPendingShortcutGroupSelection", "registerHotkeys"}));

    auto* mailRow = item("shortcutGroupMemberRow_Mail");
    ASSERT_NE(mailRow, nullptr);
    EXPECT_FALSE(find(mailRow, "memberMoveUp")->isEnabled());
    click(find(mailRow, "memberMoveDown"));
    EXPECT_EQ(storedMembers(), (std::vector<std::string>{"Browser", "Mail"}));
    EXPECT_EQ(editor()->members().at(1).toMap().value("accessibilityLabel").toString(), "Mail, position 2 of 2");
    shoot("settings-group-editor");

    click(find(item("shortcutGroupMemberRow_Mail"), "memberRemove"));
    EXPECT_EQ(storedMembers(), (std::vector<std::string>{"Browser"}));
    EXPECT_EQ(editor()->emptyActionTitle(), "Do nothing") << "the chosen app left the group";

    editor()->setCycleMode(1);
    settle();
    EXPECT_FALSE(item("groupEmptyActionRow")->isVisible());
    EXPECT_EQ(editor()->cycleFooter(), "Cycle through every app in order. Closed apps open when reached.");
}

// At the window's smallest size the editor's app picker opens under its trigger, over the page and
// inside the window, never over the sidebar or past the window's edges.
TEST_F(ShortcutGroupEditorViewTest, TheAppPickerOpensInsideTheWindowBesideTheSidebar) {
    loadAt(SettingsSection::apps, 620, 960);
    click(item("createShortcutGroupRow"));
    auto* picker = item("groupAppPicker");
    ASSERT_NE(picker, nullptr);
    click(find(picker, "appPickerTrigger"));
    QObject* popover = picker->findChild<QObject*>("appPickerPopover");
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }));
    shoot("settings-group-editor-app-picker");

    auto* background = popover->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const QRectF drawn = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    EXPECT_TRUE(QRectF(0, 0, view->width(), view->height()).contains(drawn))
        << "the popover leaves the window: " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    auto* detail = item("settingsDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_GE(drawn.left(), detail->mapToScene(QPointF(0, 0)).x()) << "the popover lies over the sidebar";
}

TEST_F(ShortcutGroupEditorViewTest, DeletingAfterConfirmationGoesBackToTheList) {
    if (!store) makeStore();
    store->shortcuts().saveShortcutGroup(group(1, "Work", {identity("Mail", "org.example.mail")}, "W"));
    loadAt(SettingsSection::apps);
    ASSERT_NE(item("shortcutGroupRow_Work"), nullptr);
    EXPECT_EQ(find(item("shortcutGroupRow_Work"), "shortcutGroupMembersLine")->property("text").toString(), "Mail");
    shoot("settings-group-rows");
    appsModel->openGroup(QString::fromStdString(store->settings().shortcutGroups.front().id.text()));
    settle();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deleteConfirmationTitle(), "Delete Work?");

    click(item("deleteGroupButton"));
    click(overlayItem("cancelDeleteGroup"));
    EXPECT_EQ(store->settings().shortcutGroups.size(), 1u);
    click(item("deleteGroupButton"));
    shoot("settings-group-delete");
    // The confirmation deletes: it is drawn in the destructive red, not as the blue default button.
    auto* confirm = overlayItem("confirmDeleteGroup");
    ASSERT_NE(confirm, nullptr);
    const QColor fill = colourAt(confirm, QPointF(6, confirm->height() / 2));
    EXPECT_GT(fill.red(), 170) << fill.name().toStdString();
    EXPECT_LT(fill.blue(), 90) << fill.name().toStdString();
    calls.clear();
    click(overlayItem("confirmDeleteGroup"));
    settle();
    EXPECT_TRUE(store->settings().shortcutGroups.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"clearPendingShortcutGroupSelection", "registerHotkeys"}));
    EXPECT_EQ(appsModel->pathLength(), 0);
}

TEST_F(ShortcutGroupEditorViewTest, AProfileSwitchClosesTheEditor) {
    if (!store) makeStore();
    store->shortcuts().saveShortcutGroup(group(1, "Work", {}));
    loadAt(SettingsSection::apps);
    appsModel->openGroup(QString::fromStdString(store->settings().shortcutGroups.front().id.text()));
    settle();
    ASSERT_NE(editor(), nullptr);
    const auto copy = store->profiles().duplicateProfile(store->activeProfileID());
    ASSERT_TRUE(copy && store->profiles().activateProfile(*copy));
    settle();
    EXPECT_EQ(appsModel->pathLength(), 0);
    EXPECT_EQ(appsModel->groupEditor(), nullptr);
}

TEST_F(ShortcutGroupEditorViewTest, AGroupRowRecordsAndClearsItsShortcutInPlace) {
    if (!store) makeStore();
    store->shortcuts().saveShortcutGroup(group(1, "Work", {}));
    loadAt(SettingsSection::apps);
    auto* row = item("shortcutGroupRow_Work");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(find(row, "shortcutGroupStatus")->property("text").toString(), "Add shortcut");
    const auto id = QString::fromStdString(store->settings().shortcutGroups.front().id.text());
    appsModel->recordGroupShortcut(id, 13, "W", 1);
    EXPECT_EQ(store->settings().shortcutGroups.front().shortcutLayer, HyperShortcutLayer::second);
    appsModel->clearGroupShortcut(id);
    EXPECT_EQ(store->settings().shortcutGroups.front().keyBinding, std::nullopt);
    EXPECT_EQ(store->settings().shortcutGroups.front().shortcutLayer, HyperShortcutLayer::base);
    appsModel->deleteGroup(id);
    EXPECT_TRUE(store->settings().shortcutGroups.empty());
}

// A group made and named with the keyboard alone: the name field keeps every key typed (each one
// is stored at once, and the field keeps the focus through the write), Escape on the delete
// confirmation gives the focus back to the Delete button, and Back leaves it on the new group's
// row, wholly in sight under the page's bar.
TEST_F(ShortcutGroupEditorViewTest, AGroupIsMadeNamedAndLeftWithTheKeyboardAlone) {
    loadAt(SettingsSection::apps);
    ASSERT_TRUE(activate());
    auto* create = item("createShortcutGroupRow");
    ASSERT_TRUE(focusByTab(create));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_NE(editor(), nullptr);
    auto* name = item("groupNameField");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasActiveFocus()) << "the new screen starts at its first control";
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Editors")) {
        QTest::keyClick(view.get(), key);
        settle();
        ASSERT_TRUE(name->hasActiveFocus()) << "typing '" << key << "' took the focus away";
    }
    EXPECT_EQ(store->settings().shortcutGroups.front().name, "Editors");
    EXPECT_EQ(name->property("text").toString(), "Editors");
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(store->settings().shortcutGroups.front().name, "Editor");

    auto* deleteButton = item("deleteGroupButton");
    ASSERT_TRUE(focusByTab(deleteButton));
    QTest::keyClick(view.get(), Qt::Key_Space);
    settle();
    auto* confirmation = popup(view->rootObject(), "deleteGroupConfirmation");
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(confirmation->property("visible").toBool());
    EXPECT_EQ(dialogName(confirmation), "Delete Editor?");
    QTest::keyClick(view.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(confirmation->property("visible").toBool());
    EXPECT_EQ(view->activeFocusItem(), deleteButton);
    EXPECT_EQ(store->settings().shortcutGroups.size(), 1u);

    expectBackOnWholeRow("Editor");
}

// Back from a new group's editor in a short window, below a list of groups taller than the window:
// the list scrolls to the new row, which takes the focus wholly in sight, between the page's bar
// and the window's bottom edge.
TEST_F(ShortcutGroupEditorViewTest, BackFromANewGroupBelowManyShowsItsRowWhole) {
    if (!store) makeStore();
    for (int number = 0; number < 8; ++number) {
        store->shortcuts().saveShortcutGroup(group(10 + number, "Group " + std::to_string(number), {}, std::nullopt, number));
    }
    loadAt(SettingsSection::apps, 420);
    ASSERT_TRUE(activate());
    ASSERT_TRUE(focusByTab(item("createShortcutGroupRow")));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Latest")) QTest::keyClick(view.get(), key);
    settle();
    expectBackOnWholeRow("Latest");
}

// In the app picker the arrow keys go from app to app, and the list scrolls to keep the focused
// one in sight; a chosen app hands the focus back to the picker's button.
TEST_F(ShortcutGroupEditorViewTest, TheAppPickerIsWalkedWithTheArrowKeys) {
    std::vector<InstalledAppSnapshot> apps;
    for (int number = 0; number < 24; ++number) {
        apps.push_back(app("App " + std::to_string(10 + number), "org.example.app" + std::to_string(number)));
    }
    catalog.setInstalledApps(apps);
    loadAt(SettingsSection::apps);
    ASSERT_TRUE(activate());
    click(item("createShortcutGroupRow"));
    auto* trigger = find(item("groupAppPicker"), "appPickerTrigger");
    ASSERT_TRUE(focusByTab(trigger));
    QTest::keyClick(view.get(), Qt::Key_Space);
    QObject* popover = item("groupAppPicker")->findChild<QObject*>("appPickerPopover");
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }));
    settle();
    auto* search = find(view->contentItem(), QStringLiteral("appPickerSearchField"));
    ASSERT_NE(search, nullptr);
    EXPECT_GE(contrastOf(search), 4.5) << "the search prompt reads well";
    const auto choice = [this](const char* name) { return find(view->contentItem(), QStringLiteral("appPickerChoice_") + QString::fromUtf8(name)); };
    ASSERT_TRUE(focusByTab(choice("App 10")));
    const std::vector<std::pair<Qt::Key, const char*>> steps{
        {Qt::Key_Right, "App 11"}, {Qt::Key_Down, "App 13"}, {Qt::Key_Left, "App 12"}, {Qt::Key_Up, "App 10"}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(view.get(), key);
        settle();
        EXPECT_EQ(view->activeFocusItem(), choice(expected)) << expected;
    }
    for (int press = 0; press < 11; ++press) {
        QTest::keyClick(view.get(), Qt::Key_Down);
        settle();
        ASSERT_TRUE(isInSight(view->activeFocusItem())) << describe(view->activeFocusItem()) << " is out of sight";
    }
    EXPECT_EQ(view->activeFocusItem(), choice("App 32"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(popover->property("visible").toBool());
    EXPECT_EQ(editor()->members().size(), 1);
    EXPECT_EQ(view->activeFocusItem(), trigger);
}

}  // namespace
}  // namespace torvane::shortcut_group_editor_view_tests
