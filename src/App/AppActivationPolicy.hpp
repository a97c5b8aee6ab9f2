#pragma once

#include "OS/ActivationPolicy.hpp"
#include "OS/CurrentApplication.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// The policy the program should run under: regular (Dock icon and main menu) in preview processes
// and while the Dock icon is asked for or the settings window is shown; accessory (tray item only)
// otherwise.
os::ActivationPolicy activationPolicy(bool isRunningForPreviews, bool isDockIconRequested, bool isSettingsWindowVisible);

// The two flags that decide the program's activation policy, and the one place that applies it.
// Whoever changes a flag goes through its setter, which applies the policy at once. Built once by
// the composition root. Main thread.
class AppActivationPolicy {
public:
    // Both must outlive it. Preview mode is read from the environment at every update.
    AppActivationPolicy(os::CurrentApplication& application, const os::ProcessInfo& processInfo)
        : application_(application), processInfo_(processInfo) {}

    // The Dock icon setting as last applied.
    bool isDockIconRequested() const { return isDockIconRequested_; }
    void setDockIconRequested(bool requested);
    // Whether the settings window is shown.
    bool isSettingsWindowVisible() const { return isSettingsWindowVisible_; }
    void setSettingsWindowVisible(bool visible);

    // Sets the policy from the flags, also when it did not change.
    void updateActivationPolicy();

private:
    os::CurrentApplication& application_;
    const os::ProcessInfo& processInfo_;
    bool isDockIconRequested_ = false;
    bool isSettingsWindowVisible_ = false;
};

}  // namespace torvane
