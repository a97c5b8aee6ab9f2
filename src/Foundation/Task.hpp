#pragma once

// Coroutine tasks on the main executor.
//
//     Task<int> countdown(int from) {
//         for (int i = from; i > 0; --i) {
//             co_await sleepFor(std::chrono::milliseconds(500));  // on the task's clock
//         }
//         co_return from;
//     }
//     TaskHandle<int> handle = spawn(context, countdown(3));  // starts on the next executor turn
//     handle.cancel();                                        // the pending sleep throws
//
// Rules:
// - A task runs on its `TaskContext` (main executor and clock), which must outlive it. Everything
//   here is main-thread only, except `Completion`, which may be called from any thread.
// - `spawn` never runs the body inline: the first step is posted to the executor. A task cancelled
//   before that step never runs its body and ends with `CancellationError` at once.
// - Awaiting a `Task<U>` runs it as part of the awaiting task, like a function call: it shares the
//   awaiting task's context and cancellation, and its result or exception comes back at the await.
// - Cancellation is cooperative. Every suspension point offered here (`sleepFor`,
//   `checkCancellation`, awaiting a `TaskHandle`, `withCompletion`, `runOn`) throws
//   `CancellationError` once the task is cancelled, including a wait that is under way; a task
//   that catches it may carry on (`isCancelled()` then stays true) and the next suspension point
//   throws again. `CancellationError` is not a `std::exception`: handlers of ordinary errors let
//   it pass. The one exception is `sleepUnlessCancelled`, which answers false instead of throwing,
//   for a loop whose ordinary end is being cancelled (a throw costs an unwind each time).
// - `cancel()` only requests: the task unwinds on a later executor turn. An owner whose task uses
//   the owner's members (its `this`, a reference it was given) cancels with `cancelAndFinish()`
//   in its destructor, which unwinds the task before returning, so nothing runs on the freed owner.
// - Dropping a `TaskHandle` detaches the task: it keeps running to its end. Keep the handle to
//   cancel it (services cancel theirs on stop or when superseded). What escapes a detached task
//   (other than cancellation) goes to the executor's `reportError`.
// - Only the awaitables above may be awaited inside a task (checked at compile time): each keeps
//   the task alive while it waits and resumes it on the executor. Wrap callback APIs with
//   `withCompletion` and blocking work with `runOn`.
// - A task waiting for something that never comes (a timer on a clock that is destroyed, a
//   completion dropped uncalled) is freed with the last reference to it, always on the executor's
//   thread; a task waiting for another task that never finishes is kept alive by it, so cancel
//   such waits in teardown.
// - Spawn lambdas through `spawn(context, lambda)`: the lambda is kept alive as long as the task,
//   so its captures may be used across suspensions. A coroutine lambda invoked in place and then
//   spawned would leave its captures behind.

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "Foundation/CancellationError.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/TaskCore.hpp"

namespace torvane {

template <typename T = void>
class Task;
template <typename T = void>
class TaskHandle;

namespace detail {

class TaskPromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }

    // Transfers are plain calls rather than symmetric transfer, which g++ turns into tail calls
    // only when optimising: a child that finishes inside the parent's await hands control back by
    // returning, and one that finishes later resumes the parent, so the stack never grows with the
    // number of awaits, only with their nesting.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> self) noexcept {
            TaskPromiseBase& promise = self.promise();
            if (promise.finishedInline) {
                *promise.finishedInline = true;
            } else if (promise.continuation) {
                // The parent may destroy this frame before `resume` returns; touch nothing after.
                promise.continuation.resume();
            } else {
                // A spawned task's root: hand the outcome to its state, which destroys this frame.
                promise.rootFinished(promise.core);
            }
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { exception = std::current_exception(); }

    template <typename Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) noexcept {
        static_assert(std::is_base_of_v<TaskAwaitable, std::remove_cvref_t<Awaitable>>,
                      "Inside a Task, await only sleepFor, sleepUnlessCancelled, checkCancellation, isCancelled, "
                      "currentContext, withCompletion, runOn, a Task or a TaskHandle.");
        return std::forward<Awaitable>(awaitable);
    }

    TaskCore* core = nullptr;
    std::coroutine_handle<> continuation;
    bool* finishedInline = nullptr;  // set while the parent is still inside its await
    std::exception_ptr exception;
    void (*rootFinished)(TaskCore*) = nullptr;
};

template <typename T>
class TaskPromise : public TaskPromiseBase {
public:
    Task<T> get_return_object() noexcept;

    template <typename U>
        requires std::convertible_to<U&&, T>
    void return_value(U&& value) {
        value_.template emplace<1>(std::forward<U>(value));
    }

    T takeResult() {
        if (exception) {
            std::rethrow_exception(exception);
        }
        return std::move(std::get<1>(value_));
    }

private:
    std::variant<std::monostate, T> value_;
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void takeResult() {
        if (exception) {
            std::rethrow_exception(exception);
        }
    }
};

