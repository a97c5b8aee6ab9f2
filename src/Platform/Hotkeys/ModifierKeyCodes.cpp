/*
 * Lists the ordinary key codes and polls them to tell whether one is held down.
 */
#include "Platform/Hotkeys/ModifierKeyCodes.hpp"

#include <algorithm>
#include <vector>

namespace torvane {

std::span<const os::KeyCode> nonModifierKeyCodes() {
    // Built on the first call and kept until the program ends, which the returned span depends on
    // because it owns no elements.
    static const std::vector<os::KeyCode> codes = [] {
        std::vector<os::KeyCode> list;
        for (os::KeyCode code = 0; code <= 126; ++code) {
            if (std::ranges::find(modifierKeyCodes, code) == modifierKeyCodes.end()) list.push_back(code);
        }
        return list;
    }();
    return codes;
}

bool isAnyNonModifierKeyPressed(const os::KeyEventService& keyEvents) {
    // Stops at the first key found down; with none down, every listed code is queried.
    return std::ranges::any_of(nonModifierKeyCodes(), [&](os::KeyCode code) {
        return keyEvents.keyState(os::EventSourceStateID::hidSystemState, code);
    });
}

}  // namespace torvane
