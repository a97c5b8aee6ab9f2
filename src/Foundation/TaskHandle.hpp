#pragma once

// Spawning tasks and holding them: see Task.hpp for the rules.

#include <atomic>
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
    void setError(std::exception_ptr e) { value = std::move(e); }
    std::exception_ptr failure() const {
        const auto* error = std::get_if<std::exception_ptr>(&value);
        return error ? *error : nullptr;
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
    std::exception_ptr failure() const { return error; }
};

// A spawned task: owns the root frame (and the lambda that made it, if any) and its outcome.
template <typename T>
class TaskState final : public TaskCore {
public:
    using Handle = std::coroutine_handle<TaskPromise<T>>;

    explicit TaskState(TaskContext context) : TaskCore(context) {}
    ~TaskState() override { dropFrame(); }

    void keep(std::shared_ptr<void> callable) { callable_ = std::move(callable); }
    void adopt(Handle frame) {
        frame_ = frame;
        frame_.promise().core = this;
        frame_.promise().rootFinished = &TaskState::rootFinished;
    }
    void begin() { start(); }

    const TaskOutcome<T>& outcome() const { return outcome_; }

    // Counted by `TaskHandle`, so a task knows when nobody can hear its outcome any more.
    void retainHandle() { ++handles_; }
    void releaseHandle() { --handles_; }

private:
    static void rootFinished(TaskCore* core) {
        auto* self = static_cast<TaskState*>(core);
        self->outcome_.setFrom(self->frame_.promise());
        self->dropFrame();
        self->markDone();
        const std::exception_ptr failure = self->outcome_.failure();
        if (self->handles_ == 0 && failure && !isCancellation(failure)) {
            self->context().executor().reportError(failure);
        }
    }
    void resumeRoot() override { frame_.resume(); }
    void finishCancelledBeforeStart() override {
        dropFrame();
        outcome_.setError(std::make_exception_ptr(CancellationError()));
        markDone();
    }
    // The frame's locals go first, the lambda holding their captures after. The lambda goes with
    // the frame, not with the state: it may hold the handle of the task this one superseded, and
    // a finished task kept by its handle must not keep a whole chain of them.
    void dropFrame() {
        if (frame_) {
            std::exchange(frame_, nullptr).destroy();
        }
        const auto callable = std::move(callable_);
    }

    std::shared_ptr<void> callable_;
    Handle frame_;
    TaskOutcome<T> outcome_;
    std::atomic<int> handles_ = 0;
};

template <typename T>
struct HandleAwaiter {
    TaskHandle<T> target;  // a handle: someone hears the outcome
    TaskCore* waiter = nullptr;
    bool await_ready() const;
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> self);
    T await_resume() const;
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
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) { retain(); }
    TaskHandle(const TaskHandle& other) : state_(other.state_) { retain(); }
    TaskHandle(TaskHandle&& other) noexcept : state_(std::move(other.state_)) {}
    TaskHandle& operator=(TaskHandle other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~TaskHandle() {
        if (state_) {
            state_->releaseHandle();
        }
    }

    bool isValid() const { return state_ != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Requests cancellation; does nothing on an empty handle or a finished task. The task unwinds
    // on a later executor turn.
    void cancel() const {
        if (state_) {
            state_->cancel();
        }
    }
    // Cancels the task and unwinds it before returning, so the task has ended (its catch blocks
    // and scope guards have run) and nothing queued for it will touch it again. This is how an
    // owner cancels in its destructor. Main thread only. Called from inside the task itself it
    // acts as `cancel()`: the task stops at its next suspension point.
    void cancelAndFinish() const {
        if (state_) {
            state_->cancelAndFinish();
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
    detail::HandleAwaiter<T> operator co_await() const { return detail::HandleAwaiter<T>{*this, nullptr}; }

private:
    friend struct detail::HandleAwaiter<T>;
    void retain() {
        if (state_) {
            state_->retainHandle();
        }
    }

    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {

template <typename T>
bool HandleAwaiter<T>::await_ready() const {
    if (!target.state_) {
        throw std::logic_error("An empty task handle cannot be awaited.");
    }
    return false;
}

template <typename T>
template <typename Promise>
bool HandleAwaiter<T>::await_suspend(std::coroutine_handle<Promise> self) {
    waiter = self.promise().core;
    TaskState<T>& awaited = *target.state_;
    if (waiter->isCancelled() || awaited.isDone()) {
        return false;
    }
    const TaskCore::WaitId wait = waiter->beginWait(self);
    const auto id = awaited.addWaiter([keep = waiter->shared_from_this(), wait] { keep->resumeLater(wait); });
    waiter->setInterrupt(wait, [weakAwaited = std::weak_ptr<TaskCore>(target.state_), id] {
        if (const auto awaitedNow = weakAwaited.lock()) {
            awaitedNow->removeWaiter(id);
        }
    });
    return true;
}

template <typename T>
T HandleAwaiter<T>::await_resume() const {
    if (waiter->isCancelled()) {
        throw CancellationError();
    }
    if constexpr (std::is_void_v<T>) {
        target.state_->outcome().get();
    } else {
        return target.state_->outcome().get();
    }
}

}  // namespace detail

// Starts `task` on `context`; its first step runs on the executor's next turn.
template <typename T>
TaskHandle<T> spawn(TaskContext context, Task<T> task) {
    const auto frame = task.release();
    if (!frame) {
        throw std::logic_error("A task can be awaited or spawned only once.");
    }
    auto state = std::make_shared<detail::TaskState<T>>(context);
    state->adopt(frame);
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
