#pragma once

#include <mutex>
#include <unordered_map>

#include "Foundation/Clock.hpp"

namespace torvane {

// A clock that forwards to another and remembers the timers scheduled through it, so that their
// owner can drop every pending one while what their actions point into is still alive. A task
// sleeping on a timer is held by that timer's action; dropped after its owner's services, its
// frame would unwind into freed objects. `scheduleAt` and `cancelTimer` may be called from any
// thread the forwarded clock allows.
class TimerOwningClock final : public Clock {
public:
    explicit TimerOwningClock(Clock& clock) : clock_(clock) {}
    ~TimerOwningClock() override { cancelPendingTimers(); }
    TimerOwningClock(const TimerOwningClock&) = delete;
    TimerOwningClock& operator=(const TimerOwningClock&) = delete;

    MonotonicTime now() const override { return clock_.now(); }
    Duration systemUptime() const override { return clock_.systemUptime(); }
    WallTime wallNow() const override { return clock_.wallNow(); }

    TimerId scheduleAt(MonotonicTime deadline, std::function<void()> action) override;
    void cancelTimer(TimerId id) override;

    // Cancels every timer scheduled here that has not fired, dropping their actions now; also those
    // that dropping schedules.
    void cancelPendingTimers();
    std::size_t pendingTimerCount() const;

private:
    Clock& clock_;
    mutable std::mutex mutex_;
    // Our ids (handed out) to the forwarded clock's.
    std::unordered_map<TimerId, TimerId> pending_;
    TimerId nextId_ = 1;
};

}  // namespace torvane
