#pragma once

#include <cstdint>
#include <vector>

#include "Settings/SettingsEnumerations.hpp"
#include "Settings/ShortcutConflict.hpp"
#include "Settings/ShortcutTopology.hpp"

namespace torvane {

struct AppSettings;

// Every key code and layer that more than one owner of the settings' topology claims (temporary
// shortcuts never take part), ordered by key code and then by layer, "base" before "second".
std::vector<ShortcutConflict> shortcutConflicts(const AppSettings& settings);
// The same for a topology already built; `modifiers` is the profile's app shortcut chord.
std::vector<ShortcutConflict> shortcutConflicts(const ShortcutTopology& topology, const ShortcutModifierSet& modifiers);

// Whether a layout control or the custom layout action key holds the key code on the layer. An
// unusable second layer does not make a key reserved.
bool isReservedShortcut(const AppSettings& settings, std::uint32_t keyCode, HyperShortcutLayer layer);

}  // namespace torvane
