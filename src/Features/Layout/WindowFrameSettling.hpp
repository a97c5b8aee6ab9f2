#pragma once

#include <chrono>

#include "Foundation/Clock.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// The pause between two reads of a freshly written frame, in which the window's app catches up.
class WindowFrameSettling {
public:
    virtual ~WindowFrameSettling() = default;

    // One settle interval; throws `CancellationError` when the task is (or gets) cancelled.
    virtual Task<void> waitForSettling() = 0;
};

// Settles for one interval on the task's monotonic clock: about one frame of the display.
class ContinuousWindowFrameSettler final : public WindowFrameSettling {
public:
    static constexpr Duration defaultInterval = std::chrono::milliseconds(17);

    explicit ContinuousWindowFrameSettler(Duration interval = defaultInterval) : interval_(interval) {}

    Duration interval() const { return interval_; }
    Task<void> waitForSettling() override { co_await sleepFor(interval_); }

private:
    Duration interval_;
};

}  // namespace torvane
