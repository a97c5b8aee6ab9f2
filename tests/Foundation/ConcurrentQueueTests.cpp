/*
 * Checks a queue that runs its items on worker threads, adding workers when the present ones are
 * busy and ending them when they stay idle. The tests steer real threads with promises and
 * futures, then poll atomics and the queue's worker counts through `eventually`. Items capture
 * locals of the test by reference, so each test waits for its items before it returns.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Foundation/ConcurrentQueue.hpp"

namespace torvane::concurrent_queue_tests {
namespace {

// Waits (yielding) until `condition` holds; false after a generous bound, so a fault fails the
// test instead of hanging it. Threads are real here: what is checked is an order, never a speed.
template <typename Condition>
bool eventually(Condition condition) {
    // Taken from the steady clock, so setting the machine's wall time neither shortens nor extends
    // the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

// A queue running one item at a time would stay stuck in the first; both finish only if the second
// gets a thread while the first waits.
TEST(ConcurrentQueueTest, RunsItemsAtOnceSoTheyMayWaitForEachOther) {
    ConcurrentQueue queue("test.concurrent");
    std::promise<void> first;
    std::promise<void> second;
    std::atomic<int> finished = 0;
    queue.async([&] {
        second.get_future().wait();  // blocks until the other item has run
        first.set_value();
        ++finished;
    });
    queue.async([&] {
        second.set_value();
        ++finished;
    });
    EXPECT_TRUE(eventually([&] { return finished == 2; }));
}

TEST(ConcurrentQueueTest, HandsTheNextItemToAnIdleWorker) {
    ConcurrentQueue queue("test.concurrent");
    std::thread::id firstThread;
    std::thread::id secondThread;
    std::atomic<bool> done = false;
    queue.async([&] { firstThread = std::this_thread::get_id(); });
    // The first worker must be idle before the next item is queued; if it were still busy, a
    // second thread could be started.
    ASSERT_TRUE(eventually([&] { return queue.idleWorkerCount() == 1; }));
    queue.async([&] {
        // Written before the atomic flag is set, so once the test sees `done` it can read the
        // plain id without a race.
        secondThread = std::this_thread::get_id();
        done = true;
    });
    ASSERT_TRUE(eventually([&] { return done.load(); }));
    EXPECT_EQ(firstThread, secondThread);
    EXPECT_EQ(queue.workerCount(), 1u);
}

TEST(ConcurrentQueueTest, KeepsOnlyAFewIdleWorkersAndEndsThemAfterTheirIdleTime) {
    // Keeps at most one idle worker, and that one for 50 ms.
    ConcurrentQueue queue("test.concurrent", 1, std::chrono::milliseconds(50));
    std::promise<void> release;
    // Shared, because all three items wait for the same signal, each on its own copy.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started = 0;
    for (int index = 0; index < 3; ++index) {
        queue.async([&, released] {
            ++started;
            released.wait();
        });
    }
    ASSERT_TRUE(eventually([&] { return started == 3; }));
    EXPECT_EQ(queue.workerCount(), 3u);
    release.set_value();
    // At most one rather than exactly one: the last idle worker may have ended before the count is
    // read.
    EXPECT_TRUE(eventually([&] { return queue.workerCount() <= 1; }));
    EXPECT_TRUE(eventually([&] { return queue.workerCount() == 0; }));
}

TEST(ConcurrentQueueTest, LetsRunningItemsFinishAfterTheQueueIsGone) {
    std::promise<void> release;
    std::atomic<bool> finished = false;
    {
        ConcurrentQueue queue("test.concurrent");
        // The item owns its future and outlives the queue. Destroying the queue must not wait for
        // it, since `release` is set only after the block and the wait would never end.
        queue.async([&, released = release.get_future().share()] {
            released.wait();
            finished = true;
        });
    }
    release.set_value();
    EXPECT_TRUE(eventually([&] { return finished.load(); }));
}

TEST(ConcurrentQueueTest, ReportsWhatAnItemThrows) {
    std::promise<std::string> reported;
    ConcurrentQueue queue("test.concurrent", 4, std::chrono::seconds(10),
                          [&](const std::string& name, std::exception_ptr error) {
                              // An `exception_ptr` gives up its content only by being rethrown.
                              try {
                                  std::rethrow_exception(error);
                              } catch (const std::exception& e) {
                                  reported.set_value(name + ": " + e.what());
                              }
                          });
    queue.async([] { throw std::runtime_error("boom"); });
    auto future = reported.get_future();
    // `get` would block for good if nothing were reported, so a bounded wait comes first and ends
    // the test on failure.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(future.get(), "test.concurrent: boom");
}

}  // namespace
}  // namespace torvane::concurrent_queue_tests
