#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvane {

// What choosing a menu item does.
enum class MenuBarCommand {
    showSettings,  // the settings window at the General page
    quit,          // ends the program, which stops every service once
};

// One entry of the tray menu, as plain values: the Qt menu is drawn from a list of these.
struct MenuBarItem {
    enum class Kind { action, divider };

    Kind kind = Kind::action;
    std::string title{};
    // The symbol's name as the system names it ("gearshape", "power").
    std::string symbol{};
    // The key that chooses it while the menu is open, as written in menus ("Ctrl+Q").
    std::optional<std::string> keyEquivalent{};
    bool isEnabled = true;
    std::optional<MenuBarCommand> command{};

    bool operator==(const MenuBarItem&) const = default;

    static MenuBarItem divider() { return MenuBarItem{.kind = Kind::divider}; }
};

// The tray menu, top to bottom: "Settings...", a divider and "Quit Torvane".
std::vector<MenuBarItem> makeMenuBarItems();

}  // namespace torvane
