#pragma once

#include "OS/ActivationPolicy.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// The program's own application: its process, how it takes part in the interface (with a Dock
// icon and main menu, or as a tray item only), and bringing itself forward. Main thread.
class CurrentApplication {
public:
    virtual ~CurrentApplication() = default;

    // The program's process on the desktop it runs on.
    virtual ProcessID processIdentifier() const = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Set on every call, also when it does not change. False when the desktop refuses it.
    virtual bool setActivationPolicy(ActivationPolicy policy) = 0;
    // Makes the program the active app, whichever app is active now.
    virtual void activate() = 0;
};

}  // namespace torvane::os
