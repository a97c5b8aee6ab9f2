#pragma once

#include <cstdint>

#include "OS/KeyEvents.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// How the modifiers of a key must meet a shortcut's chord.
enum class ShortcutModifierMatch {
    // Command, Control or Option beyond the chord are not looked at.
    allowingExtraModifiers,
    // The modifiers are the chord's, no more: as the system's hot key takes a chord.
    exact,
};

// Whether a key (code, event flags, physical Shift state) is this shortcut: the same key; every
// modifier of the chord held, and Shift only when the chord has it (the second layer has it); what
// else may be held is `match`'s. A second-layer shortcut also needs exactly the left Shift
// physically down, and known to be.
bool shortcutMatches(const GlobalShortcutBinding& shortcut, std::uint32_t keyCode, os::EventFlags flags,
                     const HyperKeyPhysicalShiftSnapshot& physicalShifts,
                     ShortcutModifierMatch match = ShortcutModifierMatch::allowingExtraModifiers);

}  // namespace torvane
