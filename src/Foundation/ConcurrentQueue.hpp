#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "Foundation/Clock.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {

namespace detail {
// What the workers share with the queue; it outlives the queue while they run.
struct ConcurrentQueueState;
}

// A named queue that runs every item at once on a thread of its own, so items may block without
// delaying one another: an idle worker takes the item when one waits, else a new worker starts.
// A worker waits for more work after each item and ends once it has been idle for
// `idleTimeout`; at most `maximumIdleWorkers` wait at a time. Keeping a few warm saves starting a
// thread for every item.
//
// Destroying the queue waits for nothing: idle workers end, and running items finish on their
// own threads (so they must not use anything that the queue's owner destroys).
class ConcurrentQueue final : public WorkQueue {
public:
    using ErrorHandler = std::function<void(const std::string& queueName, std::exception_ptr error)>;

    explicit ConcurrentQueue(std::string name, std::size_t maximumIdleWorkers = 4,
                             Duration idleTimeout = std::chrono::seconds(10), ErrorHandler onError = {});
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;
    ~ConcurrentQueue() override;

    // Throws `std::system_error` when no worker can be started for the item.
    void async(std::function<void()> work) override;

    // Workers alive now, busy or idle; and those of them waiting for work.
    std::size_t workerCount() const;
    std::size_t idleWorkerCount() const;

private:
    std::shared_ptr<detail::ConcurrentQueueState> state_;
};

}  // namespace torvane
