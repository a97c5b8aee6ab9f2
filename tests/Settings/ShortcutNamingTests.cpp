/*
 * Checks how ShortcutNaming writes a shortcut in two styles: symbols, which a default-constructed
 * object uses, and desktop names joined by plus signs. Each case feeds the same modifiers, layer
 * and key to both, so the styles are held to the same rules for layers and letter case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings/ShortcutNaming.hpp"

namespace torvane::shortcut_naming_tests {
namespace {

using Layer = HyperShortcutLayer;

constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
constexpr ShortcutModifierSet hyperWithShift{.command = true, .control = true, .option = true, .shift = true};

struct NamingCase {
    std::string label;
    ShortcutModifierSet modifiers;
    Layer layer;
    KeyBinding key;
    std::string symbols;
    std::string desktopNames;
};

TEST(ShortcutNamingTest, WritesEveryShortcutInTheChosenStyle) {
    // The second layer writes a left Shift whether or not the modifiers include Shift, and never a
    // second one beside it. Letters are shown in upper case, so "k" becomes K. The two styles also
    // order modifiers differently: Command comes first as a symbol but follows Ctrl and Alt as
    // Super.
    const std::vector<NamingCase> cases{
        {"hyper chord", hyper, Layer::base, {49, "Space"}, "⌘⌃⌥Space", "Ctrl+Alt+Super+Space"},
        {"hyper with Shift", hyperWithShift, Layer::base, {0, "A"}, "⌘⌃⌥⇧A", "Ctrl+Alt+Super+Shift+A"},
        {"second layer", hyperWithShift, Layer::second, {0, "A"}, "⌘⌃⌥L⇧A", "Ctrl+Alt+Super+Left Shift+A"},
        {"second layer without Shift", hyper, Layer::second, {40, "k"}, "⌘⌃⌥L⇧K", "Ctrl+Alt+Super+Left Shift+K"},
        {"one modifier", {.option = true}, Layer::base, {41, "Ö"}, "⌥Ö", "Alt+Ö"},
        {"Command and Shift", {.command = true, .shift = true}, Layer::base, {0, "A"}, "⌘⇧A", "Super+Shift+A"},
        {"no modifiers", {}, Layer::base, {49, "Space"}, "Space", "Space"},
    };
    const ShortcutNaming symbols;
    const ShortcutNaming names{ShortcutNamingStyle::desktopNames};
    for (const auto& c : cases) {
        EXPECT_EQ(symbols.text(c.modifiers, c.layer, c.key), c.symbols) << c.label;
        EXPECT_EQ(names.text(c.modifiers, c.layer, c.key), c.desktopNames) << c.label;
    }
}

TEST(ShortcutNamingTest, ModifierOnlyShortcutsShowTheirModifiersAlone) {
    const ShortcutNaming symbols;
    const ShortcutNaming names{ShortcutNamingStyle::desktopNames};
    EXPECT_EQ(symbols.modifiers(hyper), "⌘⌃⌥");
    EXPECT_EQ(names.modifiers(hyper), "Ctrl+Alt+Super");
    EXPECT_EQ(names.modifiers(hyperWithShift), "Ctrl+Alt+Super+Shift");
    EXPECT_EQ(names.modifiers({.control = true}), "Ctrl");
    EXPECT_EQ(names.modifiers({}), "");
    // A prefix is meant to be followed by a key, so a separator left over here would turn "Space"
    // into "+Space".
    EXPECT_EQ(names.prefix({}, Layer::base), "") << "no separator without modifiers";
}

}  // namespace
}  // namespace torvane::shortcut_naming_tests
