#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"

namespace torvane {

// Where a task runs: the executor that resumes it and the clock it sleeps on.
class TaskContext {
public:
    TaskContext(MainExecutor& executor, Clock& clock) : executor_(&executor), clock_(&clock) {}
    MainExecutor& executor() const { return *executor_; }
    Clock& clock() const { return *clock_; }

private:
    MainExecutor* executor_;
    Clock* clock_;
};

namespace detail {

// Marks the awaitables that know how to suspend a task safely.
struct TaskAwaitable {};

// What a spawned task and every task it awaits share: the context, the cancellation flag, the
// task's current wait and the list of those waiting for the end.
//
// Every suspension is a numbered wait. Whoever ends it (a timer, a completion, a cancel) resumes
// it through `resume(wait)`, and only the first to do so resumes the task: a resumption posted for
// a wait that has already ended does nothing. That is what lets `cancelAndFinish` resume the task
// at once while a resumption is still queued.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    explicit TaskCore(TaskContext context) : context_(context) {}
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;
    virtual ~TaskCore() = default;

    const TaskContext& context() const { return context_; }
    bool isCancelled() const { return cancelled_; }
    bool isDone() const { return done_; }

    // Marks the task cancelled and interrupts its current wait; the task resumes on a later turn.
    void cancel();
    // Marks the task cancelled and, unless it is running right now (the call comes from inside the
    // task), resumes it here so that it has ended when this returns.
    void cancelAndFinish();

    using WaitId = std::uint64_t;
    // The task suspends at `coroutine` until `resume` ends the returned wait.
    WaitId beginWait(std::coroutine_handle<> coroutine);
    // How to withdraw what the current wait waits for (stop its timer, leave another task's list)
    // when the task is cancelled; it must not resume anything itself.
    void setInterrupt(WaitId wait, std::function<void()> interrupt);
    // Forgets a wait whose awaitable failed before suspending.
    void abandonWait(WaitId wait);
    // Ends `wait` and resumes the task here, on the executor's thread; does nothing when that wait
    // has already ended. The caller keeps the task alive.
    void resume(WaitId wait);
    // The same on a later executor turn, keeping the task alive until then; any thread.
    void resumeLater(WaitId wait);

    using WaiterId = std::uint64_t;
    // Called synchronously when the task ends; a waiter must only post.
    WaiterId addWaiter(std::function<void()> waiter);
    void removeWaiter(WaiterId id);
    // Runs `callback` on the executor once the task has ended.
    void whenDone(std::function<void()> callback);

protected:
    void start();
    void markDone();
    virtual void resumeRoot() = 0;
    virtual void finishCancelledBeforeStart() = 0;

private:
    void cancelWaitAndResume(bool here);
    void interruptWait();

    TaskContext context_;
    bool started_ = false;
    bool cancelled_ = false;
    bool done_ = false;
    WaitId currentWait_ = 0;
    std::coroutine_handle<> suspendedAt_;  // set while the current wait lasts
    std::function<void()> interrupt_;
    WaiterId nextWaiterId_ = 1;
    std::vector<std::pair<WaiterId, std::function<void()>>> waiters_;
};

}  // namespace detail
}  // namespace torvane
