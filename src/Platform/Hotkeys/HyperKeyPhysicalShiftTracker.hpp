#pragma once

#include "OS/KeyEvents.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// Which physical Shift key is down, worked out from the keyboard events the Hyper key tap sees
// (never from its own synthetic ones). The event flags only say that some Shift is held, so when
// Shift was already down before the tap could see which key went down, the snapshot stays
// unresolved until an event arrives without the Shift flag.
struct HyperKeyPhysicalShiftTracker {
    HyperKeyPhysicalShiftSnapshot snapshot{false, false, true};

    // Both keys up; resolved unless Shift is known to be held.
    static HyperKeyPhysicalShiftSnapshot initialSnapshot(bool isShiftDown) { return {false, false, !isShiftDown}; }

    // Takes in one event and returns the snapshot after it.
    const HyperKeyPhysicalShiftSnapshot& update(const os::KeyEvent& event);

    bool operator==(const HyperKeyPhysicalShiftTracker&) const = default;
};

}  // namespace torvane
