/*
 * Drives one spawned task from its posted start, through its numbered waits, to its end. An
 * awaitable opens a wait with beginWait and may attach an interrupt; resume closes it.
 * Cancellation reads started_, suspendedAt_ and done_ to choose between finishing the task unrun,
 * waking it, or only leaving the flag set.
 */
#include "Foundation/TaskCore.hpp"

#include <algorithm>

namespace torvane::detail {

void TaskCore::cancel() {
    if (!cancelled_) {
        cancelWaitAndResume(false);
    }
}

void TaskCore::cancelAndFinish() {
    // Also when already cancelled: its resumption may still be queued.
    cancelWaitAndResume(true);
}

void TaskCore::cancelWaitAndResume(bool here) {
    if (done_) {
        return;
    }
    cancelled_ = true;
    const auto keep = shared_from_this();  // interrupting may drop other references
    if (!started_) {
        finishCancelledBeforeStart();
        return;
    }
    if (!suspendedAt_) {
        return;  // running right now: it meets the cancellation at its next suspension point
    }
    // Comes before the resumption because resume discards interrupt_ uncalled, which would leave
    // the timer or waiter entry behind.
    interruptWait();
    if (here) {
        // A cancelled task's suspension points no longer suspend, so it runs to its end here.
        resume(currentWait_);
    } else {
        resumeLater(currentWait_);
    }
}

TaskCore::WaitId TaskCore::beginWait(std::coroutine_handle<> coroutine) {
    suspendedAt_ = coroutine;
    interrupt_ = nullptr;
    // Numbers only grow: a resumption still queued for wait 3 finds currentWait_ at 4 and does
    // nothing.
    return ++currentWait_;
}

void TaskCore::setInterrupt(WaitId wait, std::function<void()> interrupt) {
    if (wait == currentWait_ && suspendedAt_) {
        interrupt_ = std::move(interrupt);
    }
}

void TaskCore::abandonWait(WaitId wait) {
    if (wait == currentWait_) {
        suspendedAt_ = nullptr;
        interrupt_ = nullptr;
    }
}

void TaskCore::resume(WaitId wait) {
    if (done_ || wait != currentWait_ || !suspendedAt_) {
        return;
    }
    // Cleared before resuming because the coroutine may open its next wait inside this call;
    // clearing afterwards would erase that wait.
    const auto coroutine = std::exchange(suspendedAt_, nullptr);
    interrupt_ = nullptr;
    coroutine.resume();
}

void TaskCore::resumeLater(WaitId wait) {
    context_.executor().post([keep = shared_from_this(), wait] { keep->resume(wait); });
}

void TaskCore::interruptWait() {
    if (auto interrupt = std::exchange(interrupt_, nullptr)) {
        interrupt();
    }
}

TaskCore::WaiterId TaskCore::addWaiter(std::function<void()> waiter) {
    const WaiterId id = nextWaiterId_++;
    waiters_.emplace_back(id, std::move(waiter));
    return id;
}

void TaskCore::removeWaiter(WaiterId id) {
    std::erase_if(waiters_, [id](const auto& entry) { return entry.first == id; });
}

void TaskCore::whenDone(std::function<void()> callback) {
    MainExecutor& executor = context_.executor();
    if (done_) {
        executor.post(std::move(callback));
        return;
    }
    // Holds the executor, not the task: a strong reference to the task in its own waiter list
    // would be a cycle.
    addWaiter([&executor, callback = std::move(callback)]() mutable { executor.post(std::move(callback)); });
}

void TaskCore::start() {
    context_.executor().post([keep = shared_from_this()] {
        // After an early cancel done_ is set and the frame destroyed, so resumeRoot must not run.
        if (keep->started_ || keep->done_) {
            return;  // cancelled before it started
        }
        keep->started_ = true;
        keep->resumeRoot();
    });
}

void TaskCore::markDone() {
    done_ = true;
    suspendedAt_ = nullptr;
    interrupt_ = nullptr;
    // Moved out first so that a waiter calling addWaiter or removeWaiter cannot disturb the loop.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& entry : waiters) {
        entry.second();
    }
}

}  // namespace torvane::detail
