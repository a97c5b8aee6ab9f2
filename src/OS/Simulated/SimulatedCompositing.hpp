#pragma once

#include "Foundation/Signal.hpp"
#include "OS/Compositing.hpp"

namespace torvane::os {

class SimulatedDeferredWork;

// The simulated desktop's compositing manager: it runs from the start, as every window of the
// system the program is written for is blended. Tests stop and start it; each change is notified
// on the main executor.
class SimulatedCompositing final : public Compositing {
public:
    explicit SimulatedCompositing(SimulatedDeferredWork& later) : later_(later) {}

    bool isCompositing() const override { return isCompositing_; }
    Subscription observeCompositing(std::function<void(bool)> handler) override;

    void setCompositing(bool compositing);

private:
    SimulatedDeferredWork& later_;
    Signal<bool> changed_;
    bool isCompositing_ = true;
};

}  // namespace torvane::os
