#pragma once

#include "OS/CurrentApplication.hpp"

namespace torvane::os {

class SimulatedDesktop;

// The program as one of the simulated desktop's running apps: the app the desktop names as its own
// process (`ownApplication` of its description). Without one, the pid is 0, the policy reads as
// regular and every change is refused.
class SimulatedCurrentApplication final : public CurrentApplication {
public:
    explicit SimulatedCurrentApplication(SimulatedDesktop& desktop) : desktop_(desktop) {}

    ProcessID processIdentifier() const override;
    ActivationPolicy activationPolicy() const override;
    bool setActivationPolicy(ActivationPolicy policy) override;
    void activate() override;

private:
    SimulatedDesktop& desktop_;
};

}  // namespace torvane::os
