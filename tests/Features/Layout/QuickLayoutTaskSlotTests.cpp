// Quick Layout's one task slot on the manual clock: the newest work wins, a cancelled task is
// handed back to wait for, and only a task that ran to its end under the current id empties it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Features/Layout/QuickLayoutTaskSlot.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane::quick_layout_task_slot_tests {
namespace {

using namespace std::chrono_literals;

class QuickLayoutTaskSlotTest : public ::testing::Test {
protected:
    // Sleeps, then logs `name` with its id's place among the ids handed out.
    std::function<Task<void>(Uuid)> step(std::string name) {
        return [this, name](Uuid id) -> Task<void> {
            co_await sleepFor(10ms);
            log.push_back(name + (slot.isCurrent(id) ? " current" : " stale"));
        };
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    std::vector<std::string> log;
    std::vector<Uuid> finished;
    QuickLayoutTaskSlot slot{TaskContext{executor, clock}, [this](Uuid id) {
                                 finished.push_back(id);
                                 slot.clear();
                             }};
};

TEST_F(QuickLayoutTaskSlotTest, NewWorkWaitsForTheCancelledTaskAndTheOldOneNeverActs) {
    const Uuid first = slot.schedule({}, step("first"));
    executor.runUntilIdle();
    EXPECT_TRUE(slot.isOccupied());

    TaskHandle<void> previous = slot.cancel();
    EXPECT_FALSE(slot.id());
    const Uuid second = slot.schedule(previous, step("second"));
    EXPECT_NE(first, second);
    clock.advance(10ms);
    executor.runUntilIdle();
    clock.advance(10ms);
    executor.runUntilIdle();

    // The first was cancelled in its sleep: it never logged, and never emptied the slot.
    EXPECT_EQ(log, std::vector<std::string>{"second current"});
    EXPECT_EQ(finished, std::vector<Uuid>{second});
    EXPECT_FALSE(slot.isOccupied());
}

TEST_F(QuickLayoutTaskSlotTest, ATaskWhoseIdIsNoLongerCurrentDoesNotStart) {
    const Uuid claimed = slot.claim();
    (void)slot.claim();
    slot.start(claimed, {}, step("claimed"));
    clock.advance(20ms);
    executor.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(finished.empty());
}

TEST_F(QuickLayoutTaskSlotTest, DestroyingTheSlotCancelsItsTask) {
    auto owned = std::make_unique<QuickLayoutTaskSlot>(TaskContext{executor, clock}, [this](Uuid id) { finished.push_back(id); });
    (void)owned->schedule({}, [this](Uuid) -> Task<void> {
        co_await sleepFor(1h);
        log.push_back("woke");
    });
    executor.runUntilIdle();
    TaskHandle<void> task = owned->task();
    owned.reset();
    EXPECT_TRUE(task.isDone());
    clock.advance(2h);
    executor.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(finished.empty());
}

}  // namespace
}  // namespace torvane::quick_layout_task_slot_tests
