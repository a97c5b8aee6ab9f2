#pragma once

#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HyperKeyRecoverySwitchCoordinating.hpp"

namespace torvane {

// What the Hyper key recovery asks of switching, done by the program's own switching coordinator,
// the Quick Layout it drives and the hot-key engine. All three must outlive it. Main thread.
class AppSwitchHyperKeyRecoverySwitching final : public HyperKeyRecoverySwitchCoordinating {
public:
    AppSwitchHyperKeyRecoverySwitching(AppSwitchCoordinator& coordinator, QuickLayoutCoordinating& quickLayout,
                                       GlobalHotkeyEngine& hotkeyEngine);

    void cancelQuickLayout(bool animated, bool recordsTelemetry) override;
    void resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) override;
    void resetHotkeyEngineHyperState() override;

private:
    AppSwitchCoordinator& coordinator_;
    QuickLayoutCoordinating& quickLayout_;
    GlobalHotkeyEngine& hotkeyEngine_;
};

}  // namespace torvane
