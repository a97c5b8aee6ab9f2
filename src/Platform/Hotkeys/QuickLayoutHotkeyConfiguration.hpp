#pragma once

#include <vector>

#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// Which Quick Layout control keys the hot-key engine registers. The keys stay registered whenever
// layouts are on and the Layout Creator is not the visible overlay, before Quick Layout shows too,
// because Quick Layout opens while Hyper is held and its keys are Hyper chords.
struct QuickLayoutHotkeyConfiguration {
    bool isEnabled = false;
    // The app-shortcut modifiers (Hyper).
    ShortcutModifierSet modifiers;
    LayoutPlacementActionKey actionKey;
    // H, J, K and L also move.
    bool usesVimNavigationKeys = false;
    // Keys that give the target a temporary shortcut.
    std::vector<KeyBinding> transientShortcutKeys;

    bool operator==(const QuickLayoutHotkeyConfiguration&) const = default;
};

}  // namespace torvane
