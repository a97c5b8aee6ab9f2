/*
 * Exercises a work queue that runs its items on one worker thread, and a hand-driven counterpart
 * that runs items only when the test asks. Several tests queue lambdas that capture locals by
 * reference, then use drain, sync or the queue's destruction as the point after which those locals
 * can be read. Other cases cover failing items, blocking calls made from the queue's own work, and
 * a queue whose owner is destroyed on its own worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/SerialQueue.hpp"

namespace torvane::serial_queue_tests {
namespace {

TEST(SerialQueueTest, RunsWorkInOrderOnOneThreadOfItsOwn) {
    SerialQueue queue("dev.test.serial");
    std::vector<int> order;  // touched only by the worker until drain returns
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        // The index is captured by value, since the loop may have moved on or ended by the time an
        // item runs.
        queue.async([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], threads[0]);
    }
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(queue.name(), "dev.test.serial");
}

// The threads of this process whose name is `name`.
int threadsNamed(const std::string& name) {
    int count = 0;
    std::error_code error;
    // Linux lists each thread of the process as a directory here, with its name in the comm file.
    // Passing an error code makes a failure to open the listing yield an empty range, so the count
    // is 0 instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        // A thread can exit between the listing and this read; getline then fails and the entry is
        // skipped.
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

TEST(SerialQueueTest, StartsItsThreadWithItsFirstWork) {
    SerialQueue queue("dev.test.lazy-worker");
    // Linux keeps at most 15 bytes of a thread name, so the 20-byte queue name appears without its
    // first 5.
    const std::string threadName = "est.lazy-worker";  // the name's last 15 bytes
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(threadsNamed(threadName), 0);
    bool current = false;
    queue.sync([&] { current = queue.isCurrent(); });
    EXPECT_TRUE(current);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(threadsNamed(threadName), 1);
}

TEST(SerialQueueTest, AQueueNeverGivenWorkEndsQuietly) {
    for (int i = 0; i < 3; ++i) SerialQueue idle("dev.test.idle");
}

TEST(SerialQueueTest, SyncReturnsTheResultAfterEarlierWorkOrRethrows) {
    SerialQueue queue("dev.test.sync");
    int counter = 0;
    queue.async([&] { counter = 41; });
    // The async item has already set 41, so the increment gives 42; had sync overtaken it, the
    // result would be 1.
    EXPECT_EQ(queue.sync([&] { return ++counter; }), 42);
    EXPECT_TRUE(queue.sync([&] { return queue.isCurrent(); }));
    EXPECT_FALSE(queue.isCurrent());
    try {
        queue.sync([]() -> int { throw std::invalid_argument("The value is out of range."); });
        FAIL() << "expected the work's exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The value is out of range.");
    }
    queue.sync([] {});  // the queue still works
}

TEST(SerialQueueTest, SyncOrDrainFromItsOwnWorkIsRefusedInsteadOfDeadlocking) {
    SerialQueue queue("dev.test.self");
    const auto attempt = [&](auto operation) {
        // The declared std::string return type copies the message before the exception object
        // goes; a deduced const char* could be left dangling.
        return queue.sync([&]() -> std::string {
            try {
                operation();
            } catch (const std::logic_error& error) {
                return error.what();
            }
            return "no error";
        });
    };
    EXPECT_EQ(attempt([&] { queue.sync([] {}); }),
              "The sync call on queue dev.test.self came from the queue's own work and would wait forever.");
    EXPECT_EQ(attempt([&] { queue.drain(); }),
              "The drain call on queue dev.test.self came from the queue's own work and would wait forever.");
}

TEST(SerialQueueTest, AFailingAsyncItemIsReportedAndTheQueueCarriesOn) {
    // The error handler refers to both of these, so they are declared before the queue and outlive
    // it.
    std::mutex mutex;
    std::vector<std::string> reports;
    SerialQueue queue("dev.test.errors", [&](const std::string& name, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            reports.push_back(name + ": " + e.what());
        }
    });
    bool ranAfter = false;
    queue.async([] { throw std::runtime_error("The socket closed."); });
    queue.async([&] { ranAfter = true; });
    queue.drain();
    EXPECT_TRUE(ranAfter);
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports, (std::vector<std::string>{"dev.test.errors: The socket closed."}));
}

TEST(SerialQueueTest, DestructionRunsEverythingQueuedIncludingWhatThatWorkQueues) {
    std::atomic<int> ran = 0;
    {
        SerialQueue queue("dev.test.teardown");
        for (int i = 0; i < 50; ++i) {
            // Each of the 50 items queues one more from the worker, possibly while the destructor
            // is already waiting, so the total is 50 + 50 = 100.
            queue.async([&] {
                ++ran;
                queue.async([&] { ++ran; });
            });
        }
    }
    EXPECT_EQ(ran, 100);
}

// An owner whose last reference sits in its own queue's work goes on the queue's worker: the
// worker cannot join itself, so the queue is abandoned instead of ending the program, and the
// owner's work queued after that item is dropped unrun.
TEST(SerialQueueTest, AnOwnerLetGoByItsOwnQueuedWorkAbandonsTheQueueInsteadOfAborting) {
    struct Reports {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> lines;
    };
    // Shared ownership lets the handler keep the mutex, condition variable and lines alive for as
    // long as the abandoned worker may still need them.
    auto reports = std::make_shared<Reports>();
    struct Owner {
        explicit Owner(const std::shared_ptr<Reports>& reports)
            : queue("dev.test.owned", [reports](const std::string& name, std::exception_ptr error) {
                  try {
                      std::rethrow_exception(error);
                  } catch (const std::exception& e) {
                      std::lock_guard lock(reports->mutex);
                      reports->lines.push_back(name + ": " + e.what());
                      reports->changed.notify_all();
                  }
              }) {}
        SerialQueue queue;
    };
    std::atomic<bool> ranAfter = false;
    std::promise<void> hold;
    auto released = hold.get_future().share();
    {
        auto owner = std::make_shared<Owner>(reports);
        // The first item holds the owner until the test has let go of its own reference.
        owner->queue.async([owner, released] { released.wait(); });
        // This item waits behind the blocked first one and captures only the flag, so it does not
        // keep the owner alive.
        owner->queue.async([&ranAfter] { ranAfter = true; });
    }
    // The test's own reference is gone by now, so the first item holds the last one. Once
    // released, that item ends and its destruction takes the owner and the queue with it, on the
    // worker.
    hold.set_value();
    std::unique_lock lock(reports->mutex);
    // The report may arrive before this wait begins; checking the predicate under the lock catches
    // that, and the 30 seconds bound a hang.
    ASSERT_TRUE(reports->changed.wait_for(lock, std::chrono::seconds(30), [&] { return !reports->lines.empty(); }));
    EXPECT_EQ(reports->lines, (std::vector<std::string>{
                                  "dev.test.owned: The queue dev.test.owned was let go by its own work, so the work "
                                  "queued after it does not run."}));
    EXPECT_FALSE(ranAfter);
}

TEST(SerialQueueTest, AsyncFromManyThreadsLosesNothing) {
    SerialQueue queue("dev.test.many");
    // A plain int is enough, because the increments run on the one worker and the final read
    // happens there too, through sync.
    int count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                queue.async([&] { ++count; });
            }
        });
    }
    // Joining first means all 4 x 250 items are queued before sync adds its own, so the read
    // follows the last increment.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(queue.sync([&] { return count; }), 1000);
}

TEST(ManualWorkQueueTest, RunsOnlyWhenAskedAndDrainStopsAtWhatWasQueued) {
    ManualWorkQueue queue;
    std::vector<std::string> log;
    queue.async([&] {
        log.push_back("first");
        queue.async([&] { log.push_back("queued by first"); });
    });
    queue.async([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.pendingCount(), 2u);

    // Two items are pending when drain starts, so it runs those two and leaves the one that the
    // first queued meanwhile.
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(queue.runAll(), 1u);
    EXPECT_EQ(log.back(), "queued by first");
    EXPECT_FALSE(queue.runOne());
}

TEST(ManualWorkQueueTest, ExceptionLeavesTheRunCallAndLaterWorkStaysQueued) {
    ManualWorkQueue queue;
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([] {});
    // The throwing item has already left the queue when its exception reaches the caller, so one
    // of the two remains.
    EXPECT_THROW(queue.runAll(), std::runtime_error);
    EXPECT_EQ(queue.pendingCount(), 1u);
}

}  // namespace
}  // namespace torvane::serial_queue_tests
