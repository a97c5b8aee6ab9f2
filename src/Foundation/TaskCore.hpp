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

// What a spawned task and every task it awaits share: the context, the cancellation flag and the
// way to interrupt the current wait, and the list of those waiting for the end.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    explicit TaskCore(TaskContext context) : context_(context) {}
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;
    virtual ~TaskCore() = default;

    const TaskContext& context() const { return context_; }
    bool isCancelled() const { return cancelled_; }
    bool isDone() const { return done_; }

    void cancel();
    // The current wait's way to end early; the wait clears it when it ends by itself.
    void setCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }
    void clearCancelHook() { cancelHook_ = nullptr; }

    using WaiterId = std::uint64_t;
    // Called synchronously when the task ends; a waiter must only post.
    WaiterId addWaiter(std::function<void()> waiter);
    void removeWaiter(WaiterId id);
    // Runs `callback` on the executor once the task has ended.
    void whenDone(std::function<void()> callback);

    // Resumes `coroutine` on the executor, keeping the task alive until then.
    void post(std::coroutine_handle<> coroutine);

protected:
    void start();
    void markDone();
    virtual void resumeRoot() = 0;
    virtual void finishCancelledBeforeStart() = 0;

private:
    TaskContext context_;
    bool started_ = false;
    bool cancelled_ = false;
    bool done_ = false;
    std::function<void()> cancelHook_;
    WaiterId nextWaiterId_ = 1;
    std::vector<std::pair<WaiterId, std::function<void()>>> waiters_;
};

}  // namespace detail
}  // namespace torvane
