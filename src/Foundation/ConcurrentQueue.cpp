/*
 * Runs each item on a detached thread and passes later items to threads that have finished one and
 * are still waiting. `async` chooses under the mutex between pushing to `pending` and starting a
 * thread, while `runWorker` alternates between running an item and waiting on `wake`. Queue and
 * workers hold the state through shared pointers, so a worker can go on after the queue object is
 * gone. The counts `idle` and `workers` change only under the mutex.
 */
#include "Foundation/ConcurrentQueue.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace torvane {

struct detail::ConcurrentQueueState {
    std::string name;
    std::size_t maximumIdleWorkers = 0;
    Duration idleTimeout{};
    ConcurrentQueue::ErrorHandler onError;

    std::mutex mutex;
    std::condition_variable wake;
    // Items handed to waiting workers and not yet taken; never more than `idle`.
    std::deque<std::function<void()>> pending;
    std::size_t idle = 0;
    std::size_t workers = 0;
    bool stopping = false;
};

namespace {

using State = detail::ConcurrentQueueState;

// Called without the mutex held, so a blocking item holds up neither `async` nor the other
// workers. What the item throws goes to `onError` and the worker carries on.
void runItem(State& state, std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        state.onError(state.name, std::current_exception());
    }
    work = nullptr;  // what the item holds goes now, not when the next one comes
}

void runWorker(const std::shared_ptr<State>& state, std::function<void()> work) {
    for (;;) {
        runItem(*state, work);
        std::unique_lock lock(state->mutex);
        // Leaving the loop releases this lock, which has to happen before the mutex is taken again
        // below.
        if (state->stopping || state->idle >= state->maximumIdleWorkers) break;
        ++state->idle;
        state->wake.wait_for(lock, state->idleTimeout, [&] { return !state->pending.empty() || state->stopping; });
        --state->idle;
        // An item handed over before the queue went away still runs.
        if (state->pending.empty()) break;
        work = std::move(state->pending.front());
        state->pending.pop_front();
    }
    std::lock_guard lock(state->mutex);
    --state->workers;
}

}  // namespace

ConcurrentQueue::ConcurrentQueue(std::string name, std::size_t maximumIdleWorkers, Duration idleTimeout,
                                 ErrorHandler onError)
    : state_(std::make_shared<detail::ConcurrentQueueState>()) {
    state_->name = std::move(name);
    state_->maximumIdleWorkers = maximumIdleWorkers;
    state_->idleTimeout = idleTimeout;
    state_->onError = onError ? std::move(onError) : ErrorHandler(reportWorkErrorToStandardError);
}

ConcurrentQueue::~ConcurrentQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
}

void ConcurrentQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        // A worker stays in `idle` until it wakes, so items already handed over must be set
        // against it: with 2 idle and 1 pending one worker is free, with 2 and 2 a new thread
        // starts.
        if (state_->idle > state_->pending.size()) {
            state_->pending.push_back(std::move(work));
            state_->wake.notify_one();
            return;
        }
        // Counted before the thread exists, because the worker takes itself off the count when it
        // ends; the handler below undoes this if the start fails.
        ++state_->workers;
    }
    try {
        std::thread worker([state = state_, work = std::move(work)]() mutable { runWorker(state, std::move(work)); });
        // Thread names are limited to 15 bytes; the tail of a dotted name is the telling part.
        const std::string shortName =
            state_->name.size() > 15 ? state_->name.substr(state_->name.size() - 15) : state_->name;
        // Must come before `detach`, after which the thread object no longer has a handle.
        pthread_setname_np(worker.native_handle(), shortName.c_str());
        worker.detach();
    } catch (...) {
        std::lock_guard lock(state_->mutex);
        --state_->workers;
        throw;
    }
}

std::size_t ConcurrentQueue::workerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->workers;
}

std::size_t ConcurrentQueue::idleWorkerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->idle - state_->pending.size();
}

}  // namespace torvane
