#pragma once

#include <functional>
#include <memory>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"

namespace torvane::os {

// Work the simulated desktop does later: notifications and completions posted to the main
// executor, and what an app does after a while, on the clock. A test decides when "later" is, and
// may let the desktop go first: what is still waiting then is dropped.
class SimulatedDeferredWork {
public:
    SimulatedDeferredWork(Clock& clock, MainExecutor& executor) : clock_(clock), executor_(executor) {}

    void post(std::function<void()> work);
    void after(Duration delay, std::function<void()> work);
    // Expires once the desktop is gone.
    std::weak_ptr<int> alive() const { return alive_; }

private:
    Clock& clock_;
    MainExecutor& executor_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane::os
