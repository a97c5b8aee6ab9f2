/*
 * Checks that each explicit focus raises a counter, tells observers and cancels the stored
 * workspace focus task, on a manual clock and executor.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Features/Switching/ExplicitFocusSequence.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane::explicit_focus_sequence_tests {
namespace {

using namespace std::chrono_literals;

TEST(ExplicitFocusSequenceTest, EachFocusRaisesTheSequenceAndEndsPendingWorkspaceFocusWork) {
    ManualExecutor executor;
    ManualClock clock(executor);
    TaskContext context{executor, clock};
    ExplicitFocusSequence sequence;
    std::vector<std::uint64_t> seen;
    auto subscription = sequence.observe([&](const std::uint64_t& value) { seen.push_back(value); });

    EXPECT_EQ(sequence.value(), 0u);
    auto pending = spawn(context, []() -> Task<void> { co_await sleepFor(10s); });
    sequence.setWorkspaceFocusTask(pending);
    sequence.begin();
    // The executor has not run yet, so the cancellation must show on the handle as soon as begin
    // returns.
    EXPECT_TRUE(pending.isCancelled());
    EXPECT_FALSE(sequence.workspaceFocusTask().isValid());
    // Without pending work a focus still counts.
    sequence.begin();
    EXPECT_EQ(sequence.value(), 2u);
    // The starting 0 is absent: observers hear changes only, one per begin.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2}));
    // Runs whatever the cancelled task still has queued while the executor and context are alive.
    executor.runUntilIdle();
}

}  // namespace
}  // namespace torvane::explicit_focus_sequence_tests
