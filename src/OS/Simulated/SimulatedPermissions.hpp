#pragma once

#include "OS/Permissions.hpp"

namespace torvane::os {

class SimulatedDesktop;

// The permissions of the simulated desktop; tests switch them on the desktop.
class SimulatedPermissions final : public Permissions {
public:
    explicit SimulatedPermissions(SimulatedDesktop& desktop) : desktop_(desktop) {}

    bool isAccessibilityTrusted() override;
    bool requestAccessibilityTrust(bool prompt) override;
    bool isInputMonitoringGranted() override;
    bool requestInputMonitoring() override;

private:
    SimulatedDesktop& desktop_;
};

}  // namespace torvane::os
