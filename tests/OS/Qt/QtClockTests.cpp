/*
 * Exercises a timer clock that runs its actions from Qt's event loop, so nothing fires until a
 * test processes events. The tests pin down the order of deadlines, cancelling and scheduling from
 * inside an action, scheduling from another thread, and an endless delay. Two of them use an
 * action whose destruction calls back into the same clock, which the clock has to survive both
 * when cancelling a timer and when being destroyed itself.
 */
#include "OS/Qt/QtClock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OS/Qt/QtEventLoopWaiting.hpp"
#include "OS/Qt/QtMainExecutor.hpp"

namespace torvane::os::qt_clock_tests {
namespace {

using namespace std::chrono_literals;
using torvane::testing::processEventsUntil;

TEST(QtClockTest, TimersRunInDeadlineOrderWithTiesInSchedulingOrder) {
    QtClock clock;
    const MonotonicTime start = clock.now();
    std::vector<std::string> fired;
    clock.scheduleAt(start + 5ms, [&] { fired.push_back("5ms first"); });
    clock.scheduleAt(start + 2ms, [&] { fired.push_back("2ms"); });
    clock.scheduleAt(start + 5ms, [&] { fired.push_back("5ms second"); });
    const TimerId cancelled = clock.scheduleAt(start + 3ms, [&] { fired.push_back("cancelled"); });
    clock.scheduleAt(start, [&] { fired.push_back("due now"); });
    // Already past: still later, on the event loop.
    clock.scheduleAt(start - 1ms, [&] { fired.push_back("past"); });
    // Cancelling the same timer twice, or an id that was never handed out, has no effect.
    clock.cancelTimer(cancelled);
    clock.cancelTimer(cancelled);
    clock.cancelTimer(9999);
    // Even the timers already due have not run, since scheduleAt() does not call an action
    // directly.
    EXPECT_TRUE(fired.empty());

    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingTimerCount() == 0; }));
    // By offset from start: -1, 0, 2, 5 and 5 ms. The two equal deadlines keep their scheduling
    // order, and the cancelled one at 3 ms is missing.
    EXPECT_EQ(fired, (std::vector<std::string>{"past", "due now", "2ms", "5ms first", "5ms second"}));
}

TEST(QtClockTest, NoTimerRunsBeforeItsDeadline) {
    QtClock clock;
    std::vector<bool> onTime;
    for (const auto delay : {0ms, 1ms, 3ms, 5ms}) {
        const MonotonicTime deadline = clock.now() + delay;
        // The deadline is captured by value because the loop variable is gone by the time the
        // action runs.
        clock.scheduleAt(deadline, [&clock, &onTime, deadline] { onTime.push_back(clock.now() >= deadline); });
    }
    ASSERT_TRUE(processEventsUntil([&] { return onTime.size() == 4; }));
    EXPECT_EQ(onTime, std::vector<bool>(4, true));
}

TEST(QtClockTest, ActionsMayScheduleAndCancelTimersInDeadlineOrder) {
    QtClock clock;
    const MonotonicTime start = clock.now();
    std::vector<std::string> fired;
    // Captured by reference and filled in further down. That works because the first action cannot
    // run before events are processed.
    TimerId doomed = 0;
    clock.scheduleAt(start + 1ms, [&] {
        fired.push_back("first");
        clock.cancelTimer(doomed);
        // Before "last" whether or not "last" is already due when this runs.
        clock.scheduleAt(start + 2ms, [&] { fired.push_back("scheduled by first"); });
    });
    // Must not fire even if its deadline has passed by the time the first action cancels it.
    doomed = clock.scheduleAt(start + 3ms, [&] { fired.push_back("doomed"); });
    clock.scheduleAt(start + 4ms, [&] { fired.push_back("last"); });

    ASSERT_TRUE(processEventsUntil([&] { return clock.pendingTimerCount() == 0; }));
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "scheduled by first", "last"}));
}

TEST(QtClockTest, ATimerThatReschedulesItselfLetsPostedWorkRun) {
    QtClock clock;
    QtMainExecutor executor;
    int rounds = 0;
    bool posted = false;
    std::function<void()> again = [&] {
        // If the clock kept running due timers until none was left, this chain would hold the
        // event loop and posted would never become true. A timer rescheduled with no delay
        // therefore has to let other events in between.
        ++rounds;
        if (!posted) clock.scheduleAfter(0ms, again);
    };
    clock.scheduleAfter(0ms, again);
    executor.post([&] { posted = true; });

    ASSERT_TRUE(processEventsUntil([&] { return posted && clock.pendingTimerCount() == 0; }));
    EXPECT_GE(rounds, 1);
}

