#pragma once

#include <optional>
#include <string>

#include "Settings/KeyBinding.hpp"

namespace torvane {

// The layout action key as a running Quick Layout or Layout Creator uses it: held with an arrow
// key it grows or combines the selection instead of moving it.
struct LayoutPlacementActionKey {
    // A key of its own instead of Shift.
    std::optional<KeyBinding> customKey;
    // The hot-key engine tells Shift from the physical key state rather than from event flags.
    bool usesPhysicalShiftDetection = false;
    // Only the right Shift key acts as the action key.
    bool requiresRightShift = false;

    bool operator==(const LayoutPlacementActionKey&) const = default;

    // The key's label in the overlay: the custom key's name, else "Right Shift" or "Shift".
    std::string displayName() const;
    // The label for the key held with the arrow keys, e.g. "Shift Arrows".
    std::string arrowsDisplayName() const;
};

// Whether the hot-key engine tracks the key's state itself (a custom key, physical Shift detection
// or the right Shift) rather than reading it from Shift rows of the control tables.
inline bool tracksActionKeyState(const LayoutPlacementActionKey& actionKey) {
    return actionKey.customKey || actionKey.usesPhysicalShiftDetection || actionKey.requiresRightShift;
}

}  // namespace torvane
