// The modifier-only hold timer on its own, on the manual clock.
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/TaskTestSupport.hpp"
#include "Platform/Hotkeys/ModifierOnlyHoldTimer.hpp"

namespace torvane::modifier_only_hold_timer_tests {
namespace {

using namespace std::chrono_literals;

class ModifierOnlyHoldTimerTests : public testing::TaskTest {
protected:
    // Runs queued work before moving the clock, so that a newly scheduled hold starts its wait at
    // the current time, and again afterwards to deliver what has become due.
    void runFor(Duration duration) {
        executor.runUntilIdle();
        clock.advance(duration);
        executor.runUntilIdle();
    }

    std::vector<Uuid> expired;
    std::unique_ptr<ModifierOnlyHoldTimer> timer = std::make_unique<ModifierOnlyHoldTimer>(
        context, [this](const Uuid& candidate) { expired.push_back(candidate); });
};

TEST_F(ModifierOnlyHoldTimerTests, ReportsItsCandidateOnceTheHoldTimePassed) {
    const Uuid candidate = Uuid::random();
    // The hold time is in seconds, so 0.25 is 250 ms: after 249 ms the timer is still pending, and
    // 1 ms more makes it report.
    timer->schedule(candidate, 0.25);
    runFor(249ms);
    EXPECT_TRUE(expired.empty());
    EXPECT_TRUE(timer->isPending());
    runFor(1ms);
    EXPECT_EQ(expired, std::vector<Uuid>{candidate});
    EXPECT_FALSE(timer->isPending());
}

TEST_F(ModifierOnlyHoldTimerTests, ANewHoldReplacesTheOneUnderWay) {
    const Uuid first = Uuid::random();
    const Uuid second = Uuid::random();
    timer->schedule(first, 0.25);
    runFor(200ms);
    timer->schedule(second, 0.25);
    // Ends at 500 ms, past both the first deadline at 250 ms and the second at 450 ms, yet only
    // the second candidate is reported.
    runFor(300ms);
    EXPECT_EQ(expired, std::vector<Uuid>{second});
}

TEST_F(ModifierOnlyHoldTimerTests, ACancelledOrDestroyedTimerReportsNothing) {
    timer->schedule(Uuid::random(), 0.25);
    timer->cancel();
    EXPECT_FALSE(timer->isPending());
    runFor(300ms);
    timer->schedule(Uuid::random(), 0.25);
    runFor(200ms);
    timer.reset();
    // Reaches 300 ms after scheduling, beyond the 250 ms deadline of the destroyed timer.
    runFor(100ms);
    EXPECT_TRUE(expired.empty());
}

}  // namespace
}  // namespace torvane::modifier_only_hold_timer_tests