TEST(QtClockTest, TimersScheduledFromAnotherThreadFireOnTheMainThread) {
    QtClock clock;
    const auto mainThread = std::this_thread::get_id();
    // Needs no lock: the actions that change it run on the main thread, which also reads it.
    std::vector<int> fired;
    bool allOnMainThread = true;
    std::thread scheduler([&] {
        for (int i = 0; i < 3; ++i) {
            clock.scheduleAfter(std::chrono::milliseconds(i), [&, i] {
                allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
                fired.push_back(i);
            });
        }
    });
    scheduler.join();

    ASSERT_TRUE(processEventsUntil([&] { return fired.size() == 3; }));
    EXPECT_TRUE(allOnMainThread);
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2}));
}

// Dropping a timer's action may cancel or schedule other timers on the same clock (an action
// holding the last reference to a task whose owner cancels another flow, say).
struct TouchesTheClockWhenDropped {
    // A reference, so the clock must still be usable while it drops its actions, including during
    // its own destructor.
    QtClock& clock;
    TimerId other;
    ~TouchesTheClockWhenDropped() {
        clock.cancelTimer(other);
        clock.scheduleAfter(1h, [] {});
    }
};

TEST(QtClockTest, DestructionDropsPendingTimersWhoseActionsTouchTheClock) {
    auto clock = std::make_unique<QtClock>();
    const TimerId first = clock->scheduleAfter(1h, [] {});
    auto token = std::make_shared<TouchesTheClockWhenDropped>(*clock, first);
    clock->scheduleAfter(2h, [token] {});
    clock->scheduleAfter(3h, [token] {});
    // Leaves the two pending actions as the token's owners, so its destructor runs while the clock
    // is being destroyed. It then cancels a timer and schedules a new one in the middle of the
    // clean-up.
    token.reset();
    clock.reset();
    // Getting this far without a crash or a hang is the result being tested.
    SUCCEED();
}

TEST(QtClockTest, CancellingATimerWhoseActionTouchesTheClockWhenDroppedReturns) {
    QtClock clock;
    const TimerId other = clock.scheduleAfter(1h, [] {});
    const TimerId cancelled =
        clock.scheduleAfter(1h, [token = std::make_shared<TouchesTheClockWhenDropped>(clock, other)] {});
    // A second thread only to report a deadlock instead of hanging the run; it never decides the
    // outcome of a passing test.
    bool returned = false;
    std::mutex mutex;
    std::condition_variable finished;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The flag is checked under the mutex, so a cancel that returns before this wait starts is
        // noticed too.
        if (!finished.wait_for(lock, 10s, [&] { return returned; })) {
            std::fprintf(stderr, "cancelTimer deadlocked on its own clock\n");
            std::_Exit(1);
        }
    });
    // Drops the action and with it the token, whose destructor calls cancelTimer() and
    // scheduleAfter() on this clock. Holding a non-recursive lock while dropping the action would
    // deadlock here.
    clock.cancelTimer(cancelled);
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    finished.notify_one();
    watchdog.join();
    // Two timers were scheduled, both are now cancelled, and the token's destructor added one: 2 -
    // 2 + 1 = 1.
    EXPECT_EQ(clock.pendingTimerCount(), 1u);  // the one scheduled while the action was dropped
}

TEST(QtClockTest, TheLongestDelayNeverFiresAndLetsEarlierTimersRun) {
    QtClock clock;
    bool farFired = false;
    bool nearFired = false;
    // Simply adding Duration::max() to the current time can overflow into the past, which would
    // make this timer due at once.
    clock.scheduleAfter(Duration::max(), [&] { farFired = true; });
    clock.scheduleAfter(1ms, [&] { nearFired = true; });
    ASSERT_TRUE(processEventsUntil([&] { return nearFired; }));
    EXPECT_FALSE(farFired);
    // The far timer is still pending, neither fired nor discarded.
    EXPECT_EQ(clock.pendingTimerCount(), 1u);
}

}  // namespace
}  // namespace torvane::os::qt_clock_tests
