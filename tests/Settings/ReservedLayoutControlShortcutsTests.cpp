/*
 * Checks the list of reserved control-key shortcuts for each combination of its two flags: the
 * first turns the whole list on, the second adds the Vim keys to it.
 */
#include <gtest/gtest.h>

#include "Settings/ReservedLayoutControlShortcuts.hpp"

namespace torvane::reserved_layout_control_shortcuts_tests {
namespace {

TEST(ReservedLayoutControlShortcutsTests, ListsTheControlKeysWhileLayoutsAreOn) {
    const std::vector<ReservedLayoutControlShortcut> controls{
        {{49, "Space"}, "Workspace"}, {{36, "Return"}, "Tidy Up"}, {{29, "0"}, "Center"}, {{27, "-"}, "Resize"}, {{24, "="}, "Resize"},
    };
    std::vector<ReservedLayoutControlShortcut> withVim = controls;
    // Vectors compare element by element, so these must come after the fixed keys, in this order.
    for (auto [code, key] : {std::pair{4u, "H"}, {38u, "J"}, {40u, "K"}, {37u, "L"}}) withVim.push_back({{code, key}, "Vim navigation"});

    EXPECT_EQ(reservedLayoutControlShortcuts(true, false), controls);
    EXPECT_EQ(reservedLayoutControlShortcuts(true, true), withVim);
    EXPECT_TRUE(reservedLayoutControlShortcuts(false, false).empty());
    EXPECT_TRUE(reservedLayoutControlShortcuts(false, true).empty());
}

}  // namespace
}  // namespace torvane::reserved_layout_control_shortcuts_tests
