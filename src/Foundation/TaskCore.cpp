#include "Foundation/TaskCore.hpp"

#include <algorithm>

namespace torvane::detail {

void TaskCore::cancel() {
    if (done_ || cancelled_) {
        return;
    }
    cancelled_ = true;
    if (!started_) {
        finishCancelledBeforeStart();
        return;
    }
    if (auto hook = std::exchange(cancelHook_, nullptr)) {
        hook();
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
    addWaiter([&executor, callback = std::move(callback)]() mutable { executor.post(std::move(callback)); });
}

void TaskCore::post(std::coroutine_handle<> coroutine) {
    context_.executor().post([keep = shared_from_this(), coroutine] { coroutine.resume(); });
}

void TaskCore::start() {
    context_.executor().post([keep = shared_from_this()] {
        if (keep->started_ || keep->done_) {
            return;  // cancelled before it started
        }
        keep->started_ = true;
        keep->resumeRoot();
    });
}

void TaskCore::markDone() {
    done_ = true;
    cancelHook_ = nullptr;
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& entry : waiters) {
        entry.second();
    }
}

}  // namespace torvane::detail
