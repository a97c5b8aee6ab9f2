#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

#include "Features/CommandAPI/CommandServingTime.hpp"

namespace torvane::testing {

// The command server's time in tests: it stands still until the test moves it, and each move
// wakes the serving thread, which then acts on the deadlines that have passed. The serving thread
// never waits on real time for a deadline.
class ManualServingTime final : public CommandServingTime {
public:
    MonotonicTime now() const override { return MonotonicTime(Duration(ticks_.load())); }
    Duration waitBefore(MonotonicTime) const override { return Duration::max(); }
    void setWakeUp(std::function<void()> wakeUp) override {
        std::lock_guard lock(mutex_);
        wakeUp_ = std::move(wakeUp);
    }

    // Any thread.
    void advance(Duration by) {
        ticks_ += by.count();
        std::lock_guard lock(mutex_);
        if (wakeUp_) wakeUp_();
    }

private:
    std::atomic<Duration::rep> ticks_ = 0;
    std::mutex mutex_;
    std::function<void()> wakeUp_;
};

}  // namespace torvane::testing
