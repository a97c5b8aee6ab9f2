/*
 * Joins a modifier part, chosen by layer, to the key's display name.
 */
#include "Settings/ShortcutDisplayText.hpp"

namespace torvane {

std::string shortcutDisplayText(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer, const KeyBinding& keyBinding) {
    std::string text;
    if (layer == HyperShortcutLayer::base) {
        text = modifiers.symbols();
    } else {
        // Works on a copy: Command and Shift on the second layer give "⌘L⇧", not "⌘⇧L⇧".
        ShortcutModifierSet withoutShift = modifiers;
        withoutShift.shift = false;
        text = withoutShift.symbols() + "L\u21E7";
    }
    return text + KeyBinding::keyDisplayName(keyBinding.key);
}

}  // namespace torvane
