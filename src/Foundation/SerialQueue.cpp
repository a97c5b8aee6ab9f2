#include "Foundation/SerialQueue.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

namespace torvane {

struct detail::SerialQueueState {
    std::string name;
    SerialQueue::ErrorHandler onError;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    // Let go by its own work: nothing more runs.
    bool abandoned = false;
};

namespace {

using State = detail::SerialQueueState;

// Only the state: the queue object may be gone while the worker still runs (when it was abandoned).
void runSerialWorker(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->abandoned) {
                auto dropped = std::move(state->queue);
                lock.unlock();
                return;  // what the dropped items hold goes here, outside the lock
            }
            if (state->queue.empty()) {
                return;  // stopping, and everything queued has run
            }
            work = std::move(state->queue.front());
            state->queue.pop_front();
        }
        work();
    }
}

}  // namespace

SerialQueue::SerialQueue(std::string name, ErrorHandler onError) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    state_->onError = onError ? std::move(onError) : ErrorHandler(reportWorkErrorToStandardError);
}

void SerialQueue::startWorker() {
    worker_ = std::thread([state = state_] { runSerialWorker(state); });
    workerID_.store(worker_.get_id(), std::memory_order_release);
    // Thread names are limited to 15 bytes; the tail of a dotted name is the telling part.
    const std::string& fullName = state_->name;
    const std::string shortName = fullName.size() > 15 ? fullName.substr(fullName.size() - 15) : fullName;
    pthread_setname_np(worker_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    const bool fromOwnWork = isCurrent();
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->abandoned = fromOwnWork;
    }
    state_->wake.notify_one();
    if (fromOwnWork) {
        // Joining would wait for this very call to return: the worker ends by itself instead.
        worker_.detach();
        try {
            throw std::logic_error(fmt::format(
                "The queue {} was let go by its own work, so the work queued after it does not run.", state_->name));
        } catch (...) {
            state_->onError(state_->name, std::current_exception());
        }
        return;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

const std::string& SerialQueue::name() const { return state_->name; }

void SerialQueue::async(std::function<void()> work) {
    // The item runs on the worker, which holds the state for as long as it runs.
    enqueue([state = state_.get(), work = std::move(work)] {
        try {
            work();
        } catch (...) {
            state->onError(state->name, std::current_exception());
        }
    });
}

void SerialQueue::drain() {
    refuseOnOwnThread("drain");
    sync([] {});
}

void SerialQueue::enqueue(std::function<void()> work) {
    std::call_once(workerStarted_, [this] { startWorker(); });
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(work));
    }
    state_->wake.notify_one();
}

void SerialQueue::refuseOnOwnThread(const char* operation) const {
    if (isCurrent()) {
        throw std::logic_error(fmt::format(
            "The {} call on queue {} came from the queue's own work and would wait forever.", operation, state_->name));
    }
}

}  // namespace torvane
