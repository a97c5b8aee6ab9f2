#pragma once

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "Foundation/Task.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {

namespace detail {

// Meeting point of a waiting task and whoever completes it. Whichever comes first (the completion,
// or the task's cancellation) wins; the other finds `fired` set and does nothing.
template <typename T>
struct Rendezvous {
    Rendezvous() = default;
    Rendezvous(const Rendezvous&) = delete;
    Rendezvous& operator=(const Rendezvous&) = delete;
    // The last completion went without being called, perhaps on a worker thread. The task it held
    // can now only be cancelled or freed, and either must happen on the executor's thread, like
    // every other step of the task, so the reference goes back there.
    ~Rendezvous() {
        if (keepAlive) {
            MainExecutor& executor = keepAlive->context().executor();
            executor.post([keep = std::move(keepAlive)] {});
        }
    }

    std::atomic<bool> fired{false};
    std::shared_ptr<TaskCore> keepAlive;  // owned by the winner, released on the main thread
    TaskCore::WaitId wait = 0;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
};

}  // namespace detail

// Resumes a task waiting in `withCompletion`. Copyable; may be called from any thread; only the
// first call counts, and calls after the task was cancelled are dropped. Every copy being dropped
// without a call leaves the task waiting until it is cancelled (a detached task is then freed, on
// the executor's thread).
template <typename T>
class Completion {
public:
    explicit Completion(std::shared_ptr<detail::Rendezvous<T>> rendezvous) : rendezvous_(std::move(rendezvous)) {}

    template <typename U = T>
        requires(!std::is_void_v<U>)
    void operator()(U value) const {
        finish([&](detail::Rendezvous<T>& r) { r.value.emplace(std::move(value)); });
    }
    void operator()() const
        requires std::is_void_v<T>
    {
        finish([](detail::Rendezvous<T>& r) { r.value = true; });
    }
    void fail(std::exception_ptr error) const {
        finish([&](detail::Rendezvous<T>& r) { r.error = std::move(error); });
    }

private:
    template <typename Store>
    void finish(Store&& store) const {
        auto& r = *rendezvous_;
        if (r.fired.exchange(true)) {
            return;
        }
        store(r);
        auto keep = std::move(r.keepAlive);
        MainExecutor& executor = keep->context().executor();
        // The posted work carries the only reference, so the task is released on the main thread.
        executor.post([keep = std::move(keep), rendezvous = rendezvous_] { keep->resume(rendezvous->wait); });
    }

    std::shared_ptr<detail::Rendezvous<T>> rendezvous_;
};

namespace detail {

template <typename T, typename Start>
struct CompletionAwaiter : TaskAwaitable {
    explicit CompletionAwaiter(Start starter) : start(std::move(starter)) {}

    Start start;
    TaskCore* core = nullptr;
    std::weak_ptr<Rendezvous<T>> rendezvous;

    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> self) {
        core = self.promise().core;
        if (core->isCancelled()) {
            return false;
        }
        auto shared = std::make_shared<Rendezvous<T>>();
        shared->keepAlive = core->shared_from_this();
        shared->wait = core->beginWait(self);
        rendezvous = shared;
        core->setInterrupt(shared->wait, [weak = rendezvous] {
            // With every completion gone nobody else can end the wait; otherwise the first to
            // set `fired` wins.
            if (const auto r = weak.lock(); r && !r->fired.exchange(true)) {
                r->keepAlive.reset();
            }
        });
        try {
            // A completion always resumes through the executor, never inside this call.
            start(Completion<T>(shared));
        } catch (...) {
            // Refused at once: the exception comes out of the await, so no completion the start
            // kept and no cancel may resume the task at this wait any more.
            if (!shared->fired.exchange(true)) {
                shared->keepAlive.reset();
            }
            core->abandonWait(shared->wait);
            throw;
        }
        return true;
    }
    T await_resume() {
        if (core->isCancelled()) {
            throw CancellationError();
        }
        auto r = rendezvous.lock();
        if (r->error) {
            std::rethrow_exception(r->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*r->value);
        }
    }
};

}  // namespace detail

// Suspends the task until `start`'s completion is called, and returns what it was given:
//     int answer = co_await withCompletion<int>([&](Completion<int> done) { api.ask(done); });
// `start` runs at once, inside the await. The task resumes on the executor. Cancelling the task
// ends the wait with `CancellationError`; a completion arriving later is dropped.
template <typename T, typename Start>
auto withCompletion(Start&& start) {
    return detail::CompletionAwaiter<T, std::decay_t<Start>>(std::forward<Start>(start));
}

// Runs `work` on `queue` and resumes the task on the executor with its result (or exception).
// Cancelling the task ends the wait at once; the work still runs to its end and its result is
// dropped.
template <typename Work>
auto runOn(WorkQueue& queue, Work&& work) {
    using R = std::decay_t<std::invoke_result_t<std::decay_t<Work>&>>;
    return withCompletion<R>([&queue, work = std::forward<Work>(work)](Completion<R> done) mutable {
        queue.async([work = std::move(work), done]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    done();
                } else {
                    done(work());
                }
            } catch (...) {
                done.fail(std::current_exception());
            }
        });
    });
}

}  // namespace torvane
