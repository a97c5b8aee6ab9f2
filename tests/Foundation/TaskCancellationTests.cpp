#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Foundation/Completion.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::task_cancellation_tests {
namespace {

using testing::cancelledText;
using testing::Probe;
using testing::TaskTest;

// The shape of every service that runs a flow: its task reads the owner's members while it
// unwinds, so the owner must see the unwinding finished before its members go.
class FlowOwner {
public:
    FlowOwner(TaskContext context, std::vector<std::string>& log) : log_(log) {
        task_ = spawn(context, [this]() -> Task<void> {
            try {
                co_await sleepFor(1s);
            } catch (const CancellationError&) {
                log_.push_back("unwound by " + name_);
                throw;
            }
        });
    }
    ~FlowOwner() { task_.cancelAndFinish(); }

    const TaskHandle<void>& task() const { return task_; }

private:
    std::vector<std::string>& log_;
    std::string name_ = "a live owner";
    TaskHandle<void> task_;
};

TEST_F(TaskTest, AnOwnerCancellingInItsDestructorSeesItsTaskUnwoundBeforeItsMembersGo) {
    auto owner = std::make_unique<FlowOwner>(context, log);
    executor.runUntilIdle();
    const TaskHandle<void> task = owner->task();

    owner.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"unwound by a live owner"}));
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(failureOf(task), cancelledText);
    EXPECT_EQ(clock.pendingTimerCount(), 0u);

    // The resumption the cancel would have posted finds nothing left to do.
    executor.runUntilIdle();
    clock.advance(2s);
    EXPECT_EQ(log.size(), 1u);
}

// Wherever the task waits, `cancelAndFinish` returns with the task ended and nothing left queued
// that could touch it.
TEST_F(TaskTest, CancelAndFinishEndsTheTaskWhereverItWaits) {
    TaskHandle<int> sleeper;
    std::optional<Completion<int>> completion;
    struct Case {
        std::string name;
        std::function<Task<void>()> wait;
        std::function<void()> before;  // what happens between the start and the cancel
        bool cancelledFirst = false;
    };
    const std::vector<Case> cases = {
        {"sleeping", [&]() -> Task<void> { co_await sleepFor(1s); }, [] {}},
        {"inside an awaited task",
         [&]() -> Task<void> {
             co_await [&]() -> Task<int> {
                 try {
                     co_await sleepFor(1s);
                 } catch (const CancellationError&) {
                     log.push_back("child unwound");
                     throw;
                 }
                 co_return 1;
             }();
         },
         [] {}},
        {"awaiting another task", [&]() -> Task<void> { co_await sleeper; }, [] {}},
        {"waiting for a completion",
         [&]() -> Task<void> { co_await withCompletion<int>([&](Completion<int> done) { completion.emplace(done); }); },
         [] {}},
        {"with a completion delivered but not yet resumed",
         [&]() -> Task<void> { co_await withCompletion<int>([&](Completion<int> done) { completion.emplace(done); }); },
         [&] { (*completion)(7); }},
        {"yielding", [&]() -> Task<void> { co_await sleepFor(0ms); }, [] {}},
        {"already cancelled, its resumption queued", [&]() -> Task<void> { co_await sleepFor(1s); }, [] {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        completion.reset();
        sleeper = spawn(context, [&]() -> Task<int> {
            co_await sleepFor(10s);
            co_return 1;
        });
        auto handle = spawn(context, [&, wait = c.wait]() -> Task<void> {
            try {
                co_await wait();
            } catch (const CancellationError&) {
                log.push_back("unwound");
                throw;
            }
            log.push_back("ended normally");
        });
        // Runs the start of both tasks, and stops before a yield's resumption runs.
        executor.runOne();
        executor.runOne();
        c.before();
        if (c.cancelledFirst) {
            handle.cancel();
        }

        handle.cancelAndFinish();
        EXPECT_TRUE(handle.isDone());
        EXPECT_EQ(failureOf(handle), cancelledText);
        EXPECT_EQ(log.back(), "unwound");
        const auto unwoundLog = log;

        executor.runUntilIdle();
        if (completion) {
            (*completion)(8);  // a late completion is dropped
        }
        executor.runUntilIdle();
        EXPECT_EQ(log, unwoundLog);
        EXPECT_FALSE(sleeper.isDone());  // awaiting a task never cancels it
        sleeper.cancelAndFinish();
        EXPECT_EQ(clock.pendingTimerCount(), 0u);
    }
}

TEST_F(TaskTest, CancelAndFinishBeforeTheStartDropsTheBodyAndItsCaptures) {
    auto probes = std::make_shared<int>(0);
    auto handle = spawn(context, [&, probe = Probe(probes)]() -> Task<void> {
        log.push_back("body");
        co_return;
    });
    handle.cancelAndFinish();
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(*probes, 0);
    executor.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(failureOf(handle), cancelledText);
}

TEST_F(TaskTest, CancelAndFinishFromInsideTheTaskActsAsCancel) {
    TaskHandle<void> self;
    self = spawn(context, [&]() -> Task<void> {
        self.cancelAndFinish();
        log.push_back("still running");
        co_await sleepFor(1s);
        log.push_back("never");
    });
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"still running"}));
    EXPECT_EQ(failureOf(self), cancelledText);
    TaskHandle<void>{}.cancelAndFinish();  // an empty handle ignores it
}

