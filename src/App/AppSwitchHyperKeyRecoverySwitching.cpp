#include "App/AppSwitchHyperKeyRecoverySwitching.hpp"

namespace torvane {

AppSwitchHyperKeyRecoverySwitching::AppSwitchHyperKeyRecoverySwitching(AppSwitchCoordinator& coordinator,
                                                                       QuickLayoutCoordinating& quickLayout,
                                                                       GlobalHotkeyEngine& hotkeyEngine)
    : coordinator_(coordinator), quickLayout_(quickLayout), hotkeyEngine_(hotkeyEngine) {}

void AppSwitchHyperKeyRecoverySwitching::cancelQuickLayout(bool animated, bool recordsTelemetry) {
    quickLayout_.cancelQuickLayout(animated, recordsTelemetry);
}

void AppSwitchHyperKeyRecoverySwitching::resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) {
    coordinator_.resetQuickLayoutContinuation(cancelsModifierOnlyHold);
    // Quick Layout is to cancel the engine's hold here; a stand-in does not. Cancelling it again
    // once Quick Layout has done so changes nothing.
    if (cancelsModifierOnlyHold) hotkeyEngine_.cancelModifierOnlyHold();
}

void AppSwitchHyperKeyRecoverySwitching::resetHotkeyEngineHyperState() {
    hotkeyEngine_.resetPhysicalHyperState();
}

}  // namespace torvane
