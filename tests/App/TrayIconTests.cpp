/*
 * Tests the tray menu in two steps. The first is the building of item lists from plain state,
 * compared mostly by their titles and commands, with no widgets involved. The second is the tray
 * icon, which turns such a list into Qt actions and hands the command of a chosen one to a
 * callback. Those tests trigger actions and emit aboutToShow() themselves, so no menu has to
 * appear on a screen.
 */
#include "App/TrayIcon.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "App/ShortcutReplayMenu.hpp"

namespace torvane::tray_icon_tests {
namespace {

// Dividers become "---", so one comparison covers the order of the items and their grouping.
// Submenus are not entered; their items have to be passed in separately.
std::vector<std::string> titles(const std::vector<MenuBarItem>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(item.kind == MenuBarItem::Kind::divider ? "---" : item.title);
    return result;
}

// Gives the first match on this level, or null. The pointer leads into the list passed in, so it
// is good only as long as that list lives.
const MenuBarItem* itemTitled(const std::vector<MenuBarItem>& items, const std::string& title) {
    for (const auto& item : items) {
        if (item.title == title) return &item;
    }
    return nullptr;
}

// The two texts left empty play no part in what these tests compare.
AppHealthIssue issue(AppHealthIssueID id, std::string title, std::string image, AppHealthRepair repair) {
    return AppHealthIssue{std::move(id), std::move(title), "", std::move(image), repair, ""};
}

// A single issue appears under its own title, while several are folded into one entry with their
// count. An issue that only the Hyper key retry would mend gets no entry of its own when the
// built-in key is in use, because the reset item does that work.
TEST(MenuBarMenuTest, TheMenuFollowsIssuesHyperKeyAndReplay) {
    const auto accessibility =
        issue(AppHealthIssueID::accessibility(), "Accessibility Needed", "hand.raised.fill", AppHealthRepair::openAccessibilitySettings);
    const auto hyperKey = issue(AppHealthIssueID::hyperKey(), "Built-in Hyper Key Is Unavailable",
                                "exclamationmark.triangle.fill", AppHealthRepair::retryHyperKey);
    const auto layout = issue(AppHealthIssueID::shortcutRegistration(ShortcutRegistrationOwner::tidyUp()), "Tidy Up: X could not be registered",
                              "exclamationmark.triangle.fill", AppHealthRepair::reviewLayoutShortcuts);
    // Each case names only the state it changes; everything else keeps its default, so a divider
    // in the expected titles appears only along with the group it sets apart.
    const struct {
        const char* name;
        MenuBarState state;
        std::vector<std::string> titles;
    } cases[] = {
        {"nothing on", {}, {"Settings...", "Profile", "Check for Updates...", "---", "Quit Torvane"}},
        {"one Accessibility issue",
         {.issues = {accessibility}},
         {"Settings...", "Profile", "Check for Updates...", "---", "Accessibility Needed\u2026", "---", "Quit Torvane"}},
        {"the Hyper key retry is the reset item",
         {.issues = {hyperKey}, .usesInternalHyperKey = true},
         {"Settings...", "Profile", "Check for Updates...", "---", "Reset Hyper Key", "---", "Quit Torvane"}},
        {"three issues",
         {.issues = {hyperKey, accessibility, layout}},
         {"Settings...", "Profile", "Check for Updates...", "---", "3 Issues Need Attention\u2026", "---", "Quit Torvane"}},
        {"a recovery runs, replay on",
         {.usesInternalHyperKey = true, .isRecoveringHyperKey = true, .isShortcutReplayEnabled = true},
         {"Settings...", "Profile", "Check for Updates...", "---", "Resetting Hyper Key...", "---", "Play a Shortcut Replay",
          "---", "Quit Torvane"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto items = makeMenuBarItems(testCase.state);
        EXPECT_EQ(titles(items), testCase.titles);
        // Items 1 and 7 never change; updates follow the updater's readiness.
        EXPECT_EQ(items.front().command, MenuBarCommand::showSettings());
        EXPECT_EQ(items.back().keyEquivalent, "Ctrl+Q");
        // Disabled in every case, because none of them sets `canCheckForUpdates`.
        EXPECT_FALSE(itemTitled(items, "Check for Updates...")->isEnabled);
    }

    // A lone issue lends the entry its symbol and its repair, so choosing it goes straight to the
    // mending.
    const auto single = makeMenuBarItems({.issues = {accessibility}});
    const auto* repair = itemTitled(single, "Accessibility Needed\u2026");
    EXPECT_EQ(repair->symbol, "hand.raised.fill");
    EXPECT_EQ(repair->command, MenuBarCommand::performRepair(AppHealthRepair::openAccessibilitySettings));
    const auto several = makeMenuBarItems({.issues = {hyperKey, accessibility, layout}});
    // With several issues there is no single repair to run, so the entry opens the settings
    // instead.
    EXPECT_EQ(itemTitled(several, "3 Issues Need Attention\u2026")->command, MenuBarCommand::showSettings());
    const auto recovering = makeMenuBarItems({.usesInternalHyperKey = true, .isRecoveringHyperKey = true});
    // While a recovery runs the entry stays in place but cannot be chosen, so a second one cannot
    // be started from it.
    EXPECT_FALSE(itemTitled(recovering, "Resetting Hyper Key...")->isEnabled);
    // The reset item needs no issue: using the built-in Hyper key is enough to show it.
    const auto reset = makeMenuBarItems({.usesInternalHyperKey = true});
    EXPECT_TRUE(itemTitled(reset, "Reset Hyper Key")->isEnabled);
    EXPECT_EQ(itemTitled(reset, "Reset Hyper Key")->toolTip,
              "Release stuck modifiers from Torvane and restore the built-in Hyper key.");
    // The list is a temporary that lives to the end of the full expression, so the pointer into it
    // may be used here but not kept.
    EXPECT_TRUE(itemTitled(makeMenuBarItems({.canCheckForUpdates = true}), "Check for Updates...")->isEnabled);
}

// Names may have up to 30 characters. The one with 40 is cut to its first 27 plus three dots,
// which makes 30 again, and the one with exactly 30 stays whole.
TEST(MenuBarMenuTest, TheProfileSubmenuMarksTheActiveProfileAndShortensLongNames) {
    const std::string forty(40, 'n');
    const std::string thirty(30, 't');
    const auto items = makeMenuBarItems({.profiles = {{.id = "a", .name = forty, .isActive = true}, {.id = "b", .name = thirty}}});
    const auto* profiles = itemTitled(items, "Profile");
    ASSERT_TRUE(profiles);
    EXPECT_EQ(profiles->kind, MenuBarItem::Kind::submenu);
    EXPECT_EQ(profiles->symbol, "person.crop.square");
    EXPECT_EQ(titles(profiles->items), (std::vector<std::string>{std::string(27, 'n') + "...", thirty, "---", "Manage Profiles..."}));
    EXPECT_EQ(profiles->items[0].checked, true);
    EXPECT_EQ(profiles->items[1].checked, false);
    // No value means that the item has no check mark at all, unlike false, which is a profile that
    // could be active but is not. Index 3 is "Manage Profiles...", after two profiles and the
    // divider.
    EXPECT_EQ(profiles->items[3].checked, std::nullopt);
    EXPECT_EQ(profiles->items[1].command, MenuBarCommand::activateProfile("b"));
    EXPECT_EQ(profiles->items[3].command, MenuBarCommand::showSettings());
    // Characters, not bytes: 31 accented letters are shortened, 30 are not.
    std::string accented;
    // Each of these letters takes two bytes in UTF-8, so the name has 31 characters in 62 bytes.
    for (int index = 0; index < 31; ++index) accented += "\u00E9";
    std::string shortened;
    for (int index = 0; index < 27; ++index) shortened += "\u00E9";
    EXPECT_EQ(menuDisplayName(accented), shortened + "...");
    // Dropping two bytes removes exactly one letter. The 30 left take 60 bytes, so a limit counted
    // in bytes would have shortened them.
    EXPECT_EQ(menuDisplayName(accented.substr(2)), accented.substr(2));
}

// Filtering and building are separate steps: shortcutReplayMenuFiles() drops the files that failed
// validation, and makeShortcutReplayMenu() makes the items from what is left and from whether a
// replay is running.
TEST(ShortcutReplayMenuTest, ValidFilesArePlayableUntilAReplayRuns) {
    const std::vector<ShortcutReplayFile> files = {
        {.url = "/replays/a-first.tvreplay",
         .scenario = ShortcutReplayScenario{.name = "Switch apps"},
         .validation = ShortcutReplayFileValidation::valid(1)},
        {.url = "/replays/b-broken.tvreplay", .validation = ShortcutReplayFileValidation::invalid("Line 3 is not a key.")},
        {.url = "/replays/c-unnamed.json", .validation = ShortcutReplayFileValidation::valid(1)},
        {.url = "/replays/d-long.tvreplay",
         .scenario = ShortcutReplayScenario{.name = std::string(40, 'r')},
         .validation = ShortcutReplayFileValidation::valid(1)},
    };
    const auto playable = shortcutReplayMenuFiles(files);
    EXPECT_EQ(playable.size(), 3u) << "the invalid file is not listed";
    const auto idle = makeShortcutReplayMenu(playable, false);
    EXPECT_EQ(idle.title, "Play a Shortcut Replay");
    EXPECT_EQ(idle.symbol, "play.rectangle");
    // Showing the submenu carries a command of its own, so the files are read again whenever the
    // user opens it.
    EXPECT_EQ(idle.commandWhenShown, MenuBarCommand::of(MenuBarCommandKind::reloadReplays));
    // A file without a scenario is listed by its file name without folder and extension, so
    // "/replays/c-unnamed.json" becomes "c-unnamed". Long scenario names are shortened in the same
    // way as profile names.
    EXPECT_EQ(titles(idle.items), (std::vector<std::string>{"Switch apps", "c-unnamed", std::string(27, 'r') + "...", "---",
                                                            "Reload Replays", "Open Replay Folder"}));
    EXPECT_TRUE(idle.items[0].isEnabled);
    EXPECT_EQ(idle.items[0].command, MenuBarCommand::playReplay("/replays/a-first.tvreplay"));

    // During a replay the files stay listed but disabled, and "Stop Replay" is added at the end.
    const auto playing = makeShortcutReplayMenu(playable, true);
    EXPECT_FALSE(playing.items[0].isEnabled);
    EXPECT_EQ(titles(playing.items).back(), "Stop Replay");
    EXPECT_EQ(playing.items.back().symbol, "stop.fill");

    // The only file is invalid, so nothing is left after the filter. A disabled line takes the
    // place of the files, and the folder can still be opened and read again.
    const auto empty = makeShortcutReplayMenu(shortcutReplayMenuFiles({files[1]}), false);
    EXPECT_EQ(titles(empty.items), (std::vector<std::string>{"No valid replays", "---", "Reload Replays", "Open Replay Folder"}));
    EXPECT_FALSE(empty.items[0].isEnabled);
}

// Builds the menu from real state and then checks each kind of item as Qt holds it: plain,
// disabled, separator, submenu and checkable. After that it triggers some of them and compares the
// commands received.
TEST(TrayIconTest, TheMenuIsDrawnFromItsItemsWithSubmenusAndRunsTheirCommands) {
    std::vector<MenuBarCommand> commands;
    MenuBarState state{.profiles = {{.id = "work", .name = "Work", .isActive = true}, {.id = "home", .name = "Home"}},
                       .isShortcutReplayEnabled = true};
    TrayIcon tray(makeMenuBarItems(state), [&](const MenuBarCommand& command) { commands.push_back(command); }, true);
    // The offscreen platform has no system tray: the menu exists all the same.
    EXPECT_FALSE(tray.show());
    EXPECT_FALSE(tray.isVisible());

    const auto actions = tray.menu().actions();
    // Settings, Profile, Check for Updates, a separator, the replay submenu, a separator and Quit.
    // The indexes used below rely on this order.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Settings..."));
    ASSERT_TRUE(actions[1]->menu());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Profile"));
    // The active profile is checked by the menu itself, whatever icons the desktop's theme holds.
    const auto profiles = actions[1]->menu()->actions();
    EXPECT_EQ(profiles[0]->text(), QStringLiteral("Work"));
    EXPECT_TRUE(profiles[0]->isCheckable());
    EXPECT_TRUE(profiles[0]->isChecked());
    EXPECT_TRUE(profiles[1]->isCheckable());
    EXPECT_FALSE(profiles[1]->isChecked());
    // Index 3, because the separator after the two profiles counts as an action too.
    EXPECT_FALSE(profiles[3]->isCheckable());  // Manage Profiles...
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[3]->isSeparator());
    QMenu* replay = actions[4]->menu();
    ASSERT_TRUE(replay);
    EXPECT_EQ(actions[6]->text(), QStringLiteral("Quit Torvane"));
    EXPECT_EQ(actions[6]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    // Qt switches a checkable action over when it is triggered, which would uncheck the active
    // profile, so the menu has to put the mark back.
    profiles[0]->trigger();
    // Choosing the active profile again leaves it checked.
    EXPECT_TRUE(profiles[0]->isChecked());
    // Emitted by hand, as the submenu is never really opened; this is what sends its reload
    // command.
    Q_EMIT replay->aboutToShow();
    actions[6]->trigger();
    // The comparison covers the order too, and shows that each step sent exactly one command.
    EXPECT_EQ(commands, (std::vector<MenuBarCommand>{MenuBarCommand::activateProfile("work"),
                                                     MenuBarCommand::of(MenuBarCommandKind::reloadReplays),
                                                     MenuBarCommand::quit()}));

    int opened = 0;
    // Set only now, so the submenu's signal above is not counted; the one that follows comes from
    // the top menu.
    tray.setMenuWillOpen([&] { ++opened; });
    Q_EMIT tray.menu().aboutToShow();
    EXPECT_EQ(opened, 1);
    tray.setNeedsAttention(true, "Torvane, needs attention");
    EXPECT_TRUE(tray.needsAttention());
    EXPECT_EQ(tray.menu().accessibleName(), QStringLiteral("Torvane, needs attention"));
}

// The callback replaces the items while the action that called it is still handling its trigger.
// The tray therefore must not destroy that action on the spot, or control would return into a
// deleted object.
TEST(TrayIconTest, ACommandMayReplaceTheItemsOfItsOwnMenu) {
    // Declared before the icon is made because the callback refers to it. The callback may run
    // only after the assignment, as the pointer is null during construction.
    std::unique_ptr<TrayIcon> tray;
    int shown = 0;
    tray = std::make_unique<TrayIcon>(
        makeMenuBarItems({}),
        [&](const MenuBarCommand&) {
            ++shown;
            tray->setItems({MenuBarItem{.title = "Settings...", .command = MenuBarCommand::showSettings()}});
        },
        false);
    tray->menu().actions()[0]->trigger();
    EXPECT_EQ(shown, 1);
    // The new list is in place as soon as the trigger returns, before any events are served.
    ASSERT_EQ(tray->menu().actions().size(), 1);
    QCoreApplication::processEvents();
    // The action is fetched again, since the first one belonged to the replaced list. That the
    // callback runs a second time shows that the new items are connected as well.
    tray->menu().actions()[0]->trigger();
    EXPECT_EQ(shown, 2);
}

// The item does carry a command, so the empty list at the end is due to its being disabled: Qt
// ignores trigger() on a disabled action.
TEST(TrayIconTest, DisabledItemsCannotBeChosen) {
    std::vector<MenuBarCommand> commands;
    TrayIcon tray(makeMenuBarItems({}), [&](const MenuBarCommand& command) { commands.push_back(command); }, false);
    tray.setItems({MenuBarItem{.title = "Settings...", .isEnabled = false, .command = MenuBarCommand::showSettings()}});
    const auto actions = tray.menu().actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_FALSE(actions[0]->isEnabled());
    actions[0]->trigger();
    EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace torvane::tray_icon_tests
