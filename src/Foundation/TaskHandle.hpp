#pragma once

// Spawning tasks and holding them: see Task.hpp for the rules.

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "Foundation/CancellationError.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskCore.hpp"

namespace torvane {
namespace detail {

// The outcome of a finished task, shared by its handles.
template <typename T>
struct TaskOutcome {
    std::variant<std::monostate, T, std::exception_ptr> value;
    const T& get() const {
        if (const auto* error = std::get_if<std::exception_ptr>(&value)) {
            std::rethrow_exception(*error);
        }
        return std::get<1>(value);
    }
    void setFrom(TaskPromise<T>& promise) {
        try {
            value.template emplace<1>(promise.takeResult());
        } catch (...) {
            value = std::current_exception();
        }
    }
};

template <>
struct TaskOutcome<void> {
    std::exception_ptr error;
    void get() const {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    void setFrom(TaskPromise<void>& promise) {
        try {
            promise.takeResult();
        } catch (...) {
            error = std::current_exception();
        }
    }
    void setError(std::exception_ptr e) { error = std::move(e); }
};

// A spawned task: owns the root frame (and the lambda that made it, if any) and its outcome.
template <typename T>
class TaskState final : public TaskCore {
public:
    using Handle = std::coroutine_handle<TaskPromise<T>>;

    explicit TaskState(TaskContext context) : TaskCore(context) {}
    ~TaskState() override {
        // A frame still here is suspended for good (or never started); its locals go first, the
        // lambda holding their captures after.
        if (frame_) {
            frame_.destroy();
        }
    }

    void keep(std::shared_ptr<void> callable) { callable_ = std::move(callable); }
    void adopt(Handle frame) {
        frame_ = frame;
        frame_.promise().core = this;
        frame_.promise().rootFinished = &TaskState::rootFinished;
    }
    void begin() { start(); }

    const TaskOutcome<T>& outcome() const { return outcome_; }

private:
    static void rootFinished(TaskCore* core) {
        auto* self = static_cast<TaskState*>(core);
        self->outcome_.setFrom(self->frame_.promise());
        std::exchange(self->frame_, nullptr).destroy();
        self->markDone();
    }
    void resumeRoot() override { frame_.resume(); }
    void finishCancelledBeforeStart() override {
        if (frame_) {
            std::exchange(frame_, nullptr).destroy();
        }
        if constexpr (std::is_void_v<T>) {
            outcome_.setError(std::make_exception_ptr(CancellationError()));
        } else {
            outcome_.value = std::make_exception_ptr(CancellationError());
        }
        markDone();
    }

    std::shared_ptr<void> callable_;
    Handle frame_;
    TaskOutcome<T> outcome_;
};

template <typename T>
struct HandleAwaiter {
    std::shared_ptr<TaskState<T>> target;
    TaskCore* waiter = nullptr;
    bool await_ready() const {
        if (!target) {
            throw std::logic_error("An empty task handle cannot be awaited.");
        }
        return false;
    }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) {
        waiter = self.promise().core;
        if (waiter->isCancelled() || target->isDone()) {
            return false;
        }
        auto keep = waiter->shared_from_this();
        const auto id = target->addWaiter([keep, self] {
            keep->clearCancelHook();
            keep->post(self);
        });
        waiter->setCancelHook(
            [w = waiter, weakTarget = std::weak_ptr<TaskCore>(target), id, self] {
                if (auto t = weakTarget.lock()) {
                    t->removeWaiter(id);
                }
                w->post(self);
            });
        return true;
    }
    T await_resume() const {
        if (waiter->isCancelled()) {
            throw CancellationError();
        }
        if constexpr (std::is_void_v<T>) {
            target->outcome().get();
        } else {
            return target->outcome().get();
        }
    }
};

template <typename T>
struct ResultRef {
    using Type = const T&;
};

template <>
struct ResultRef<void> {
    using Type = void;
};

}  // namespace detail

// Shared access to a spawned task: cancel it, ask whether it is done, read its result, or await
// it from another task. Copies refer to the same task. An empty (default) handle refers to none.
template <typename T>
class TaskHandle : public detail::TaskAwaitable {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool isValid() const { return state_ != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Requests cancellation; does nothing on an empty handle or a finished task.
    void cancel() const {
        if (state_) {
            state_->cancel();
        }
    }
    bool isCancelled() const { return state_ && state_->isCancelled(); }
    bool isDone() const { return state_ && state_->isDone(); }

    // The result of a finished task; rethrows what it threw (`CancellationError` when cancelled).
    // Throws `std::logic_error` while the task is still running.
    typename detail::ResultRef<T>::Type result() const {
        if (!isDone()) {
            throw std::logic_error("The task has not finished yet, so it has no result.");
        }
        return state_->outcome().get();
    }

    // Runs `callback` on the executor once the task has ended (soon, if it already has).
    void whenDone(std::function<void()> callback) const {
        if (!state_) {
            throw std::logic_error("An empty task handle never finishes.");
        }
        state_->whenDone(std::move(callback));
    }

    // Awaiting a handle waits for the task without owning it: cancelling the waiter ends the
    // wait with `CancellationError` and leaves the awaited task running.
    detail::HandleAwaiter<T> operator co_await() const { return detail::HandleAwaiter<T>{state_, nullptr}; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Starts `task` on `context`; its first step runs on the executor's next turn.
template <typename T>
TaskHandle<T> spawn(TaskContext context, Task<T> task) {
    auto state = std::make_shared<detail::TaskState<T>>(context);
    state->adopt(task.release());
    state->begin();
    return TaskHandle<T>(std::move(state));
}

// Starts the task made by `makeTask` (a coroutine lambda, typically) and keeps `makeTask` alive as
// long as the task, so its captures stay valid across suspensions.
template <typename MakeTask>
    requires std::invocable<std::decay_t<MakeTask>&> &&
             detail::isTask<std::invoke_result_t<std::decay_t<MakeTask>&>>
auto spawn(TaskContext context, MakeTask&& makeTask) {
    using T = typename std::invoke_result_t<std::decay_t<MakeTask>&>::ValueType;
    auto state = std::make_shared<detail::TaskState<T>>(context);
    auto callable = std::make_shared<std::decay_t<MakeTask>>(std::forward<MakeTask>(makeTask));
    auto& invoke = *callable;
    state->keep(std::move(callable));
    state->adopt(invoke().release());
    state->begin();
    return TaskHandle<T>(std::move(state));
}

}  // namespace torvane
