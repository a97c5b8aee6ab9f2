/*
 * Spawns coroutine tasks on a hand-driven executor and clock and checks when their bodies run, how
 * they sleep, fail and are cancelled, and when they are freed. A spawned body waits for an
 * executor turn, so the tests first call runUntilIdle() to bring tasks to their first wait, then
 * advance the clock or run a work queue to end it. Advancing the clock also runs the tasks it
 * wakes, while completions and finished queue work need another runUntilIdle(). The tasks write
 * their steps to the fixture's log, whose order and size the assertions read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Completion.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/RunLoop.hpp"
#include "Foundation/SerialQueue.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::task_tests {
namespace {

using testing::cancelledText;
using testing::Probe;
using testing::TaskTest;

// One log entry means the task is parked in its sleep, two that it was resumed. The log is a
// reference used after the suspension, so it must still exist whenever the task runs.
Task<int> sleepThenReturn(Duration delay, int value, std::vector<std::string>& log) {
    log.push_back("before sleep");
    co_await sleepFor(delay);
    log.push_back("after sleep");
    co_return value;
}

TEST_F(TaskTest, SpawnRunsTheBodyOnTheNextExecutorTurnAndSleepsOnTheClock) {
    auto handle = spawn(context, sleepThenReturn(500ms, 42, log));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(handle.isDone());

    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"before sleep"}));
    clock.advance(499ms);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(handle.isDone());

    // 499 ms was one short of the deadline; this makes exactly 500. The second entry appears
    // without another runUntilIdle().
    clock.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"before sleep", "after sleep"}));
    ASSERT_TRUE(handle.isDone());
    EXPECT_FALSE(handle.isCancelled());
    EXPECT_EQ(handle.result(), 42);
}

// One advance of 3 s passes every deadline, and each task records clock.now() as it wakes. The
// clock must therefore stop at each deadline on the way: jumping straight to the end would record
// 3 s for all 52.
TEST_F(TaskTest, SleepsEndExactlyAtTheirDeadlineInOrder) {
    std::vector<std::pair<int, MonotonicTime>> woke;
    // The coroutine reads its captures through this closure object, so it must be a named local
    // that outlives the tasks; a temporary would be gone before they wake.
    const auto sleeper = [&](int tag, Duration delay) -> Task<void> {
        co_await sleepFor(delay);
        woke.emplace_back(tag, clock.now());
    };
    // Fifty sleepers share one instant; they wake in the order they went to sleep.
    for (int i = 0; i < 50; ++i) {
        spawn(context, sleeper(i, 1s));
    }
    spawn(context, sleeper(100, 250ms));
    spawn(context, sleeper(101, 2s));
    executor.runUntilIdle();
    clock.advance(3s);

    ASSERT_EQ(woke.size(), 52u);
    EXPECT_EQ(woke.front(), std::make_pair(100, at(250ms)));
    for (int i = 0; i < 50; ++i) {
        // Tag 100 takes index 0, so sleeper i stands at i + 1: sleeper 49 at index 50, and tag 101
        // after it at index 51.
        EXPECT_EQ(woke[i + 1], std::make_pair(i, at(1s)));
    }
    EXPECT_EQ(woke.back(), std::make_pair(101, at(2s)));
}

// Each sleep of zero or less sends its task behind the other one in the executor's queue, which
// interleaves them. A sleep that returned at once would log a0, a1, b0, b1, and one that armed a
// timer would hang, as the clock is not advanced.
TEST_F(TaskTest, SleepOfZeroOrLessYieldsWithoutTheClock) {
    const auto yielder = [&](std::string name, Duration delay) -> Task<void> {
        for (int i = 0; i < 2; ++i) {
            log.push_back(name + std::to_string(i));
            co_await sleepFor(delay);
        }
    };
    auto a = spawn(context, yielder("a", 0ms));
    auto b = spawn(context, yielder("b", -5ms));
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
    EXPECT_TRUE(a.isDone() && b.isDone());
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
}

TEST_F(TaskTest, CancelWhileSleepingThrowsAtTheSleepAndRemovesTheTimer) {
    auto handle = spawn(context, sleepThenReturn(1s, 1, log));
    executor.runUntilIdle();
    clock.advance(300ms);
    // Cancelling removes the timer at once, before the executor has a turn; the exception reaches
    // the body in the turn that follows.
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(clock.pendingTimerCount(), 0u);

    executor.runUntilIdle();
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(log, (std::vector<std::string>{"before sleep"}));
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(failureOf(handle), cancelledText);

    clock.advance(5s);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TaskTest, CancelBeforeStartNeverRunsTheBodyAndEndsAtOnce) {
    auto probes = std::make_shared<int>(0);
    // spawn() gets the lambda itself here, so the task keeps the closure and its probe. Probe
    // declares a copy constructor and so has no implicit move: each hand-over counts up, each
    // dropped temporary counts down, and one copy remains.
    auto handle = spawn(context, [&, probe = Probe(probes)]() -> Task<int> {
        log.push_back("body");
        co_return 1;
    });
    EXPECT_EQ(*probes, 1);
    handle.cancel();
    // The body has not begun, so the task ends inside cancel(), without an executor turn.
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(failureOf(handle), cancelledText);
    executor.runUntilIdle();
    EXPECT_TRUE(log.empty());
    handle = {};
    EXPECT_EQ(*probes, 0);
}

TEST_F(TaskTest, CancelAfterTheEndChangesNothing) {
    auto handle = spawn(context, sleepThenReturn(0ms, 7, log));
    executor.runUntilIdle();
    handle.cancel();
    EXPECT_FALSE(handle.isCancelled());
    EXPECT_EQ(handle.result(), 7);
    TaskHandle<int>{}.cancel();  // an empty handle ignores it
}

TEST_F(TaskTest, ACancelledSleepCanBeCaughtAndTheTaskCarriesOnButSleepsNoMore) {
    // The shape of a polling loop that ignores an interrupted sleep and then checks for cancellation.
    auto handle = spawn(context, [&]() -> Task<std::string> {
        try {
            co_await sleepFor(2s);
        } catch (const CancellationError&) {
            log.push_back("interrupted");
        }
        if (co_await isCancelled()) {
            log.push_back("sees cancellation");
        }
        try {
            // The cancellation stays in force after it was caught, so this sleep throws at once.
            // The clock does not move in this test, so a real wait would leave the task
            // unfinished.
            co_await sleepFor(1s);
            log.push_back("slept again");
        } catch (const CancellationError&) {
            log.push_back("second sleep refused");
        }
        co_return "ended normally";
    });
    executor.runUntilIdle();
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"interrupted", "sees cancellation", "second sleep refused"}));
    EXPECT_EQ(handle.result(), "ended normally");
    EXPECT_TRUE(handle.isCancelled());
}

TEST_F(TaskTest, ASleepUnlessCancelledAnswersItsCancellationInsteadOfThrowing) {
    auto handle = spawn(context, [&]() -> Task<std::string> {
        // The wait gives true after a full sleep and false when cancelled, which ends the loop.
        // Two seconds make rounds 0 and 1; the third wait is 500 ms old when cancel() comes.
        for (int round = 0; co_await sleepUnlessCancelled(1s); ++round) {
            log.push_back("slept " + std::to_string(round));
        }
        log.push_back("cancelled");
        const bool sleptAgain = co_await sleepUnlessCancelled(1s);
        log.push_back(sleptAgain ? "slept again" : "no second sleep");
        co_return "ended normally";
    });
    executor.runUntilIdle();
    clock.advance(2s);
    EXPECT_EQ(log, (std::vector<std::string>{"slept 0", "slept 1"}));
    clock.advance(500ms);
    handle.cancel();
    EXPECT_EQ(clock.pendingTimerCount(), 0u) << "the wait under way ends with its timer";
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"slept 0", "slept 1", "cancelled", "no second sleep"}));
    EXPECT_EQ(clock.pendingTimerCount(), 0u);
    EXPECT_EQ(handle.result(), "ended normally");
    EXPECT_TRUE(handle.isCancelled());
}

Task<int> leaf(int value, Duration delay, std::vector<std::string>& log) {
    co_await sleepFor(delay);
    log.push_back("leaf " + std::to_string(value));
    if (value < 0) {
        throw std::runtime_error("The leaf refused a negative value.");
    }
    co_return value * 2;
}

// Returns 2 * value + 1, so 5 gives 11 and 1 gives 3. When the leaf throws, the exception leaves
// through the co_await and "middle" is not logged.
Task<int> middle(int value, std::vector<std::string>& log) {
    const int doubled = co_await leaf(value, 100ms, log);
    log.push_back("middle");
    co_return doubled + 1;
}

TEST_F(TaskTest, NestedAwaitsPassResultsAndExceptionsUp) {
    // The second leaf starts its 100 ms when the first has ended, hence the two clock steps below.
    // C++ does not fix which operand is awaited first, but the sum is 14 either way.
    auto ok = spawn(context, [&]() -> Task<int> { co_return co_await middle(5, log) + co_await middle(1, log); });
    auto failing = spawn(context, middle(-1, log));
    auto caught = spawn(context, [&]() -> Task<std::string> {
        try {
            co_await middle(-2, log);
        } catch (const std::runtime_error& error) {
            co_return std::string("caught: ") + error.what();
        }
        co_return "not reached";
    });
    executor.runUntilIdle();
    clock.advance(100ms);
    clock.advance(100ms);

    EXPECT_EQ(ok.result(), 11 + 3);
    EXPECT_EQ(failureOf(failing), "The leaf refused a negative value.");
    EXPECT_EQ(caught.result(), "caught: The leaf refused a negative value.");
    EXPECT_EQ(std::count(log.begin(), log.end(), "middle"), 2);  // the failing middles stop at the throw
}

// The task is suspended two levels down, halfway through leaf's 100 ms sleep. The cancellation
// must arise there and unwind through middle and the parent, so not even "leaf 3" is logged.
TEST_F(TaskTest, CancellationReachesTheAwaitedChildAndNoLaterStepRuns) {
    auto handle = spawn(context, [&]() -> Task<int> {
        const int value = co_await middle(3, log);
        log.push_back("parent after child");
        co_return value;
    });
    executor.runUntilIdle();
    clock.advance(50ms);
    handle.cancel();
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_TRUE(log.empty());
    EXPECT_THROW(handle.result(), CancellationError);
}

Task<int> immediate(int value) {
    co_return value;
}

TEST_F(TaskTest, ManySynchronousAwaitsInALoopDoNotGrowTheStack) {
    // Each awaited child ends without suspending, so its parent goes on straight away. If each
    // continuation were a call nested in the last, 200,000 rounds could overflow the stack.
    auto handle = spawn(context, []() -> Task<long> {
        long sum = 0;
        for (int i = 0; i < 200'000; ++i) {
            sum += co_await immediate(i % 3);
        }
        co_return sum;
    });
    executor.runUntilIdle();
    // Three rounds add 0 + 1 + 2 = 3, so 66,666 full cycles make 199,998, and the last two rounds
    // add 0 and 1.
    EXPECT_EQ(handle.result(), 199'999L);
}

TEST_F(TaskTest, CheckCancellationStopsALoopAtTheNextCheck) {
    int steps = 0;
    auto handle = spawn(context, [&]() -> Task<void> {
        for (;;) {
            co_await checkCancellation();
            ++steps;
            co_await sleepFor(0ms);
        }
    });
    // runUntilIdle() would not return here, since the uncancelled loop queues itself again on each
    // pass. One runOne() covers one check, one step and the entry into the zero sleep.
    executor.runOne();
    executor.runOne();
    EXPECT_EQ(steps, 2);
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(failureOf(handle), cancelledText);
}

TEST_F(TaskTest, AwaitingAHandleWaitsForTheResultOrFailure) {
    auto worker = spawn(context, sleepThenReturn(1s, 9, log));
    auto failing = spawn(context, leaf(-1, 2s, log));
    auto waiter = spawn(context, [&]() -> Task<std::string> {
        const int value = co_await worker;
        const int again = co_await worker;  // already done: no suspension needed
        try {
            co_await failing;
        } catch (const std::runtime_error& error) {
            co_return std::to_string(value + again) + " / " + error.what();
        }
        co_return "not reached";
    });
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_FALSE(waiter.isDone());
    clock.advance(1s);
    EXPECT_EQ(waiter.result(), "18 / The leaf refused a negative value.");
}

// The worker was spawned as a task of its own, so cancelling a task that awaits its handle ends
// just the wait. A child Task awaited directly is cancelled with its parent.
TEST_F(TaskTest, CancellingAWaiterLeavesTheAwaitedTaskRunning) {
    auto worker = spawn(context, sleepThenReturn(1s, 9, log));
    auto waiter = spawn(context, [&]() -> Task<int> { co_return co_await worker; });
    executor.runUntilIdle();
    waiter.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(failureOf(waiter), cancelledText);
    EXPECT_FALSE(worker.isDone());
    clock.advance(1s);
    EXPECT_EQ(worker.result(), 9);
}

TEST_F(TaskTest, ADroppedHandleLeavesTheTaskRunningToItsEnd) {
    bool finished = false;
    // The handle is dropped at once, so first the executor's queue and then the clock's timer must
    // keep the task alive.
    spawn(context, [&]() -> Task<void> {
        co_await sleepFor(1s);
        finished = true;
    });
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_TRUE(finished);
}

TEST_F(TaskTest, SpawnedLambdaCapturesLiveAsLongAsTheTask) {
    auto probes = std::make_shared<int>(0);
    // The captured probes pointer shares the counter without raising it; just the Probe counts.
    // The lambda is a temporary, so the read after the sleep relies on spawn() keeping the closure
    // with the task.
    auto handle = spawn(context, [probe = Probe(probes), probes]() -> Task<int> {
        co_await sleepFor(1s);
        co_return *probe.alive;  // reading a capture after a suspension
    });
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_EQ(handle.result(), 1);  // one live probe: the capture itself
    handle = {};
    EXPECT_EQ(*probes, 0);
}

TEST_F(TaskTest, ResultBeforeTheEndIsAnError) {
    auto handle = spawn(context, sleepThenReturn(1s, 1, log));
    EXPECT_EQ(failureOf(handle), "The task has not finished yet, so it has no result.");
    EXPECT_EQ(failureOf(TaskHandle<int>{}), "The task has not finished yet, so it has no result.");
}

TEST_F(TaskTest, WhenDoneRunsOnTheExecutorAfterTheEnd) {
    auto handle = spawn(context, sleepThenReturn(1s, 1, log));
    handle.whenDone([&] { log.push_back("done " + std::to_string(handle.result())); });
    executor.runUntilIdle();
    clock.advance(1s);
    EXPECT_EQ(log.back(), "done 1");
    // Registered after the end, the callback is queued rather than called inline, so the log
    // changes in the next executor turn.
    handle.whenDone([&] { log.push_back("late"); });
    EXPECT_EQ(log.back(), "done 1");
    executor.runUntilIdle();
    EXPECT_EQ(log.back(), "late");
}

TEST_F(TaskTest, ATaskCanSpawnOnItsOwnContext) {
    auto outer = spawn(context, [&]() -> Task<int> {
        TaskContext here = co_await currentContext();
        auto inner = spawn(here, sleepThenReturn(10ms, 4, log));
        co_return co_await inner + 1;
    });
    executor.runUntilIdle();
    clock.advance(10ms);
    EXPECT_EQ(outer.result(), 5);
}

TEST_F(TaskTest, ATaskCancellingItselfStopsAtItsNextSuspension) {
    // The body uses self, which is assigned when spawn() returns. This relies on spawn() not
    // running the body: it starts in runUntilIdle(), when the handle is in place.
    TaskHandle<void> self;
    self = spawn(context, [&]() -> Task<void> {
        self.cancel();
        log.push_back("runs on to the next suspension");
        co_await sleepFor(0ms);
        log.push_back("never");
    });
    executor.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"runs on to the next suspension"}));
    EXPECT_EQ(failureOf(self), cancelledText);
}

TEST_F(TaskTest, AVoidTaskReportsItsFailure) {
    auto handle = spawn(context, []() -> Task<void> {
        co_await sleepFor(1ms);
        throw std::runtime_error("The window is gone.");
    });
    executor.runUntilIdle();
    clock.advance(1ms);
    EXPECT_EQ(failureOf(handle), "The window is gone.");
}

TEST(TaskOnRunLoopTest, SleepsOnTheLoopsOwnClock) {
    RunLoop loop;
    // The loop is both executor and clock here. The task must call stop() itself, or run() would
    // not return; no suspension follows the stop, so the task still reaches its co_return in the
    // same turn.
    auto handle = spawn(TaskContext{loop, loop}, [&]() -> Task<bool> {
        const auto start = loop.now();
        co_await sleepFor(2ms);
        loop.stop();
        co_return loop.now() - start >= 2ms;
    });
    loop.run();
    EXPECT_TRUE(handle.result());
}

TEST(TaskLifetimeTest, AStrandedTaskIsFreedWithTheClockThatHeldItsTimer) {
    auto probes = std::make_shared<int>(0);
    {
        ManualExecutor executor;
        ManualClock clock{executor};
        auto handle = spawn(TaskContext{executor, clock}, [probes]() -> Task<void> {
            Probe local(probes);
            // The temporary shared_ptr lasts until the whole co_await expression ends, so the
            // suspended frame holds it and leaf's reference to the vector stays valid during the
            // wait.
            co_await leaf(1, 1h, *std::make_shared<std::vector<std::string>>());
        });
        executor.runUntilIdle();
        EXPECT_EQ(*probes, 1);
        handle = {};
        EXPECT_EQ(*probes, 1);  // the pending timer keeps it alive
    }
    // The clock is declared after the executor and so is destroyed first. Its one-hour timer goes
    // with it, and so does the chain of frames from leaf up to the one holding the probe.
    EXPECT_EQ(*probes, 0);
}

TEST_F(TaskTest, WithCompletionResumesOnTheExecutorWithTheValue) {
    Completion<int>* pending = nullptr;
    std::optional<Completion<int>> stored;
    auto handle = spawn(context, [&]() -> Task<int> {
        const int value = co_await withCompletion<int>([&](Completion<int> done) {
            stored.emplace(done);
            pending = &*stored;
        });
        co_return value + 1;
    });
    executor.runUntilIdle();
    ASSERT_NE(pending, nullptr);
    (*pending)(41);
    (*pending)(99);  // only the first call counts
    // The first call settles the value and queues the resumption; the body goes on in the next
    // executor turn and returns 41 + 1.
    EXPECT_FALSE(handle.isDone());
    executor.runUntilIdle();
    EXPECT_EQ(handle.result(), 42);
}

TEST_F(TaskTest, CancellingAWaitForACompletionDropsTheLateValue) {
    std::optional<Completion<void>> stored;
    auto handle = spawn(context, [&]() -> Task<void> {
        co_await withCompletion<void>([&](Completion<void> done) { stored.emplace(done); });
        log.push_back("resumed");
    });
    executor.runUntilIdle();
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_EQ(failureOf(handle), cancelledText);
    (*stored)();
    // A count of 0 says more than the empty log: the late call does not even queue a turn.
    EXPECT_EQ(executor.runUntilIdle(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(TaskTest, RunOnAWorkQueueHandsTheResultOrErrorBack) {
    ManualWorkQueue queue;
    auto handle = spawn(context, [&]() -> Task<std::string> {
        const int value = co_await runOn(queue, [] { return 6 * 7; });
        try {
            co_await runOn(queue, []() -> void { throw std::runtime_error("The disk is full."); });
        } catch (const std::runtime_error& error) {
            co_return std::to_string(value) + " then " + error.what();
        }
        co_return "not reached";
    });
    // Each runOn() is driven in three steps: an executor turn queues the work, runAll() runs it,
    // and another executor turn hands back its outcome. The turn that delivers 42 also queues the
    // second job, whose exception is rethrown at its co_await.
    executor.runUntilIdle();
    EXPECT_EQ(queue.runAll(), 1u);
    EXPECT_FALSE(handle.isDone());
    executor.runUntilIdle();
    queue.runAll();
    executor.runUntilIdle();
    EXPECT_EQ(handle.result(), "42 then The disk is full.");
}

TEST_F(TaskTest, RunOnARealQueueResumesOnTheMainThread) {
    SerialQueue queue("dev.test.task");
    const auto mainThread = std::this_thread::get_id();
    auto handle = spawn(context, [&]() -> Task<bool> {
        const auto workerThread = co_await runOn(queue, [] { return std::this_thread::get_id(); });
        co_return workerThread != mainThread && std::this_thread::get_id() == mainThread;
    });
    executor.runUntilIdle();
    // The job must be finished before the executor is run, or there might be no resumption to run
    // yet. Running the executor on this thread brings the task back to it.
    queue.drain();
    executor.runUntilIdle();
    EXPECT_TRUE(handle.result());
}

TEST_F(TaskTest, CancellingDuringRunOnEndsTheWaitButTheWorkStillRuns) {
    ManualWorkQueue queue;
    bool workRan = false;
    auto handle = spawn(context, [&]() -> Task<void> {
        co_await runOn(queue, [&] { workRan = true; });
        log.push_back("resumed");
    });
    executor.runUntilIdle();
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(handle.isDone());
    // The queue still holds the job after the task has ended; running it sets workRan but must not
    // resume the body.
    queue.runAll();
    executor.runUntilIdle();
    EXPECT_TRUE(workRan);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace torvane::task_tests
