#include "Foundation/TimerOwningClock.hpp"

#include <utility>

namespace torvane {

TimerId TimerOwningClock::scheduleAt(MonotonicTime deadline, std::function<void()> action) {
    TimerId id = 0;
    {
        std::lock_guard guard(mutex_);
        id = nextId_++;
        pending_.emplace(id, 0);
    }
    // Not under our lock: the forwarded clock takes its own, and fires under neither.
    const TimerId forwarded = clock_.scheduleAt(deadline, [this, id, action = std::move(action)] {
        {
            std::lock_guard guard(mutex_);
            pending_.erase(id);
        }
        action();
    });
    std::lock_guard guard(mutex_);
    // Gone already when it fired on the main thread before this returned on another.
    if (const auto found = pending_.find(id); found != pending_.end()) found->second = forwarded;
    return id;
}

void TimerOwningClock::cancelTimer(TimerId id) {
    TimerId forwarded = 0;
    {
        std::lock_guard guard(mutex_);
        const auto found = pending_.find(id);
        if (found == pending_.end()) return;
        forwarded = found->second;
        pending_.erase(found);
    }
    // Outside the lock: dropping the action may schedule or cancel timers here.
    clock_.cancelTimer(forwarded);
}

void TimerOwningClock::cancelPendingTimers() {
    for (;;) {
        std::unordered_map<TimerId, TimerId> pending;
        {
            std::lock_guard guard(mutex_);
            pending.swap(pending_);
        }
        if (pending.empty()) return;
        for (const auto& entry : pending) clock_.cancelTimer(entry.second);
    }
}

std::size_t TimerOwningClock::pendingTimerCount() const {
    std::lock_guard guard(mutex_);
    return pending_.size();
}

}  // namespace torvane
