#pragma once

#include <ostream>

#include "Settings/PhysicalShiftRequirement.hpp"

namespace torvane {

// What the Hyper key event tap tells the hot-key engine: the Hyper key went down (not an
// auto-repeat) or up, or the hold was abandoned (the tap was disabled by the system, stopped, or
// released and stopped for a recovery).
struct HyperKeyTriggerEvent {
    enum class Kind { down, up, cancelled };

    Kind kind = Kind::cancelled;
    // Seconds since system start, from the event's timestamp; 0 for `cancelled`.
    double timestamp = 0;
    // The tap's physical Shift snapshot at a `down`; the default for the other kinds.
    HyperKeyPhysicalShiftSnapshot physicalShifts{};

    static HyperKeyTriggerEvent down(double timestamp, HyperKeyPhysicalShiftSnapshot physicalShifts) {
        return {Kind::down, timestamp, physicalShifts};
    }
    static HyperKeyTriggerEvent up(double timestamp) { return {Kind::up, timestamp, {}}; }
    static HyperKeyTriggerEvent cancelled() { return {Kind::cancelled, 0, {}}; }

    bool operator==(const HyperKeyTriggerEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const HyperKeyTriggerEvent& event) {
    switch (event.kind) {
        case HyperKeyTriggerEvent::Kind::down:
            return stream << "down(" << event.timestamp << ", left " << event.physicalShifts.isLeftShiftDown << " right "
                          << event.physicalShifts.isRightShiftDown << " resolved " << event.physicalShifts.isResolved
                          << ")";
        case HyperKeyTriggerEvent::Kind::up:
            return stream << "up(" << event.timestamp << ")";
        case HyperKeyTriggerEvent::Kind::cancelled:
            return stream << "cancelled";
    }
    return stream;
}

}  // namespace torvane
