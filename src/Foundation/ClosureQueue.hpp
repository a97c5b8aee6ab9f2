#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace torvane {

// A thread-safe first-in, first-out queue of work, for the executors a test drives by hand: any
// thread may push, and the test's thread takes the work out and runs it outside the lock.
class ClosureQueue {
public:
    ClosureQueue() = default;
    ClosureQueue(const ClosureQueue&) = delete;
    ClosureQueue& operator=(const ClosureQueue&) = delete;

    void push(std::function<void()> work);
    // The oldest work, taken out of the queue; none when the queue is empty.
    std::optional<std::function<void()>> pop();
    std::size_t size() const;
    // Drops the pending work without running it, including work that dropping it pushes.
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace torvane
