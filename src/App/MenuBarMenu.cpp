#include "App/MenuBarMenu.hpp"

namespace torvane {

std::vector<MenuBarItem> makeMenuBarItems() {
    return {
        MenuBarItem{.title = "Settings...", .symbol = "gearshape", .command = MenuBarCommand::showSettings},
        MenuBarItem::divider(),
        MenuBarItem{.title = "Quit Torvane", .symbol = "power", .keyEquivalent = "Ctrl+Q", .command = MenuBarCommand::quit},
    };
}

}  // namespace torvane
