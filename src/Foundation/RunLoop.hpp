#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/SystemClock.hpp"

namespace torvane {

// The main loop of headless programs: it is the main executor and a real clock at once, and its
// timers fire on the loop. `run()` serves posted work and due timers on the calling thread until
// `stop()`; `post`, `scheduleAt`, `cancelTimer` and `stop` may be called from any thread.
//
// Each turn fires the timers already due (deadline order, ties in scheduling order), then runs
// the work that was waiting when the turn began, so neither can starve the other. An exception
// thrown by work or a timer leaves `run()`; the loop can be run again afterwards.
class RunLoop final : public MainExecutor, public SystemClock {
public:
    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    // Pending work and timers are dropped without running.
    ~RunLoop() override;

    void post(std::function<void()> work) override;
    TimerId scheduleAt(MonotonicTime deadline, std::function<void()> action) override;
    void cancelTimer(TimerId id) override;

    // Serves the loop until `stop()`. A `stop()` that came before `run()` makes it return at once.
    void run();
    // Makes `run()` return after the item it is running; callable from any thread and from work.
    void stop();

    std::size_t pendingCount() const;
    std::size_t pendingTimerCount() const;

private:
    using Key = std::pair<MonotonicTime, TimerId>;

    bool fireOneDueTimer(MonotonicTime turnStart, TimerId lastIdOfTurn);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::map<Key, std::function<void()>> timers_;
    std::map<TimerId, MonotonicTime> deadlines_;
    TimerId nextId_ = 1;
    bool stopRequested_ = false;
};

}  // namespace torvane
