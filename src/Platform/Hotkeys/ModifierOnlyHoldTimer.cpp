/*
 * Runs one sleeping task per hold candidate and reports the candidate when the sleep ends. The
 * task reaches the timer through a shared context, which the destructor clears first.
 */
#include "Platform/Hotkeys/ModifierOnlyHoldTimer.hpp"

#include <chrono>

#include "Foundation/Task.hpp"

namespace torvane {

ModifierOnlyHoldTimer::ModifierOnlyHoldTimer(TaskContext context, Expired onExpired)
    : context_(context), onExpired_(std::move(onExpired)), self_(std::make_shared<Context>(Context{this})) {}

ModifierOnlyHoldTimer::~ModifierOnlyHoldTimer() {
    // Cleared before the cancel, so a task already awake finds no timer to report to.
    self_->timer = nullptr;
    cancel();
}

void ModifierOnlyHoldTimer::schedule(const Uuid& candidateID, double seconds) {
    const auto delay = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    // Dropping the old task first keeps at most one pending.
    cancel();
    task_ = spawn(context_, [weakSelf = std::weak_ptr<Context>(self_), candidateID, delay]() -> Task<void> {
        // Cancelled, the sleep throws and the timer ends without a report.
        co_await sleepFor(delay);
        const auto self = weakSelf.lock();
        if (self && self->timer && self->timer->onExpired_) self->timer->onExpired_(candidateID);
    });
}

void ModifierOnlyHoldTimer::cancel() {
    task_.cancel();
    task_ = {};
}

}  // namespace torvane
