/*
 * Writes shortcuts in the style the struct holds, with `text` building on `prefix`, and both
 * name-style paths sharing one helper that joins the names of the flags that are on.
 */
#include "Settings/ShortcutNaming.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace torvane {

namespace {

std::string desktopNames(const ShortcutModifierSet& modifiers, std::string_view shiftName) {
    // The array order is the printed order, so moving a row changes every desktop-style text.
    const std::array<std::pair<bool, std::string_view>, 4> names{{
        {modifiers.control, "Ctrl"},
        {modifiers.option, "Alt"},
        {modifiers.command, "Super"},
        {modifiers.shift, shiftName},
    }};
    std::string text;
    for (const auto& [isOn, name] : names) {
        if (!isOn) continue;
        if (!text.empty()) text += '+';
        text += name;
    }
    return text;
}

}  // namespace

std::string ShortcutNaming::modifiers(const ShortcutModifierSet& modifiers) const {
    if (style == ShortcutNamingStyle::symbols) return modifiers.symbols();
    return desktopNames(modifiers, "Shift");
}

std::string ShortcutNaming::prefix(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer) const {
    const bool isSecondLayer = layer == HyperShortcutLayer::second;
    ShortcutModifierSet shown = modifiers;
    // The second layer turns Shift on even when the chord lacks it: Control and Option give
    // "Ctrl+Alt+Left Shift+". The symbols branch turns it off again and gives "⌃⌥L⇧".
    shown.shift = modifiers.shift || isSecondLayer;
    if (style == ShortcutNamingStyle::symbols) {
        if (!isSecondLayer) return modifiers.symbols();
        shown.shift = false;
        return shown.symbols() + "L\u21E7";
    }
    const std::string names = desktopNames(shown, isSecondLayer ? "Left Shift" : "Shift");
    // The trailing "+" is added only after a name, so a bare key never starts with one.
    return names.empty() ? names : names + "+";
}

std::string ShortcutNaming::text(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer, const KeyBinding& keyBinding) const {
    return prefix(modifiers, layer) + KeyBinding::keyDisplayName(keyBinding.key);
}

}  // namespace torvane
