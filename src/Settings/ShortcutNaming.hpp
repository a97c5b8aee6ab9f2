#pragma once

#include <string>

#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// How the user reads a shortcut: with the modifier symbols of the settings' own keyboard ("⌘⌃⌥K"),
// or with the names a Linux desktop prints ("Ctrl+Alt+Super+K"; Command is Super and Option is
// Alt there, as the X11 key table maps them).
enum class ShortcutNamingStyle { symbols, desktopNames };

// The one table through which every shown or logged shortcut is written. The desktop backend
// chooses it and the container hands it to whatever shows or logs a shortcut.
//
// Symbols are "⌘⌃⌥K" (Command, Control, Option, Shift, the second layer as "L⇧" after them);
// desktop names come in the order Ctrl, Alt, Super, Shift ("Ctrl+Alt+Super+Space", the second layer
// as "Left Shift", a modifier-only shortcut without the trailing "+"). The simulated desktop uses
// symbols, so the tests keep the settings' own texts; X11 uses names. `AppContainer::shortcutNaming`
// hands it to the hot-key engine's environment (its log lines and registration failures), the
// command router's services, the Apps page's services, the General page's model and the settings
// window's `ShortcutKeyboard`; nothing reads it from anywhere else.
struct ShortcutNaming {
    ShortcutNamingStyle style = ShortcutNamingStyle::symbols;

    bool operator==(const ShortcutNaming&) const = default;

    // The modifiers alone, as a modifier-only shortcut shows: "⌘⌃⌥" or "Ctrl+Alt+Super"; symbols
    // in the order Command, Control, Option, Shift, names in the order Ctrl, Alt, Super, Shift.
    std::string modifiers(const ShortcutModifierSet& modifiers) const;
    // What stands before the key. The second layer is Hyper with the left Shift key, so Shift shows
    // once, after the others: "⌘⌃⌥L⇧" or "Ctrl+Alt+Super+Left Shift+". Empty without modifiers.
    std::string prefix(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer) const;
    // The prefix, then the key's name: "Ctrl+Alt+Super+Space".
    std::string text(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer, const KeyBinding& keyBinding) const;
};

}  // namespace torvane
