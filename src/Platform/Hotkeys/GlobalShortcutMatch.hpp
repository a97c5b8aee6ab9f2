#pragma once

#include <cstdint>

#include "OS/KeyEvents.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// Whether a key (code, event flags, physical Shift state) is this shortcut: the same key; every
// modifier of the chord held, and Shift only when the chord has it (the second layer has it);
// Command, Control or Option beyond the chord are not looked at. A second-layer shortcut also
// needs exactly the left Shift physically down, and known to be.
bool shortcutMatches(const GlobalShortcutBinding& shortcut, std::uint32_t keyCode, os::EventFlags flags,
                     const HyperKeyPhysicalShiftSnapshot& physicalShifts);

}  // namespace torvane
