#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace torvane {

using Duration = std::chrono::nanoseconds;
// Monotonic instants. The epoch is arbitrary: the real clock counts from the steady clock's epoch,
// the manual clock from zero.
using MonotonicTime = std::chrono::time_point<std::chrono::steady_clock, Duration>;
using WallTime = std::chrono::system_clock::time_point;

using TimerId = std::uint64_t;

// `from + delay`, clamped to the instants `MonotonicTime` can hold.
MonotonicTime deadlineAfter(MonotonicTime from, Duration delay);

// Time as the system sees it, plus one-shot timers. Timer actions always run on the main
// executor, never inside `scheduleAt` itself, and timers due at the same instant run in the
// order they were scheduled.
class Clock {
public:
    virtual ~Clock() = default;

    virtual MonotonicTime now() const = 0;
    // Time since the machine booted (sleep included where the system counts it).
    virtual Duration systemUptime() const = 0;
    virtual WallTime wallNow() const = 0;

    virtual TimerId scheduleAt(MonotonicTime deadline, std::function<void()> action) = 0;
    // Cancelling an unknown or already fired timer does nothing.
    virtual void cancelTimer(TimerId id) = 0;

    // A delay past the end of time saturates: the timer waits for ever instead of wrapping round.
    TimerId scheduleAfter(Duration delay, std::function<void()> action) {
        return scheduleAt(deadlineAfter(now(), delay), std::move(action));
    }
};

}  // namespace torvane
