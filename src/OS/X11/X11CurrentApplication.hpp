#pragma once

#include "OS/CurrentApplication.hpp"

namespace torvane::os {

class X11Desktop;

// The program as a client of the X server: its own process, and the activation policy it keeps for
// itself (X11 has no such notion; the workspace reports the program's windows with it, so an
// accessory program is left out of the running apps the way a tray app should be).
class X11CurrentApplication final : public CurrentApplication {
public:
    explicit X11CurrentApplication(X11Desktop& desktop) : desktop_(desktop) {}

    ProcessID processIdentifier() const override;
    ActivationPolicy activationPolicy() const override;
    bool setActivationPolicy(ActivationPolicy policy) override;
    // Focuses the program's most recent window, if it shows one.
    void activate() override;

private:
    X11Desktop& desktop_;
};

}  // namespace torvane::os
