#pragma once

#include <array>
#include <vector>

#include "OS/KeyEvents.hpp"
#include "Settings/ShortcutModifierSet.hpp"

namespace torvane {

// One of the modifier keys the Hyper key holds down on the user's behalf.
struct SyntheticModifier {
    os::KeyCode keyCode = 0;
    os::EventFlags flag = 0;
    bool (*isEnabled)(const ShortcutModifierSet&) = nullptr;
};

// The synthetic modifiers in the order they are pressed (and, reversed, released): left Command,
// left Option, left Shift, left Control.
const std::array<SyntheticModifier, 4>& syntheticModifiers();

// The rows of `syntheticModifiers()` that `modifiers` turns on, in table order.
std::vector<SyntheticModifier> enabledSyntheticModifiers(const ShortcutModifierSet& modifiers);

// The event flags of the set's synthetic modifiers: Command, Option and Control give 0x1C0000.
os::EventFlags hyperFlags(const ShortcutModifierSet& modifiers);

// The set the Hyper key uses for a profile's app shortcut modifiers: the set itself, or Command,
// Control and Option when it has none of the three.
ShortcutModifierSet effectiveHyperModifierSet(const ShortcutModifierSet& modifiers);

// One synthetic modifier key event: a flags change of `keyCode` carrying `flags`.
struct HyperKeySyntheticModifierEvent {
    os::KeyCode keyCode = 0;
    bool isDown = false;
    os::EventFlags flags = 0;

    bool operator==(const HyperKeySyntheticModifierEvent&) const = default;
};

// What pressing the set posts: each key down in table order, the flags growing with each.
std::vector<HyperKeySyntheticModifierEvent> hyperPressSequence(const ShortcutModifierSet& modifiers);
// What releasing it posts: each key up in reverse order, the flags shrinking to 0.
std::vector<HyperKeySyntheticModifierEvent> hyperReleaseSequence(const ShortcutModifierSet& modifiers);

}  // namespace torvane
