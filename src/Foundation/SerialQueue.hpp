#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "Foundation/WorkQueue.hpp"

namespace torvane {

namespace detail {
// What the worker shares with the queue; it outlives the queue while the worker runs.
struct SerialQueueState;
}

// A named queue with one worker thread of its own: work runs one item at a time, in the order it
// was queued, off the main thread. Results go back to the main thread through `MainExecutor`.
// The worker starts with the first item queued, so a queue that is never given work costs no
// thread (the program makes several at start that wait for their first work long after).
// Destruction runs everything already queued, then joins the worker.
//
// A thread cannot wait for itself, so an owner must never let its queue go from inside the queue's
// own work (work that holds the last reference to its owner, say). Should it happen all the same,
// the queue is abandoned rather than the program ended: the item under way runs to its end, the
// items queued after it are dropped unrun (their owner is gone), the worker ends by itself, and the
// error handler is told with a `std::logic_error`.
class SerialQueue final : public WorkQueue {
public:
    // Called on the worker with what an `async` item threw; the default writes a line to stderr.
    using ErrorHandler = std::function<void(const std::string& queueName, std::exception_ptr error)>;

    explicit SerialQueue(std::string name, ErrorHandler onError = {});
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    ~SerialQueue() override;

    const std::string& name() const;

    void async(std::function<void()> work) override;

    // Runs `work` on the queue after everything queued before it, waits, and returns its result
    // or rethrows its exception. Calling it from the queue's own work would wait forever, so that
    // throws `std::logic_error` instead.
    template <typename Work>
    auto sync(Work&& work) -> std::invoke_result_t<std::decay_t<Work>&> {
        using R = std::invoke_result_t<std::decay_t<Work>&>;
        refuseOnOwnThread("sync");
        std::packaged_task<R()> task(std::forward<Work>(work));
        auto future = task.get_future();
        enqueue([&task] { task(); });
        return future.get();
    }

    // Waits until everything queued so far has run.
    void drain();

    bool isCurrent() const { return std::this_thread::get_id() == workerID_.load(std::memory_order_acquire); }

private:
    void enqueue(std::function<void()> work);
    void startWorker();
    void refuseOnOwnThread(const char* operation) const;

    std::shared_ptr<detail::SerialQueueState> state_;
    std::once_flag workerStarted_;
    std::thread worker_;
    // The worker's id once it started (no thread's before): read from any thread.
    std::atomic<std::thread::id> workerID_;
};

}  // namespace torvane
