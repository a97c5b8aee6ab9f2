/*
 * Posts work to an executor fed by the Qt event loop, then serves that loop and checks the order,
 * the thread, the error reports and the fate of work left over. Posting by itself runs nothing, so
 * the tests queue first, wait in processEventsUntil for a condition that the work makes true, and
 * assert on the records afterwards. Dropped work can make no condition true, so those tests post a
 * witness on a second executor: once it has run, the loop has been served after the drop.
 */
#include "OS/Qt/QtMainExecutor.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/ErrorDescription.hpp"
#include "Foundation/Task.hpp"
#include "OS/Qt/QtClock.hpp"
#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::os::qt_main_executor_tests {
namespace {

using namespace std::chrono_literals;
using torvane::testing::processEventsUntil;

TEST(QtMainExecutorTest, RunsPostedWorkInOrderOnTheEventLoopAndNeverInsidePost) {
    QtMainExecutor executor;
    std::vector<int> ran;
    executor.post([&] {
        ran.push_back(1);
        // Posted from work: after everything already queued.
        executor.post([&] { ran.push_back(4); });
    });
    executor.post([&] { ran.push_back(2); });
    executor.post([&] { ran.push_back(3); });
    // The loop has not been served yet, so a post that ran its work directly would have left
    // numbers here.
    EXPECT_TRUE(ran.empty());

    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(QtMainExecutorTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadInItsOrder) {
    QtMainExecutor executor;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> ran;  // touched on the main thread only
    bool allOnMainThread = true;
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) {
            // The counter is copied because the work runs after the loop has moved on. The other
            // captures are references, which hold because the test waits for all 200 pieces.
            executor.post([&, i] {
                allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
                ran.push_back(i);
            });
        }
    });
    // The main thread serves no events while it joins, so all 200 posts are queued before the
    // first runs, and the records need no lock.
    poster.join();

    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 200; }));
    EXPECT_TRUE(allOnMainThread);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(QtMainExecutorTest, WorkThatThrowsIsReportedAndLaterWorkStillRuns) {
    std::vector<std::string> reported;
    QtMainExecutor executor([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            reported.emplace_back(exception.what());
        }
    });
    bool laterRan = false;
    executor.post([] { throw std::runtime_error("The work failed."); });
    executor.post([&] { laterRan = true; });

    // The failing work was queued first, so its report is already in when the later work ends the
    // wait.
    ASSERT_TRUE(processEventsUntil([&] { return laterRan; }));
    EXPECT_EQ(reported, std::vector<std::string>{"The work failed."});
}

TEST(QtMainExecutorTest, WorkStillPendingWhenTheExecutorGoesIsDropped) {
    bool ran = false;
    {
        QtMainExecutor executor;
        executor.post([&] { ran = true; });
    }
    QtMainExecutor witness;
    bool witnessRan = false;
    witness.post([&] { witnessRan = true; });
    ASSERT_TRUE(processEventsUntil([&] { return witnessRan; }));
    EXPECT_FALSE(ran);
}

// Dropped work may post more while the executor goes (a task freed with the work that held it,
// say); that work is dropped too and never runs on a receiver that is gone.
TEST(QtMainExecutorTest, WorkPostedWhileTheExecutorGoesIsDropped) {
    // Stands for work whose captured state posts again from its destructor, while the executor
    // that held it is being destroyed.
    struct PostsWhenDropped {
        QtMainExecutor& executor;
        bool& ran;
        ~PostsWhenDropped() {
            // The capture binds to the flag itself, not to this object, which is gone by the time
            // the work could run.
            executor.post([&ran = ran] { ran = true; });
        }
    };
    bool ran = false;
    {
        QtMainExecutor executor;
        // The local token is released before the executor, since it was declared after it. The
        // queued work then holds the last reference, so the destructor runs when the executor
        // drops that work.
        auto token = std::make_shared<PostsWhenDropped>(executor, ran);
        executor.post([token] {});
    }
    QtMainExecutor witness;
    bool witnessRan = false;
    witness.post([&] { witnessRan = true; });
    ASSERT_TRUE(processEventsUntil([&] { return witnessRan; }));
    EXPECT_FALSE(ran);
}

// The application hears what escapes a task nobody holds through the executor's error handler.
TEST(QtMainExecutorTest, AFailureEscapingADetachedTaskReachesTheErrorHandler) {
    std::vector<std::string> reported;
    QtMainExecutor executor([&](std::exception_ptr error) { reported.push_back(describeError(error)); });
    QtClock clock;
    spawn(TaskContext{executor, clock}, [&]() -> Task<void> {
        // Suspending first makes the throw happen in a later resumption, when no caller of spawn
        // is left to catch it.
        co_await sleepFor(1ms);
        throw std::runtime_error("The window is gone.");
    });
    ASSERT_TRUE(processEventsUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, std::vector<std::string>{"The window is gone."});
}

}  // namespace
}  // namespace torvane::os::qt_main_executor_tests
