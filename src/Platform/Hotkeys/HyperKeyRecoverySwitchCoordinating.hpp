#pragma once

#include <string>
#include <vector>

namespace torvane {

// What the Hyper key recovery asks of the app switch coordinator: getting Quick Layout and the
// modifier-only hold out of the way, and clearing the hot-key engine's idea of a held Hyper key.
// Main thread.
class HyperKeyRecoverySwitchCoordinating {
public:
    virtual ~HyperKeyRecoverySwitchCoordinating() = default;

    // Closes a Quick Layout session (with or without the overlay's fade), recording the
    // cancellation in telemetry when asked.
    virtual void cancelQuickLayout(bool animated, bool recordsTelemetry) = 0;
    // Drops the Quick Layout continuation, and the engine's modifier-only hold when asked.
    virtual void resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) = 0;
    // The engine's physical Hyper key is up, its modifier-only state machine reset and the
    // resulting effects applied.
    virtual void resetHotkeyEngineHyperState() = 0;
};

// Keeps the calls it gets, as text in order; stands in until the coordinator exists, and in tests.
class RecordingHyperKeyRecoverySwitchCoordinator final : public HyperKeyRecoverySwitchCoordinating {
public:
    void cancelQuickLayout(bool animated, bool recordsTelemetry) override;
    void resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) override;
    void resetHotkeyEngineHyperState() override;

    // "cancelQuickLayout(animated: false, recordsTelemetry: false)",
    // "resetQuickLayoutContinuation(cancelsModifierOnlyHold: true)", "resetHotkeyEngineHyperState".
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
};

}  // namespace torvane
