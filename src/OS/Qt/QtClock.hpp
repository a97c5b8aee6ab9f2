#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "Foundation/SystemClock.hpp"

class QTimer;

namespace torvane::os {

// The application's clock: real time from `SystemClock`, and one-shot timers that fire on Qt's
// event loop on the thread that built the clock (the main thread). Timers run in deadline order,
// ties in the order they were scheduled; they never run inside `scheduleAt`. `scheduleAt` and
// `cancelTimer` may be called from any thread while the clock exists; pending timers are dropped
// when it is destroyed. Actions are never destroyed under the clock's lock, so dropping one may
// call back into the clock.
class QtClock final : public SystemClock {
public:
    // Called on the main thread with what a timer action threw; the default writes a line to
    // standard error.
    using ErrorHandler = std::function<void(std::exception_ptr error)>;

    // Build on the main thread, after the application object.
    explicit QtClock(ErrorHandler onError = {});
    ~QtClock() override;
    QtClock(const QtClock&) = delete;
    QtClock& operator=(const QtClock&) = delete;

    TimerId scheduleAt(MonotonicTime deadline, std::function<void()> action) override;
    void cancelTimer(TimerId id) override;

    std::size_t pendingTimerCount() const;

private:
    using Key = std::pair<MonotonicTime, TimerId>;

    void fireDueTimers();
    // Points the one Qt timer at the earliest deadline; main thread only.
    void rearm();
    void requestRearm();

    // One Qt timer serves every pending timer, so the order is ours and not the event loop's.
    std::unique_ptr<QTimer> qtTimer_;
    ErrorHandler onError_;
    mutable std::mutex mutex_;
    std::map<Key, std::function<void()>> timers_;
    std::map<TimerId, MonotonicTime> deadlines_;
    TimerId nextId_ = 1;
};

}  // namespace torvane::os
