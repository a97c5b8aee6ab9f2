/*
 * Ties one task to one id, so that claiming a new id makes work started under an older one stale
 * even before its turn comes.
 */
#include "Features/Layout/QuickLayoutTaskSlot.hpp"

#include "Foundation/TaskWaiting.hpp"

namespace torvane {

Uuid QuickLayoutTaskSlot::schedule(TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation) {
    const Uuid id = claim();
    start(id, std::move(previous), std::move(operation));
    return id;
}

Uuid QuickLayoutTaskSlot::claim() {
    id_ = Uuid::random();
    return *id_;
}

void QuickLayoutTaskSlot::start(Uuid id, TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation) {
    const std::weak_ptr<int> alive = alive_;
    task_ = spawn(context_, [this, alive, previous = std::move(previous), operation = std::move(operation), id]() -> Task<void> {
        co_await waitUntilEnded(previous);
        // `alive` is tested first because the slot may be gone after the wait; only then may `id_`
        // be read through `this`.
        if (alive.expired() || id_ != id || co_await isCancelled()) co_return;
        co_await operation(id);
        if (!alive.expired() && finished_) finished_(id);
    });
}

TaskHandle<void> QuickLayoutTaskSlot::cancel() {
    TaskHandle<void> taken = task_;
    taken.cancel();
    id_.reset();
    return taken;
}

void QuickLayoutTaskSlot::clear() {
    task_ = {};
    id_.reset();
}

void QuickLayoutTaskSlot::cancelAndFinish() {
    // Expired before the wait, so a task that wakes during it skips its operation or its
    // `finished_` call.
    alive_.reset();
    task_.cancelAndFinish();
}

}  // namespace torvane
