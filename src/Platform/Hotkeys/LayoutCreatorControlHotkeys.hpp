#pragma once

#include <cstdint>
#include <vector>

#include "OS/HotKeys.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// One Layout Creator control key: a key with exact hot-key modifiers, and the physical Shift it needs.
struct LayoutCreatorControlHotkey {
    std::uint32_t keyCode = 0;
    os::CarbonModifiers modifiers = 0;
    LayoutCreatorHotkeyAction action;
    PhysicalShiftRequirement physicalShiftRequirement = PhysicalShiftRequirement::any;

    bool operator==(const LayoutCreatorControlHotkey&) const = default;
};

// The Layout Creator control keys, bare keys: the arrows (and the Vim keys) move, "-" and "=" resize,
// "0" equalizes, Space shows the workspace, Return and keypad Enter place the focused window, Tab
// advances the screen, Delete, Forward Delete and Escape hide the editor, Command with Delete or
// Forward Delete deletes the workspace. With Shift as the action key the arrows, "=", "0", the two
// Deletes and Escape get a second row with Shift (needing the right Shift when the action key does);
// Shift+arrow combines, or moves when the engine tells Shift from the physical keys. A custom action
// key is a row of its own.
std::vector<LayoutCreatorControlHotkey> layoutCreatorControlHotkeys(const LayoutPlacementActionKey& actionKey,
                                                                    bool usesVimNavigationKeys);

}  // namespace torvane
