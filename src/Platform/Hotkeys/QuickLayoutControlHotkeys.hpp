#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "OS/HotKeys.hpp"
#include "OS/KeyCodes.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"
#include "Settings/KeyBinding.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// One Quick Layout control key: a key with exact hot-key modifiers, and the physical Shift it needs.
struct QuickLayoutControlHotkey {
    std::uint32_t keyCode = 0;
    os::CarbonModifiers modifiers = 0;
    QuickLayoutControl control;
    PhysicalShiftRequirement physicalShiftRequirement = PhysicalShiftRequirement::any;

    bool operator==(const QuickLayoutControlHotkey&) const = default;
};

// The Quick Layout control keys, each a Hyper chord: the arrows (and the Vim keys) move, "-" and "="
// resize, "0" centres, Tab advances the screen, keypad Enter tidies up, Delete, Forward Delete and
// Escape cancel, each transient shortcut key assigns a temporary shortcut. With Shift as the action
// key (and Hyper without Shift) most keys get a second row with Shift added, which grows instead of
// moving; it needs the right Shift when the action key does. A custom action key is a row of its own.
std::vector<QuickLayoutControlHotkey> quickLayoutControlHotkeys(const ShortcutModifierSet& modifiers,
                                                                const LayoutPlacementActionKey& actionKey,
                                                                bool usesVimNavigationKeys,
                                                                const std::vector<KeyBinding>& transientShortcutKeys);

// The keys of the Quick Layout table for Hyper with neither custom action key, Vim keys nor
// transient keys, plus Space and Return: keys the modifier-only tap never counts.
bool isQuickLayoutControlKeyCode(os::KeyCode keyCode);

// H, J, K and L when on, else none.
std::set<os::KeyCode> vimNavigationKeyCodes(bool isEnabled);

// A key that moves the selection, and where to.
struct DirectionKey {
    os::KeyCode keyCode;
    LayoutPlacementDirection direction;
};

// The Vim navigation keys in the order H, J, K, L.
inline constexpr DirectionKey vimNavigationKeyPairs[] = {
    {os::vk::h, LayoutPlacementDirection::left},
    {os::vk::j, LayoutPlacementDirection::down},
    {os::vk::k, LayoutPlacementDirection::up},
    {os::vk::l, LayoutPlacementDirection::right},
};

// The arrow keys in table order: left, right, up, down.
inline constexpr DirectionKey arrowKeyPairs[] = {
    {os::vk::leftArrow, LayoutPlacementDirection::left},
    {os::vk::rightArrow, LayoutPlacementDirection::right},
    {os::vk::upArrow, LayoutPlacementDirection::up},
    {os::vk::downArrow, LayoutPlacementDirection::down},
};

}  // namespace torvane
