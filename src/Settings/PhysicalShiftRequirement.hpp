#pragma once

namespace torvane {

// The physical Shift state at the moment a shortcut fires.
struct HyperKeyPhysicalShiftSnapshot {
    bool isLeftShiftDown = false;
    bool isRightShiftDown = false;
    // Whether the two flags above could be determined.
    bool isResolved = false;

    bool operator==(const HyperKeyPhysicalShiftSnapshot&) const = default;
};

// Which physical Shift key must be down for a registered shortcut to fire.
enum class PhysicalShiftRequirement { any, leftOnly, rightOnly };

// `leftOnly` and `rightOnly` need a resolved snapshot with exactly that one Shift key down.
constexpr bool isMet(PhysicalShiftRequirement requirement, const HyperKeyPhysicalShiftSnapshot& snapshot) {
    switch (requirement) {
        case PhysicalShiftRequirement::any: return true;
        case PhysicalShiftRequirement::leftOnly:
            return snapshot.isResolved && snapshot.isLeftShiftDown && !snapshot.isRightShiftDown;
        case PhysicalShiftRequirement::rightOnly:
            return snapshot.isResolved && !snapshot.isLeftShiftDown && snapshot.isRightShiftDown;
    }
    return false;
}

}  // namespace torvane
