#pragma once

#include <memory>

#include "Foundation/Clock.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// The time source of frame animations: seconds since a fixed origin, and sleeping until one.
class WindowFrameAnimationTiming {
public:
    virtual ~WindowFrameAnimationTiming() = default;

    // Seconds since the origin.
    virtual double elapsed() const = 0;
    // Sleeps until `seconds` after the origin; throws `CancellationError` when the task is (or
    // gets) cancelled. A time already past still yields once.
    virtual Task<void> sleep(double seconds) = 0;
};

// Timing on the clock's uptime, which keeps counting while the machine sleeps, with the origin at
// the moment it is made. `clock` must be the clock of the tasks that sleep on it, and outlive the
// timing.
std::unique_ptr<WindowFrameAnimationTiming> makeContinuousWindowFrameAnimationTiming(const Clock& clock);

}  // namespace torvane
