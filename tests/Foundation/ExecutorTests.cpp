/*
 * Checks two ways of running posted work: a manual executor, which runs queued actions only when a
 * test asks, and a run loop, which runs posted work and timers on the thread that calls `run`. The
 * manual tests post, then step with `runOne` or drain with `runUntilIdle`, and compare a log or a
 * count. The loop tests usually queue a call to `stop` as work or as a timer, which is how `run`
 * gets to return. Work may be posted from other threads, but it runs on the thread that drives the
 * executor or loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ManualExecutor.hpp"
#include "Foundation/RunLoop.hpp"

using namespace std::chrono_literals;

namespace torvane::executor_tests {
namespace {

TEST(ManualExecutorTest, RunsPostedWorkInOrderOnlyWhenAsked) {
    ManualExecutor executor;
    std::vector<std::string> log;
    executor.post([&] {
        log.push_back("a");
        // Posted while "a" runs, when "b" is already queued, so "c" comes last.
        executor.post([&] { log.push_back("c"); });
    });
    executor.post([&] { log.push_back("b"); });

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(executor.pendingCount(), 2u);
    EXPECT_TRUE(executor.runOne());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // One item has run and one was added, so the count is still two.
    EXPECT_EQ(executor.pendingCount(), 2u);
    EXPECT_EQ(executor.runUntilIdle(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(executor.runOne());
    EXPECT_EQ(executor.runUntilIdle(), 0u);
}

TEST(ManualExecutorTest, ExceptionFromWorkReachesTheTestAndTheRestStaysQueued) {
    ManualExecutor executor;
    int ran = 0;
    executor.post([] { throw std::runtime_error("boom"); });
    executor.post([&] { ++ran; });
    EXPECT_THROW(executor.runUntilIdle(), std::runtime_error);
    // The throwing item has left the queue, so the next drain starts with the item behind it.
    EXPECT_EQ(executor.pendingCount(), 1u);
    executor.runUntilIdle();
    EXPECT_EQ(ran, 1);
}

TEST(ManualExecutorTest, WorkThatRepostsItselfForeverIsCaught) {
    ManualExecutor executor;
    // Captures itself by reference and posts itself once per run, so the queue never becomes
    // empty.
    std::function<void()> again = [&] { executor.post(again); };
    executor.post(again);
    try {
        // The argument caps the number of steps, which turns an endless drain into an error naming
        // that number.
        executor.runUntilIdle(100);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "The manual executor was still busy after 100 steps; some work keeps posting more work.");
    }
}

TEST(ManualExecutorTest, RunningFromInsideWorkIsRefused) {
    ManualExecutor executor;
    std::string message;
    executor.post([&] {
        // Caught inside the item, so the outer drain ends normally and the message can be checked
        // afterwards.
        try {
            executor.runUntilIdle();
        } catch (const std::logic_error& error) {
            message = error.what();
        }
    });
    executor.runUntilIdle();
    EXPECT_EQ(message, "The manual executor cannot run work from inside running work.");
}

TEST(ManualExecutorTest, PostFromOtherThreadsIsSafe) {
    ManualExecutor executor;
    std::atomic<int> ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                executor.post([&] { ++ran; });
            }
        });
    }
    // All threads are joined before draining; otherwise the drain could find the queue empty for a
    // moment and stop early. 4 threads with 500 posts each make 2000, so a lost post would show in
    // the count.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(executor.runUntilIdle(), 2000u);
    EXPECT_EQ(ran, 2000);
}

TEST(ManualExecutorTest, DestructionDropsPendingWorkEvenWhenDroppingPostsMore) {
    struct PostsOnDestruction {
        ManualExecutor& executor;
        int& destroyed;
        ~PostsOnDestruction() {
            ++destroyed;
            executor.post([] { FAIL() << "dropped work must not run"; });
        }
    };
    int destroyed = 0;
    {
        ManualExecutor executor;
        // Declared after the executor, so at the end of the block `token` goes first and the
        // queued action holds the last reference. The destructor then runs, and posts, while the
        // executor itself is being destroyed.
        auto token = std::make_shared<PostsOnDestruction>(executor, destroyed);
        executor.post([token] {});
    }
    EXPECT_EQ(destroyed, 1);
}

// The run loop is driven by real threads here; each test waits only for the loop to finish its
// work, never for a length of time to pass.
TEST(RunLoopTest, RunsPostedWorkInOrderUntilStopped) {
    RunLoop loop;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        loop.post([&order, i] { order.push_back(i); });
    }
    loop.post([&] { loop.stop(); });
    // Queued behind the stop, so the first `run` leaves it pending and the second one picks it up.
    loop.post([&] { order.push_back(99); });
    loop.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(order.back(), 99);
}

TEST(RunLoopTest, StopBeforeRunReturnsAtOnce) {
    RunLoop loop;
    // The stop must be remembered although no run is under way; if it were lost, nothing here
    // would end `run`.
    loop.stop();
    loop.run();
    SUCCEED();
}

TEST(RunLoopTest, TimersFireOnTheLoopInDeadlineOrderAndNeverEarly) {
    RunLoop loop;
    // All deadlines count from this one reading, so the two timers at 2 ms share exactly the same
    // instant.
    const auto start = loop.now();
    std::vector<int> order;
    std::vector<bool> early;
    const auto at = [&](Duration offset, int tag) {
        const auto deadline = start + offset;
        // `deadline` and `tag` are copied because they are gone by the time the timer fires.
        loop.scheduleAt(deadline, [&, deadline, tag] {
            early.push_back(loop.now() < deadline);
            order.push_back(tag);
        });
    };
    at(4ms, 3);
    at(2ms, 1);
    at(2ms, 2);  // same instant: after the first one scheduled
    at(1ms, 0);
    const TimerId cancelled = loop.scheduleAfter(3ms, [&] { order.push_back(-1); });
    loop.cancelTimer(cancelled);
    loop.cancelTimer(cancelled);  // cancelling twice is harmless
    // The latest deadline of all, so the other timers have had their turn before the loop stops.
    loop.scheduleAt(start + 5ms, [&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(early, std::vector<bool>(4, false));
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST(RunLoopTest, PostAndStopFromAnotherThreadWakeTheLoop) {
    RunLoop loop;
    std::thread::id ranOn;
    std::thread worker([&] {
        // Depending on the scheduler, this lands before `run` starts or while it waits; either way
        // the work must run on the test's thread.
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            loop.stop();
        });
    });
    loop.run();
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(RunLoopTest, ATimerThatKeepsReschedulingDoesNotStarvePostedWork) {
    RunLoop loop;
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        // Due again at once, so a loop that fired every due timer before looking at posted work
        // would never reach the stop. One tick, then the stop, is the expected order.
        loop.scheduleAfter(Duration::zero(), tick);
    };
    loop.scheduleAfter(Duration::zero(), tick);
    loop.post([&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(ticks, 1);
}

TEST(RunLoopTest, ExceptionLeavesRunAndTheLoopCanRunAgain) {
    RunLoop loop;
    bool ranAfter = false;
    loop.post([] { throw std::runtime_error("boom"); });
    loop.post([&] {
        ranAfter = true;
        loop.stop();
    });
    // The failing item is used up by the throw, so the second `run` begins with the next item,
    // which also stops the loop.
    EXPECT_THROW(loop.run(), std::runtime_error);
    loop.run();
    EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace torvane::executor_tests
