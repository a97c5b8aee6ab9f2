#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "Foundation/Clock.hpp"

namespace torvane {

// The time by which the command server's serving thread keeps its deadlines: when a request must
// have ended, when a command must have answered, when an answer must have been taken. The
// program's runs by itself (`SteadyServingTime`); a test's stands still until the test moves it,
// and then wakes the serving thread so it looks at its deadlines again.
class CommandServingTime {
public:
    virtual ~CommandServingTime() = default;

    // Any thread.
    virtual MonotonicTime now() const = 0;
    // How long the serving thread may wait, at most, before `deadline` may have come: the time
    // left on a clock that runs by itself, for ever on one that moves only when told.
    virtual Duration waitBefore(MonotonicTime deadline) const = 0;
    // What a time that moves only when told calls after each move, from the thread that moved it;
    // an empty function stops the calls. Time that runs by itself never calls it.
    virtual void setWakeUp(std::function<void()> wakeUp) = 0;
};

// The steady clock: the program's serving time.
class SteadyServingTime final : public CommandServingTime {
public:
    MonotonicTime now() const override {
        return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
    }
    Duration waitBefore(MonotonicTime deadline) const override { return std::max(deadline - now(), Duration::zero()); }
    void setWakeUp(std::function<void()>) override {}
};

}  // namespace torvane
