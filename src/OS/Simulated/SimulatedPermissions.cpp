#include "OS/Simulated/SimulatedPermissions.hpp"

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

bool SimulatedPermissions::isAccessibilityTrusted() { return desktop_.accessibilityTrusted_; }

bool SimulatedPermissions::requestAccessibilityTrust(bool prompt) {
    // Like the system, the answer is the state before the prompt; the user's choice comes later.
    const bool trusted = desktop_.accessibilityTrusted_;
    if (prompt && !trusted) {
        desktop_.record(DesktopEventKind::permissionPrompted, 0, std::nullopt, "accessibility");
        if (desktop_.promptsGrant_) desktop_.accessibilityTrusted_ = true;
    }
    return trusted;
}

bool SimulatedPermissions::isInputMonitoringGranted() { return desktop_.inputMonitoringGranted_; }

bool SimulatedPermissions::requestInputMonitoring() {
    const bool granted = desktop_.inputMonitoringGranted_;
    if (!granted) {
        desktop_.record(DesktopEventKind::permissionPrompted, 0, std::nullopt, "inputMonitoring");
        if (desktop_.promptsGrant_) desktop_.inputMonitoringGranted_ = true;
    }
    return granted;
}

}  // namespace torvane::os
