#pragma once

#include "OS/KeyEvents.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// Which physical Shift key is down, worked out from the keyboard events the Hyper key tap sees
// (never from its own synthetic ones). A keyboard's events say it in their device-level flags,
// which no posted event carries; the Shift flag alone may be the program's own Shift (when the
// Hyper set includes Shift) and says nothing about the keys then. Events without device-level
// flags are read from the Shift flag, which only says that some Shift is held: when Shift was
// already down before the tap could see which key went down, the snapshot stays unresolved until
// an event tells more.
struct HyperKeyPhysicalShiftTracker {
    HyperKeyPhysicalShiftSnapshot snapshot{false, false, true};

    // Both keys up; resolved unless Shift is known to be held.
    static HyperKeyPhysicalShiftSnapshot initialSnapshot(bool isShiftDown) { return {false, false, !isShiftDown}; }

    // Takes in one event, knowing whether the program's own synthetic Shift is down, and returns
    // the snapshot after it.
    const HyperKeyPhysicalShiftSnapshot& update(const os::KeyEvent& event, bool isOwnShiftDown);

    bool operator==(const HyperKeyPhysicalShiftTracker&) const = default;
};

}  // namespace torvane
