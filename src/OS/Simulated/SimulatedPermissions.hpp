#pragma once

#include <atomic>

#include "OS/Permissions.hpp"

namespace torvane::os {

class SimulatedDesktopRecords;

// The permissions of the simulated desktop, which tests switch. A prompt is journaled and leaves
// the permission as it is unless the test said prompts grant it.
class SimulatedPermissions final : public Permissions {
public:
    explicit SimulatedPermissions(SimulatedDesktopRecords& records) : records_(records) {}

    bool isAccessibilityTrusted() override { return accessibilityTrusted(); }
    bool requestAccessibilityTrust(bool prompt) override;
    bool isInputMonitoringGranted() override { return inputMonitoringGranted(); }
    bool requestInputMonitoring() override;

    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    bool inputMonitoringGranted() const { return inputMonitoringGranted_; }
    void setAccessibilityTrusted(bool trusted) { accessibilityTrusted_ = trusted; }
    void setInputMonitoringGranted(bool granted) { inputMonitoringGranted_ = granted; }
    // Whether a permission prompt grants the permission at once (default: it stays as it is).
    void setPromptsGrant(bool grants) { promptsGrant_ = grants; }

private:
    SimulatedDesktopRecords& records_;
    // Both read by the keyboard, possibly off the main thread.
    std::atomic<bool> accessibilityTrusted_ = true;
    std::atomic<bool> inputMonitoringGranted_ = true;
    bool promptsGrant_ = false;
};

}  // namespace torvane::os