// Owns the awaited task's frame from the start of the await, so the task cannot be awaited or
// spawned again, and frees it when the await is over (or when the awaiting frame is destroyed).
template <typename T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::coroutine_handle<TaskPromise<T>> child) noexcept : child_(child) {}
    TaskAwaiter(TaskAwaiter&& other) noexcept : child_(std::exchange(other.child_, nullptr)) {}
    TaskAwaiter& operator=(TaskAwaiter&&) = delete;
    ~TaskAwaiter() {
        if (child_) {
            child_.destroy();
        }
    }

    bool await_ready() const {
        if (!child_) {
            throw std::logic_error("A task can be awaited or spawned only once.");
        }
        return false;
    }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> parent) {
        auto& promise = child_.promise();
        promise.core = parent.promise().core;
        promise.continuation = parent;
        bool finishedInline = false;
        promise.finishedInline = &finishedInline;
        child_.resume();
        if (finishedInline) {
            return false;
        }
        promise.finishedInline = nullptr;
        return true;
    }
    T await_resume() { return child_.promise().takeResult(); }

private:
    std::coroutine_handle<TaskPromise<T>> child_;
};

template <typename>
inline constexpr bool isTask = false;
template <typename U>
inline constexpr bool isTask<Task<U>> = true;

}  // namespace detail

// A lazily started coroutine: it runs when spawned or awaited by another task. Move-only; a task
// that is neither is destroyed unrun.
template <typename T>
class [[nodiscard]] Task : public detail::TaskAwaitable {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;
    using ValueType = T;

    Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            frame_ = std::exchange(other.frame_, nullptr);
        }
        return *this;
    }
    ~Task() { reset(); }

    // Awaiting a task runs it within the awaiting task (see the rules at the top).
    detail::TaskAwaiter<T> operator co_await() && { return detail::TaskAwaiter<T>(release()); }

    Handle release() noexcept { return std::exchange(frame_, nullptr); }

private:
    friend promise_type;
    explicit Task(Handle frame) noexcept : frame_(frame) {}
    void reset() noexcept {
        if (frame_) {
            std::exchange(frame_, nullptr).destroy();
        }
    }

    Handle frame_;
};

template <typename T>
Task<T> detail::TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(Task<T>::Handle::from_promise(*this));
}
inline Task<void> detail::TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

namespace detail {

// Reads the task's state without suspending.
struct ImmediateAwaiter : TaskAwaitable {
    TaskCore* core = nullptr;
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) noexcept {
        core = self.promise().core;
        return false;
    }
};

// Lives in a sleep's timer action only: while it lives, the clock still holds the timer.
struct SleepTimerToken {};

struct SleepAwaiter : TaskAwaitable {
    Duration delay;
    TaskCore* core = nullptr;

    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) {
        core = self.promise().core;
        if (core->isCancelled()) {
            return false;
        }
        const TaskCore::WaitId wait = core->beginWait(self);
        if (delay <= Duration::zero()) {
            core->resumeLater(wait);
            return true;
        }
        try {
            Clock& clock = core->context().clock();
            auto token = std::make_shared<SleepTimerToken>();
            std::weak_ptr<SleepTimerToken> timerAlive = token;
            const TimerId timer = clock.scheduleAfter(
                delay, [keep = core->shared_from_this(), wait, token = std::move(token)] { keep->resume(wait); });
            // Once the action is gone (it fired, or the clock dropped it, perhaps going itself)
            // there is no timer to cancel, and perhaps no clock to ask.
            core->setInterrupt(wait, [&clock, timer, timerAlive] {
                if (const auto alive = timerAlive.lock()) {
                    clock.cancelTimer(timer);
                }
            });
        } catch (...) {
            core->abandonWait(wait);
            throw;
        }
        return true;
    }
    void await_resume() const {
        if (core->isCancelled()) {
            throw CancellationError();
        }
    }
};

// The same wait, answering whether it ran its course instead of throwing.
struct SleepUnlessCancelledAwaiter : SleepAwaiter {
    bool await_resume() const noexcept { return !core->isCancelled(); }
};

}  // namespace detail

// Suspends the task for `delay` on its clock. A delay of zero or less still yields: the task
// resumes on a later executor turn. Throws `CancellationError` when the task is (or gets)
// cancelled.
inline detail::SleepAwaiter sleepFor(Duration delay) {
    return detail::SleepAwaiter{{}, delay};
}

// Suspends the task for `delay` as `sleepFor` does, but answers rather than throws: true once the
// delay has passed, false at once when the task is (or gets) cancelled, `isCancelled()` then true.
inline detail::SleepUnlessCancelledAwaiter sleepUnlessCancelled(Duration delay) {
    return detail::SleepUnlessCancelledAwaiter{{{}, delay}};
}

// `co_await checkCancellation();` throws `CancellationError` when the task has been cancelled.
inline auto checkCancellation() {
    struct Awaiter : detail::ImmediateAwaiter {
        void await_resume() const {
            if (core->isCancelled()) {
                throw CancellationError();
            }
        }
    };
    return Awaiter{};
}

// `bool cancelled = co_await isCancelled();`
inline auto isCancelled() {
    struct Awaiter : detail::ImmediateAwaiter {
        bool await_resume() const noexcept { return core->isCancelled(); }
    };
    return Awaiter{};
}

// `TaskContext context = co_await currentContext();` to spawn more work on the same context.
inline auto currentContext() {
    struct Awaiter : detail::ImmediateAwaiter {
        TaskContext await_resume() const noexcept { return core->context(); }
    };
    return Awaiter{};
}

}  // namespace torvane

// Handles and `spawn` complete the picture; they need `Task` defined first.
#include "Foundation/TaskHandle.hpp"
