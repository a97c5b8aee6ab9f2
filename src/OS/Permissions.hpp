#pragma once

namespace torvane::os {

// The privacy permissions the program needs: accessibility trust (reading and driving other
// apps' windows) and Input Monitoring (listening to keyboard events). Every answer is read
// afresh from the system. Main thread.
class Permissions {
public:
    virtual ~Permissions() = default;

    // Whether this process is a trusted accessibility client.
    virtual bool isAccessibilityTrusted() = 0;
    // The same answer; with `prompt` the system also shows its permission prompt when the
    // process is not trusted yet. The user's answer arrives later, if at all.
    virtual bool requestAccessibilityTrust(bool prompt) = 0;

    // Whether this process may listen to keyboard events.
    virtual bool isInputMonitoringGranted() = 0;
    // Asks for it; the system prompts when the choice is not made yet. The result is the
    // permission as it stands when the call returns.
    virtual bool requestInputMonitoring() = 0;

    // Whether the answers can change while the program runs (the user may grant or revoke a
    // permission at any time); where they cannot, nobody need read them again.
    virtual bool answersCanChange() const { return true; }
};

}  // namespace torvane::os
