/*
 * Turns each request into one line of text and does nothing else, so the list shows the arguments
 * as well as the order of the calls.
 */
#include "Platform/Hotkeys/HyperKeyRecoverySwitchCoordinating.hpp"

#include <fmt/format.h>

namespace torvane {

void RecordingHyperKeyRecoverySwitchCoordinator::cancelQuickLayout(bool animated, bool recordsTelemetry) {
    // fmt writes a bool as true or false, not as 1 or 0.
    calls_.push_back(fmt::format("cancelQuickLayout(animated: {}, recordsTelemetry: {})", animated, recordsTelemetry));
}

void RecordingHyperKeyRecoverySwitchCoordinator::resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) {
    calls_.push_back(fmt::format("resetQuickLayoutContinuation(cancelsModifierOnlyHold: {})", cancelsModifierOnlyHold));
}

void RecordingHyperKeyRecoverySwitchCoordinator::resetHotkeyEngineHyperState() {
    calls_.push_back("resetHotkeyEngineHyperState");
}

}  // namespace torvane