// A launch refused at once throws out of the start function; the wait it began is withdrawn, so
// neither a later cancel nor a completion the start kept can resume the task a second time.
TEST_F(TaskTest, AStartThatThrowsWithdrawsItsWait) {
    for (const bool completeLater : {false, true}) {
        SCOPED_TRACE(completeLater ? "the kept completion is called" : "the task is cancelled");
        log.clear();
        std::optional<Completion<int>> kept;
        auto handle = spawn(context, [&]() -> Task<void> {
            try {
                co_await withCompletion<int>([&](Completion<int> done) {
                    kept.emplace(done);
                    throw std::runtime_error("The launch was refused.");
                });
            } catch (const std::runtime_error& error) {
                log.push_back(error.what());
            }
            co_await sleepFor(0ms);  // a yield: nothing to interrupt, its resumption is queued
            log.push_back("after the yield");
            co_await sleepFor(1s);
            log.push_back("after the sleep");
        });
        executor.runOne();
        if (completeLater) {
            (*kept)(1);
        } else {
            handle.cancel();
        }
        executor.runUntilIdle();
        clock.advance(1s);
        if (completeLater) {
            EXPECT_EQ(log, (std::vector<std::string>{"The launch was refused.", "after the yield", "after the sleep"}));
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"The launch was refused."}));
            EXPECT_EQ(failureOf(handle), cancelledText);
        }
        EXPECT_TRUE(handle.isDone());
    }
}

Task<void> sleepLong(std::vector<std::string>& log) {
    try {
        co_await sleepFor(1h);
    } catch (const CancellationError&) {
        log.push_back("unwound");
        throw;
    }
}

// The timer a sleep waits on may be gone with its clock; cancelling the sleep must not reach for
// either.
TEST(TaskClockLifetimeTest, CancellingASleepAfterItsClockWentEndsTheTask) {
    for (const bool finishAtOnce : {false, true}) {
        SCOPED_TRACE(finishAtOnce ? "cancelAndFinish" : "cancel");
        ManualExecutor executor;
        std::vector<std::string> log;
        auto clock = std::make_unique<ManualClock>(executor);
        auto handle = spawn(TaskContext{executor, *clock}, sleepLong(log));
        executor.runUntilIdle();
        clock.reset();
        if (finishAtOnce) {
            handle.cancelAndFinish();
        } else {
            handle.cancel();
            executor.runUntilIdle();
        }
        EXPECT_EQ(log, (std::vector<std::string>{"unwound"}));
        EXPECT_TRUE(handle.isDone());
    }
}

// Destroying a clock drops its timers; a task freed that way may own another flow on the same
// clock, whose cancel must find the clock's books consistent.
TEST(TaskClockLifetimeTest, ATaskFreedWithItsClockMayCancelAnotherSleepingThere) {
    ManualExecutor executor;
    std::vector<std::string> log;
    auto clock = std::make_unique<ManualClock>(executor);
    const TaskContext context{executor, *clock};
    auto owned = std::make_shared<TaskHandle<void>>();
    struct CancelsOnDestruction {
        std::shared_ptr<TaskHandle<void>> task;
        ~CancelsOnDestruction() { task->cancelAndFinish(); }
    };
    // Detached: only its timer keeps it, so it goes with the clock, before the timer of the task
    // it cancels.
    spawn(context, [guard = std::make_shared<CancelsOnDestruction>(owned)]() -> Task<void> { co_await sleepFor(1h); });
    *owned = spawn(context, sleepLong(log));
    executor.runUntilIdle();
    clock.reset();
    executor.runUntilIdle();
    EXPECT_TRUE(owned->isDone());
    EXPECT_EQ(log, (std::vector<std::string>{"unwound"}));
}

// A retry loop that treats every ordinary error as worth another attempt must still stop when the
// task is cancelled: cancellation is not an ordinary error.
TEST_F(TaskTest, ARetryLoopCatchingOrdinaryErrorsStopsWhenCancelled) {
    EXPECT_FALSE((std::is_base_of_v<std::exception, CancellationError>));
    int attempts = 0;
    auto handle = spawn(context, [&]() -> Task<void> {
        while (attempts < 1000) {  // the bound only keeps a broken build from spinning forever
            try {
                co_await sleepFor(1s);
                throw std::runtime_error("The app did not answer.");
            } catch (const std::exception&) {
                ++attempts;
            }
        }
    });
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_EQ(attempts, 1);
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(failureOf(handle), cancelledText);
}

}  // namespace
}  // namespace torvane::task_cancellation_tests
