#pragma once

#include "OS/Permissions.hpp"

namespace torvane::os {

// The permissions on an X server. X11 has no privacy permissions: every client of the display may
// read and drive the other clients' windows and listen to the keyboard, so accessibility trust and
// Input Monitoring are always granted here, and no prompt is ever shown. This is the one place
// that says so.
class X11Permissions final : public Permissions {
public:
    bool isAccessibilityTrusted() override { return true; }
    bool requestAccessibilityTrust(bool /*prompt*/) override { return true; }
    bool isInputMonitoringGranted() override { return true; }
    bool requestInputMonitoring() override { return true; }
    bool answersCanChange() const override { return false; }
};

}  // namespace torvane::os
