#pragma once

#include <cstddef>
#include <functional>

#include "Foundation/ClosureQueue.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {

// A work queue for tests: `async` only records the work, and the test runs it on its own thread
// when it chooses. `async` is thread-safe; an exception thrown by work leaves the run call.
class ManualWorkQueue final : public WorkQueue {
public:
    ManualWorkQueue() = default;
    ManualWorkQueue(const ManualWorkQueue&) = delete;
    ManualWorkQueue& operator=(const ManualWorkQueue&) = delete;
    // Pending work is dropped without running.
    ~ManualWorkQueue() override;

    void async(std::function<void()> work) override;

    // Runs the work queued so far (not what that work queues) and returns how many items ran.
    std::size_t drain();
    // Runs work until none is left, including work queued meanwhile.
    std::size_t runAll();
    bool runOne();
    std::size_t pendingCount() const;

private:
    ClosureQueue queue_;
};

}  // namespace torvane
