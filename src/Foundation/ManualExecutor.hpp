#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "Foundation/ClosureQueue.hpp"
#include "Foundation/MainExecutor.hpp"

namespace torvane {

// The main executor of tests: posted work waits until the test runs it, so a test decides exactly
// when "later" is. `post` is thread-safe (a worker thread may hand results back); the run
// functions belong to the test's own thread and must not be called from inside running work.
// An exception thrown by work leaves the run function, so a failing step fails the test; so does
// a failure handed to `reportError` (what escaped a detached task), on a later step.
class ManualExecutor final : public MainExecutor {
public:
    ManualExecutor() = default;
    ManualExecutor(const ManualExecutor&) = delete;
    ManualExecutor& operator=(const ManualExecutor&) = delete;
    // Pending work is dropped without running.
    ~ManualExecutor() override;

    void post(std::function<void()> work) override;

    // Runs the oldest pending item; false when there was none.
    bool runOne();
    // Runs work until none is pending, including work posted meanwhile, and returns how many
    // items ran. Throws `std::runtime_error` after `stepLimit` items, which catches work that
    // keeps posting itself forever.
    std::size_t runUntilIdle(std::size_t stepLimit = defaultStepLimit);
    std::size_t pendingCount() const;

    static constexpr std::size_t defaultStepLimit = 1'000'000;

private:
    ClosureQueue queue_;
    std::atomic<bool> running_ = false;
};

}  // namespace torvane
