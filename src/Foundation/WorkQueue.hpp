#pragma once

#include <functional>

namespace torvane {

// Somewhere to run work off the caller's thread: a serial queue, a pool, or (in tests) a queue
// that runs only when drained. `async` never runs the work inline and never blocks.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    virtual void async(std::function<void()> work) = 0;
};

}  // namespace torvane
