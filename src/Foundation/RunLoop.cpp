/*
 * Runs posted work and due timers on the thread that calls `run`, with one mutex over the queue,
 * both timer maps and the stop flag. `timers_` is ordered by deadline and then id, which puts the
 * next timer first; `deadlines_` gives the deadline for an id, so that a timer can be found to
 * cancel it. Callbacks are moved out under the lock, then called or destroyed after its release,
 * since they may call back into the loop.
 */
#include "Foundation/RunLoop.hpp"

namespace torvane {

RunLoop::~RunLoop() {
    // Destroying work or timer actions may call back into the loop; destroy them unlocked and
    // until nothing is left.
    for (;;) {
        std::deque<std::function<void()>> work;
        std::map<Key, std::function<void()>> timers;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() && timers_.empty()) {
                break;
            }
            work.swap(queue_);
            timers.swap(timers_);
            deadlines_.clear();
        }
    }
}

void RunLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

TimerId RunLoop::scheduleAt(MonotonicTime deadline, std::function<void()> action) {
    TimerId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        timers_.emplace(Key{deadline, id}, std::move(action));
        deadlines_.emplace(id, deadline);
    }
    wake_.notify_one();
    return id;
}

void RunLoop::cancelTimer(TimerId id) {
    std::function<void()> dropped;
    std::lock_guard lock(mutex_);
    const auto found = deadlines_.find(id);
    // An id that has already fired, was cancelled or was never given out is ignored.
    if (found == deadlines_.end()) {
        return;
    }
    // The two maps change together under the lock, so an id found in one has its node in the other
    // and `mapped()` is valid.
    auto node = timers_.extract(Key{found->second, id});
    deadlines_.erase(found);
    dropped = std::move(node.mapped());
    // The lock guard is destroyed before `dropped`, so the action dies unlocked.
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::size_t RunLoop::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

bool RunLoop::fireOneDueTimer(MonotonicTime turnStart, TimerId lastIdOfTurn) {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) {
            return false;
        }
        // The bounds keep a timer that schedules another due timer from looping within one turn.
        auto it = timers_.begin();
        // Passes over due timers scheduled since the turn began. If `nextId_` was 5 then, timers 1
        // to 4 may fire, while a timer 5 waits for the next turn even when its deadline sorts
        // first.
        while (it != timers_.end() && it->first.first <= turnStart && it->first.second >= lastIdOfTurn) {
            ++it;
        }
        if (it == timers_.end() || it->first.first > turnStart) {
            return false;
        }
        deadlines_.erase(it->first.second);
        action = std::move(it->second);
        timers_.erase(it);
    }
    action();
    return true;
}

void RunLoop::run() {
    for (;;) {
        MonotonicTime turnStart;
        TimerId lastIdOfTurn = 0;
        std::size_t batch = 0;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (stopRequested_) {
                    // Cleared on the way out, so one `stop` ends one `run` and a later `run`
                    // serves again.
                    stopRequested_ = false;
                    return;
                }
                // Read anew on each pass, as a wake may mean new work, an earlier timer or nothing
                // at all.
                turnStart = now();
                const bool timerDue = !timers_.empty() && timers_.begin()->first.first <= turnStart;
                if (timerDue || !queue_.empty()) {
                    break;
                }
                if (timers_.empty()) {
                    wake_.wait(lock);
                } else {
                    wake_.wait_until(lock, timers_.begin()->first.first);
                }
            }
            lastIdOfTurn = nextId_;
            // Work posted during the turn is not counted: if 3 items wait and the first posts
            // another, that one runs next turn, after the timers due by then.
            batch = queue_.size();
        }
        while (fireOneDueTimer(turnStart, lastIdOfTurn)) {
        }
        for (std::size_t i = 0; i < batch; ++i) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex_);
                // The flag is left set for the check at the top of the next turn, which makes
                // `run` return; the remaining items stay queued.
                if (stopRequested_ || queue_.empty()) {
                    break;
                }
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }
}

}  // namespace torvane
