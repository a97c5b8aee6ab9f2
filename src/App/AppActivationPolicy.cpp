/*
 * One true condition is enough for the regular policy. Both setters store their flag before they
 * reapply, so the result is computed from the new value together with the other flag as last set,
 * and preview mode is asked anew each time.
 */
#include "App/AppActivationPolicy.hpp"

#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

os::ActivationPolicy activationPolicy(bool isRunningForPreviews, bool isDockIconRequested, bool isSettingsWindowVisible) {
    if (isRunningForPreviews || isDockIconRequested || isSettingsWindowVisible) return os::ActivationPolicy::regular;
    return os::ActivationPolicy::accessory;
}

void AppActivationPolicy::setDockIconRequested(bool requested) {
    isDockIconRequested_ = requested;
    updateActivationPolicy();
}

void AppActivationPolicy::setSettingsWindowVisible(bool visible) {
    isSettingsWindowVisible_ = visible;
    updateActivationPolicy();
}

void AppActivationPolicy::updateActivationPolicy() {
    application_.setActivationPolicy(
        activationPolicy(isRunningForPreviews(processInfo_), isDockIconRequested_, isSettingsWindowVisible_));
}

}  // namespace torvane
