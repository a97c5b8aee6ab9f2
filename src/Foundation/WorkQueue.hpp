#pragma once

#include <exception>
#include <functional>
#include <string>

namespace torvane {

// Somewhere to run work off the caller's thread: a serial queue, a pool, or (in tests) a queue
// that runs only when drained. `async` never runs the work inline and never blocks.
class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    virtual void async(std::function<void()> work) = 0;
};

// What a queue does by default with an exception that escaped its work: one line on standard
// error naming the queue, since the work has no caller left to hear it.
void reportWorkErrorToStandardError(const std::string& queueName, std::exception_ptr error);

}  // namespace torvane
