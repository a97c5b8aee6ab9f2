#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/TimerOwningClock.hpp"

using namespace std::chrono_literals;

namespace torvane::timer_owning_clock_tests {
namespace {

class TimerOwningClockTest : public ::testing::Test {
protected:
    // Held by a timer's action: records `tag` when the action is dropped, as a sleeping task's
    // frame unwinds when its timer goes.
    std::shared_ptr<void> dropMarker(std::string tag) {
        return std::shared_ptr<void>(nullptr, [this, tag](void*) { dropped.push_back(tag); });
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    TimerOwningClock owned{clock};
    std::vector<std::string> fired;
    std::vector<std::string> dropped;
};

TEST_F(TimerOwningClockTest, DropsOnlyItsOwnPendingTimersAndThoseDroppingSchedules) {
    owned.scheduleAfter(500ms, [this] { fired.push_back("early"); });
    owned.scheduleAfter(1s, [marker = dropMarker("a")] {});
    // Dropping this one schedules another through the same clock, which must go too.
    auto reschedules = std::shared_ptr<void>(nullptr, [this](void*) {
        dropped.push_back("b");
        owned.scheduleAfter(1s, [marker = dropMarker("c")] {});
    });
    owned.scheduleAfter(2s, [reschedules] {});
    clock.scheduleAfter(3s, [this] { fired.push_back("not ours"); });

    clock.advance(500ms);
    EXPECT_EQ(fired, std::vector<std::string>({"early"}));
    EXPECT_EQ(owned.pendingTimerCount(), 2u) << "a fired timer is forgotten";

    reschedules.reset();
    owned.cancelPendingTimers();
    std::ranges::sort(dropped);  // pending timers go in no particular order
    EXPECT_EQ(dropped, std::vector<std::string>({"a", "b", "c"}));
    EXPECT_EQ(owned.pendingTimerCount(), 0u);
    clock.advance(10s);
    EXPECT_EQ(fired, std::vector<std::string>({"early", "not ours"}));
}

TEST_F(TimerOwningClockTest, CancelsByTheIdItHandedOutAndForwardsTime) {
    clock.advance(7s);
    EXPECT_EQ(owned.now(), clock.now());
    const TimerId id = owned.scheduleAfter(1s, [marker = dropMarker("d")] {});
    owned.cancelTimer(id);
    EXPECT_EQ(dropped, std::vector<std::string>({"d"}));
    owned.cancelTimer(id);  // again, and an id never handed out: nothing happens
    owned.cancelTimer(12345);
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

}  // namespace
}  // namespace torvane::timer_owning_clock_tests
