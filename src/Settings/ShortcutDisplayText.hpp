#pragma once

#include <string>

#include "Settings/KeyBinding.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// The text of a shortcut wherever one is shown: the modifier symbols, then the key's name. The
// second layer is Hyper with the left Shift key, so Shift shows once, as "L⇧", after the others.
std::string shortcutDisplayText(const ShortcutModifierSet& modifiers, HyperShortcutLayer layer, const KeyBinding& keyBinding);

}  // namespace torvane
