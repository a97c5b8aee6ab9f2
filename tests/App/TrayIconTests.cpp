#include "App/TrayIcon.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <memory>
#include <vector>

namespace torvane {
namespace {

TEST(MenuBarMenuTest, TheMenuOffersSettingsAndQuit) {
    EXPECT_EQ(makeMenuBarItems(),
              (std::vector<MenuBarItem>{
                  {.title = "Settings...", .symbol = "gearshape", .command = MenuBarCommand::showSettings},
                  MenuBarItem::divider(),
                  {.title = "Quit Torvane", .symbol = "power", .keyEquivalent = "Ctrl+Q", .command = MenuBarCommand::quit},
              }));
}

TEST(TrayIconTest, TheMenuIsDrawnFromItsItemsAndRunsTheirCommands) {
    std::vector<MenuBarCommand> commands;
    TrayIcon tray(makeMenuBarItems(), [&](MenuBarCommand command) { commands.push_back(command); }, true);
    // The offscreen platform has no system tray: the menu exists all the same.
    EXPECT_FALSE(tray.show());
    EXPECT_FALSE(tray.isVisible());

    const auto actions = tray.menu().actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Settings..."));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Quit Torvane"));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    actions[2]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(commands, (std::vector<MenuBarCommand>{MenuBarCommand::quit, MenuBarCommand::showSettings}));
}

TEST(TrayIconTest, ACommandMayReplaceTheItemsOfItsOwnMenu) {
    std::unique_ptr<TrayIcon> tray;
    int shown = 0;
    tray = std::make_unique<TrayIcon>(
        makeMenuBarItems(),
        [&](MenuBarCommand) {
            ++shown;
            tray->setItems({MenuBarItem{.title = "Settings...", .command = MenuBarCommand::showSettings}});
        },
        false);
    tray->menu().actions()[0]->trigger();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(tray->menu().actions().size(), 1);
    QCoreApplication::processEvents();
    tray->menu().actions()[0]->trigger();
    EXPECT_EQ(shown, 2);
}

TEST(TrayIconTest, DisabledItemsCannotBeChosenAndNewItemsReplaceTheMenu) {
    std::vector<MenuBarCommand> commands;
    TrayIcon tray(makeMenuBarItems(), [&](MenuBarCommand command) { commands.push_back(command); }, false);
    tray.setItems({MenuBarItem{.title = "Settings...", .isEnabled = false, .command = MenuBarCommand::showSettings}});
    const auto actions = tray.menu().actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_FALSE(actions[0]->isEnabled());
    actions[0]->trigger();
    EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace torvane
