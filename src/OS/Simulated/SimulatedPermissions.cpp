#include "OS/Simulated/SimulatedPermissions.hpp"

#include "OS/Simulated/SimulatedDesktopRecords.hpp"

namespace torvane::os {

bool SimulatedPermissions::requestAccessibilityTrust(bool prompt) {
    // Like the system, the answer is the state before the prompt; the user's choice comes later.
    const bool trusted = accessibilityTrusted_;
    if (prompt && !trusted) {
        records_.record(DesktopEventKind::permissionPrompted, 0, std::nullopt, "accessibility");
        if (promptsGrant_) accessibilityTrusted_ = true;
    }
    return trusted;
}

bool SimulatedPermissions::requestInputMonitoring() {
    const bool granted = inputMonitoringGranted_;
    if (!granted) {
        records_.record(DesktopEventKind::permissionPrompted, 0, std::nullopt, "inputMonitoring");
        if (promptsGrant_) inputMonitoringGranted_ = true;
    }
    return granted;
}

}  // namespace torvane::os
