/*
 * Checks a hand-driven clock, whose time moves only when a test advances it, and the readings of a
 * clock backed by the machine's own. The fixture ties one clock to one executor; `record`
 * schedules a timer that appends its tag and the instant it read to `fired`, so one comparison
 * covers which timers ran, in what order and at what time. Scheduling runs nothing by itself: a
 * test schedules, then advances, then looks at `fired`. Instants are written as offsets from the
 * zero point of monotonic time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/SystemClock.hpp"

using namespace std::chrono_literals;

namespace torvane::clock_tests {
namespace {

class ManualClockTest : public ::testing::Test {
protected:
    MonotonicTime at(Duration offset) const { return MonotonicTime{} + offset; }

    // Schedules a timer that records its tag and the instant it saw.
    TimerId record(Duration offset, std::string tag) {
        // `now()` is read when the timer fires, not when it is scheduled, so `when` shows where
        // the clock stood during the firing.
        return clock.scheduleAt(at(offset), [this, tag] { fired.push_back({tag, clock.now()}); });
    }

    struct Fired {
        std::string tag;
        MonotonicTime when;
        bool operator==(const Fired&) const = default;
    };

    // Declared before `clock`, which is built from it, so it is constructed first and destroyed
    // last.
    ManualExecutor executor;
    ManualClock clock{executor};
    std::vector<Fired> fired;
};

TEST_F(ManualClockTest, StartsAtZeroAndMovesOnlyWhenAdvanced) {
    EXPECT_EQ(clock.now(), MonotonicTime{});
    clock.advance(1500ms);
    EXPECT_EQ(clock.now(), at(1500ms));
    clock.advanceTo(at(2s));
    EXPECT_EQ(clock.now(), at(2s));
    EXPECT_EQ(ManualClock(executor, at(7s)).now(), at(7s));
}

TEST_F(ManualClockTest, FiresTimersInDeadlineOrderThenSchedulingOrderAtTheirOwnInstant) {
    // Scheduled out of deadline order, so insertion order alone cannot give the expected sequence;
    // the three timers for 100 ms must still keep their order among themselves.
    record(300ms, "c");
    record(100ms, "a1");
    record(200ms, "b");
    record(100ms, "a2");
    record(100ms, "a3");
    const TimerId cancelled = record(150ms, "x");
    clock.cancelTimer(cancelled);
    // Cancelling an id a second time, or one this test was never given, must change nothing.
    clock.cancelTimer(cancelled);
    clock.cancelTimer(12345);

    // The step ends between two deadlines: each due timer sees its own deadline as now, and the
    // clock still finishes at the full 250 ms with the 300 ms timer pending.
    clock.advance(250ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"a1", at(100ms)}, {"a2", at(100ms)}, {"a3", at(100ms)}, {"b", at(200ms)}}));
    EXPECT_EQ(clock.now(), at(250ms));
    EXPECT_EQ(clock.pendingTimerCount(), 1u);
    EXPECT_EQ(clock.nextDeadline(), at(300ms));
}

TEST_F(ManualClockTest, NeverFiresEarly) {
    struct Case {
        Duration deadline;
        Duration advanceTo;
        bool fires;
    };
    // A deadline is met as soon as the clock reaches it exactly: 500 ms fires at 500 but not at
    // 499.
    const Case cases[] = {
        {500ms, 499ms, false},
        {500ms, 500ms, true},
        {500ms, 501ms, true},
        {1ns, 0ns, false},
        {0ns, 0ns, true},  // due now: fires on advance(0)
    };
    for (const auto& c : cases) {
        // Each row gets its own clock, because the targets do not ascend: after 501 ms a shared
        // clock could not go back to 0.
        ManualExecutor localExecutor;
        ManualClock localClock{localExecutor};
        bool didFire = false;
        localClock.scheduleAt(at(c.deadline), [&] { didFire = true; });
        localClock.advanceTo(at(c.advanceTo));
        EXPECT_EQ(didFire, c.fires) << "deadline " << c.deadline.count() << " advanced to " << c.advanceTo.count();
    }
}

TEST_F(ManualClockTest, DoesNotFireInsideScheduleAt) {
    record(0ms, "now");
    // The timer is already due, yet it waits for the next step, for which a step of zero is
    // enough.
    EXPECT_TRUE(fired.empty());
    clock.advance(0ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"now", at(0ms)}}));
}

TEST_F(ManualClockTest, PastDeadlineCountsAsDueNowAfterTimersAlreadyDueNow) {
    clock.advance(1s);
    record(1s, "due-now");
    // Sorting on the raw 200 ms would put this one first. Counted as due at 1 s, it lines up
    // behind the timer scheduled before it and reads 1 s when it fires.
    record(200ms, "in-the-past");
    clock.advance(0ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"due-now", at(1s)}, {"in-the-past", at(1s)}}));
}

TEST_F(ManualClockTest, WorkPostedByATimerRunsBeforeTheNextTimer) {
    std::vector<std::string> log;
    // Both timers share an instant, so the posted work can come ahead of `timer2` only if the
    // executor is drained between them.
    clock.scheduleAt(at(100ms), [&] {
        log.push_back("timer1");
        executor.post([&] { log.push_back("work from timer1"); });
    });
    clock.scheduleAt(at(100ms), [&] { log.push_back("timer2"); });
    // Already waiting when the step begins, so it runs before the first timer although it was
    // posted after both were scheduled.
    executor.post([&] { log.push_back("work before"); });
    clock.advance(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"work before", "timer1", "work from timer1", "timer2"}));
}

TEST_F(ManualClockTest, TimersScheduledWhileAdvancingFireIfDueWithinTheStep) {
    // Runs at 100 ms within a step to 200 ms. `inner-now` is due at once but was scheduled after
    // `outer-same-instant`, so it comes second; `inner-within` still fits into the step, and
    // `inner-beyond` at 400 ms stays pending.
    clock.scheduleAt(at(100ms), [&] {
        record(150ms, "inner-within");
        record(100ms, "inner-now");
        record(400ms, "inner-beyond");
    });
    record(100ms, "outer-same-instant");
    clock.advance(200ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"outer-same-instant", at(100ms)},
                                         {"inner-now", at(100ms)},
                                         {"inner-within", at(150ms)}}));
    EXPECT_EQ(clock.pendingTimerCount(), 1u);
}

TEST_F(ManualClockTest, ATimerCanCancelALaterOneDueAtTheSameInstant) {
    // Captured by reference, because the second id exists only after the first timer has been
    // scheduled; the action reads it when it fires.
    TimerId second = 0;
    clock.scheduleAt(at(10ms), [&] { clock.cancelTimer(second); });
    second = record(10ms, "second");
    clock.advance(10ms);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ManualClockTest, AdvanceToNextTimerStepsOneDeadlineAtATime) {
    record(30ms, "b");
    record(10ms, "a");
    EXPECT_TRUE(clock.advanceToNextTimer());
    EXPECT_EQ(fired, (std::vector<Fired>{{"a", at(10ms)}}));
    EXPECT_TRUE(clock.advanceToNextTimer());
    EXPECT_EQ(clock.now(), at(30ms));
    // With no timer left there is nothing to step to, which shows as false here and as an empty
    // optional below.
    EXPECT_FALSE(clock.advanceToNextTimer());
    EXPECT_EQ(clock.nextDeadline(), std::nullopt);
}

TEST_F(ManualClockTest, RefusesToGoBackOrToAdvanceFromInsideATimer) {
    clock.advance(1s);
    try {
        clock.advance(-1ms);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The manual clock cannot go back in time (asked to advance by -1000000 ns).");
    }
    try {
        clock.advanceTo(at(500ms));
        FAIL();
    } catch (const std::invalid_argument& error) {
        // Now is 1 s and the target 500 ms, so the gap is reported as 500000000 ns.
        EXPECT_STREQ(error.what(), "The manual clock cannot go back in time (asked to move 500000000 ns into the past).");
    }
    std::string nested;
    clock.scheduleAfter(1ms, [&] {
        // Caught inside the timer, so the outer `advance` can finish normally.
        // `std::invalid_argument` is a `std::logic_error` too, so the message compared below tells
        // the two refusals apart.
        try {
            clock.advance(1ms);
        } catch (const std::logic_error& error) {
            nested = error.what();
        }
    });
    clock.advance(1ms);
    EXPECT_EQ(nested, "The manual clock cannot be advanced from inside a timer or posted work.");
}

TEST_F(ManualClockTest, AnExceptionFromATimerLeavesTheClockUsable) {
    clock.scheduleAt(at(10ms), [] { throw std::runtime_error("boom"); });
    record(20ms, "later");
    // The throw ends the step at the failing timer's instant, 10 ms instead of 30. The next 20 ms
    // bring the clock to 30 ms, and the remaining timer still fires at its own 20 ms.
    EXPECT_THROW(clock.advance(30ms), std::runtime_error);
    EXPECT_EQ(clock.now(), at(10ms));
    clock.advance(20ms);
    EXPECT_EQ(fired, (std::vector<Fired>{{"later", at(20ms)}}));
}

TEST_F(ManualClockTest, WallTimeAndUptimeMoveWithMonotonicTimeAndCanBeSet) {
    EXPECT_EQ(clock.wallNow(), ManualClock::defaultWallStart());
    EXPECT_EQ(clock.systemUptime(), 0s);
    clock.advance(90s);
    EXPECT_EQ(clock.wallNow(), ManualClock::defaultWallStart() + 90s);
    EXPECT_EQ(clock.systemUptime(), 90s);

    const WallTime newWall = std::chrono::sys_days{std::chrono::year{2030} / 6 / 15};
    // Setting the wall time or the uptime replaces that reading alone. Both then move on with the
    // next step, while monotonic time is simply 90 s + 2 s = 92 s.
    clock.setWallNow(newWall);
    clock.setSystemUptime(3h);
    clock.advance(2s);
    EXPECT_EQ(clock.wallNow(), newWall + 2s);
    EXPECT_EQ(clock.systemUptime(), 3h + 2s);
    EXPECT_EQ(clock.now(), at(92s));
}

TEST_F(ManualClockTest, DestructionDropsPendingTimersSafelyWhenTheirActionsCancelTimers) {
    auto local = std::make_unique<ManualClock>(executor);
    struct CancelsOnDestruction {
        ManualClock& clock;
        // Runs while the clock is being destroyed, so the call comes back into a clock that is
        // dropping its timers.
        ~CancelsOnDestruction() { clock.cancelTimer(1); }
    };
    auto token = std::make_shared<CancelsOnDestruction>(*local);
    local->scheduleAfter(1s, [token] {});
    local->scheduleAfter(2s, [token] {});
    // From here the pending actions hold the only references, so the token dies when the clock
    // drops the last of them.
    token.reset();
    local.reset();
    SUCCEED();
}

// A delay as long as the type allows means "never"; adding it to the current instant must not
// wrap around into the past.
TEST_F(ManualClockTest, DeadlinesAfterTheLongestDelaysSaturate) {
    struct Case {
        Duration start;
        Duration delay;
        MonotonicTime deadline;
    };
    // With a start of 1 s, `Duration::max() - 1s` lands exactly on the maximum, while the full
    // `max()` would overflow by 1 s and is clamped. In the last row the sum is clamped to the
    // minimum, which then counts as now, -1 s.
    const Case cases[] = {
        {1s, Duration::max(), MonotonicTime::max()},
        {1s, Duration::max() - 1s, MonotonicTime::max()},
        {1s, 2s, at(3s)},
        {-1s, Duration::min(), MonotonicTime::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay.count());
        ManualClock local{executor, at(c.start)};
        local.scheduleAfter(c.delay, [] {});
        const auto expected = std::max(c.deadline, local.now());  // the past counts as now
        EXPECT_EQ(local.nextDeadline(), expected);
    }
}

TEST(SystemClockTest, ReadsTheMachinesClocks) {
    // The timer functions get empty bodies, since only the inherited readings are under test.
    struct Untimed : SystemClock {
        TimerId scheduleAt(MonotonicTime, std::function<void()>) override { return 0; }
        void cancelTimer(TimerId) override {}
    } clock;
    const auto first = clock.now();
    EXPECT_LE(first, clock.now());
    EXPECT_GT(clock.systemUptime(), Duration::zero());
    // The wall reading is bracketed by two direct readings of the system clock. Equal readings are
    // allowed, as calls in quick succession may return the same tick.
    const auto wallBefore = std::chrono::system_clock::now();
    const auto wall = clock.wallNow();
    EXPECT_LE(wallBefore, wall);
    EXPECT_LE(wall, std::chrono::system_clock::now());
}

}  // namespace
}  // namespace torvane::clock_tests
