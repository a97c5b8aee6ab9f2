#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "Foundation/Clock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane {

// The clock of tests. Time stands still until the test advances it; advancing steps from timer to
// timer, so each timer sees `now()` equal to its own deadline. Before and after every timer the
// executor is drained, which lets work posted by one timer (a resumed task, say) run before the
// next timer fires, just as it would on a real run loop.
//
// Typical wiring:
//     ManualExecutor executor;
//     ManualClock clock{executor};
//     TaskContext context{executor, clock};
//
// Wall time and uptime move with monotonic time; setting either re-anchors it at the current
// instant. Everything here belongs to the test's thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(ManualExecutor& executor, MonotonicTime start = MonotonicTime{});
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    // Pending timers are dropped without running.
    ~ManualClock() override;

    MonotonicTime now() const override { return now_; }
    Duration systemUptime() const override;
    WallTime wallNow() const override;

    // A deadline in the past counts as due now, and fires after every timer already due now.
    TimerId scheduleAt(MonotonicTime deadline, std::function<void()> action) override;
    void cancelTimer(TimerId id) override;

    // Moves time forward by `delta` (which must not be negative), firing every timer due up to the
    // new instant. `advance(Duration::zero())` fires the timers due now.
    void advance(Duration delta);
    // Moves time forward to `instant` (which must not be earlier than `now()`).
    void advanceTo(MonotonicTime instant);
    // Advances to the next pending timer's deadline and fires the timers due then; false when no
    // timer is pending.
    bool advanceToNextTimer();

    void setWallNow(WallTime wall);
    void setSystemUptime(Duration uptime);

    std::size_t pendingTimerCount() const { return timers_.size(); }
    std::optional<MonotonicTime> nextDeadline() const;

    // Midnight UTC on 1 January 2024: a fixed, readable default so tests never see the real date.
    static WallTime defaultWallStart();

private:
    // Ordered by deadline, then by scheduling order.
    using Key = std::pair<MonotonicTime, TimerId>;

    ManualExecutor& executor_;
    MonotonicTime now_;
    MonotonicTime wallAnchor_;
    WallTime wallAtAnchor_;
    MonotonicTime uptimeAnchor_;
    Duration uptimeAtAnchor_;
    TimerId nextId_ = 1;
    std::map<Key, std::function<void()>> timers_;
    std::map<TimerId, MonotonicTime> deadlines_;
    bool advancing_ = false;
};

}  // namespace torvane
