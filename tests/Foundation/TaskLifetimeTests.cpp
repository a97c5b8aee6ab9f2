#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Completion.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::task_lifetime_tests {
namespace {

using testing::cancelledText;
using testing::Probe;
using testing::TaskTest;

// The pattern of a shortcut pressed again and again: each press starts a flow that cancels the
// one before and waits for it to unwind. Only the newest flow may stay in memory.
TEST_F(TaskTest, SupersededTasksAreFreedWhileTheNewestLives) {
    auto probes = std::make_shared<int>(0);
    TaskHandle<void> newest;
    for (int press = 0; press < 1000; ++press) {
        newest = spawn(context, [previous = newest, probe = Probe(probes)]() -> Task<void> {
            if (previous) {
                previous.cancel();
                try {
                    co_await previous;
                } catch (const CancellationError&) {
                }
            }
            co_await sleepFor(1s);
        });
        executor.runUntilIdle();
        ASSERT_LE(*probes, 2) << "after press " << press;
    }
    EXPECT_EQ(*probes, 1);
    newest.cancelAndFinish();
    newest = {};
    EXPECT_EQ(*probes, 0);
}

// A completion handed to a worker that drops it without calling it: the task it would have
// resumed can only be freed, and that must happen on the main thread like all its other steps.
TEST_F(TaskTest, ACompletionDroppedOnAWorkerFreesItsTaskOnTheMainThread) {
    struct NotesWhereItDies {
        std::thread::id& diedOn;
        ~NotesWhereItDies() { diedOn = std::this_thread::get_id(); }
    };
    SerialQueue worker("dev.test.dropping");
    std::thread::id diedOn;
    auto probes = std::make_shared<int>(0);
    spawn(context, [&, probe = Probe(probes)]() -> Task<void> {
        NotesWhereItDies local{diedOn};
        co_await withCompletion<void>([&](Completion<void> done) { worker.async([done] {}); });
    });
    executor.runUntilIdle();
    worker.drain();
    executor.runUntilIdle();
    EXPECT_EQ(diedOn, std::this_thread::get_id());
    EXPECT_EQ(*probes, 0);
}

// Completions arrive on a worker while the main thread cancels some of the waiting tasks.
TEST_F(TaskTest, CompletionsFromAWorkerRaceCancellationsSafely) {
    SerialQueue worker("dev.test.racing");
    // Holds the worker until every task waits, so the cancels meet the completions under way.
    std::promise<void> gate;
    worker.async([opened = gate.get_future().share()] { opened.wait(); });
    std::vector<TaskHandle<int>> tasks;
    for (int i = 0; i < 200; ++i) {
        tasks.push_back(spawn(context, [&worker, i]() -> Task<int> {
            co_return co_await runOn(worker, [i] { return i * 2; });
        }));
    }
    executor.runUntilIdle();
    gate.set_value();
    for (std::size_t i = 0; i < tasks.size(); i += 2) {
        tasks[i].cancel();
    }
    worker.drain();
    executor.runUntilIdle();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 0) {
            EXPECT_EQ(failureOf(tasks[i]), cancelledText);
        } else {
            EXPECT_EQ(tasks[i].result(), static_cast<int>(i) * 2);
        }
    }
}

// Nobody holds a detached task, so what escapes it goes to the executor, which a test sees as a
// failing step. Cancellation is not an error, and a held handle keeps the failure to itself.
TEST_F(TaskTest, AFailureEscapingADetachedTaskReachesTheExecutor) {
    spawn(context, []() -> Task<void> {
        co_await sleepFor(1s);
        throw std::runtime_error("The window is gone.");
    });
    executor.runUntilIdle();
    try {
        clock.advance(1s);
        ADD_FAILURE() << "the failure disappeared";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The window is gone.");
    }

    auto held = spawn(context, []() -> Task<void> {
        co_await checkCancellation();
        throw std::runtime_error("Kept by its handle.");
    });
    auto cancelled = spawn(context, []() -> Task<void> { co_await sleepFor(1s); });
    spawn(context, [cancelled]() -> Task<void> { co_await cancelled; });
    executor.runUntilIdle();
    cancelled.cancel();
    EXPECT_NO_THROW(executor.runUntilIdle());
    EXPECT_EQ(failureOf(held), "Kept by its handle.");
}

Task<int> immediate(int value) {
    co_return value;
}

TEST_F(TaskTest, AwaitingOrSpawningATaskTwiceIsALogicError) {
    const std::string message = "A task can be awaited or spawned only once.";
    struct Case {
        std::string name;
        std::function<Task<int>(Task<int>&)> useTwice;
    };
    const std::vector<Case> cases = {
        {"awaited twice",
         [](Task<int>& task) -> Task<int> {
             const int first = co_await std::move(task);
             co_return first + co_await std::move(task);
         }},
        {"spawned, then awaited",
         [&](Task<int>& task) -> Task<int> {
             (void)spawn(context, std::move(task));
             co_return co_await std::move(task);
         }},
        {"awaited, then spawned",
         [&](Task<int>& task) -> Task<int> {
             const int first = co_await std::move(task);
             (void)spawn(context, std::move(task));
             co_return first;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Task<int> task = immediate(1);
        auto handle = spawn(context, c.useTwice(task));
        executor.runUntilIdle();
        EXPECT_EQ(failureOf(handle), message);
    }
    Task<int> task = immediate(1);
    (void)spawn(context, std::move(task));
    try {
        (void)spawn(context, std::move(task));
        ADD_FAILURE() << "spawned twice";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(error.what(), message);
    }
    executor.runUntilIdle();
}

// The longest sleep waits for ever, and can still be cancelled.
TEST_F(TaskTest, TheLongestSleepSaturatesInsteadOfOverflowing) {
    clock.advance(1s);
    auto handle = spawn(context, [&]() -> Task<void> {
        co_await sleepFor(Duration::max());
        log.push_back("woke");
    });
    executor.runUntilIdle();
    EXPECT_EQ(clock.nextDeadline(), MonotonicTime::max());
    clock.advance(24h * 365 * 100);
    EXPECT_TRUE(log.empty());
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(failureOf(handle), cancelledText);
}

}  // namespace
}  // namespace torvane::task_lifetime_tests
