#include "OS/Qt/QtClock.hpp"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

#include "OS/Qt/QtMainExecutor.hpp"

namespace torvane::os {

QtClock::QtClock(ErrorHandler onError)
    : qtTimer_(std::make_unique<QTimer>()),
      onError_(onError ? std::move(onError) : ErrorHandler(reportMainThreadErrorToStandardError)) {
    qtTimer_->setSingleShot(true);
    // A coarse timer may fire a little early; the deadlines here are exact.
    qtTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtTimer_.get(), &QTimer::timeout, qtTimer_.get(), [this] { fireDueTimers(); });
}

// Dropping an action can free a task whose owner cancels or schedules timers on this clock, so
// the books are emptied first and the actions destroyed outside the lock, until none is left.
// Deleting the Qt timer afterwards also removes a re-arm request still queued for it.
QtClock::~QtClock() {
    for (;;) {
        std::map<Key, std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty()) break;
            dropped.swap(timers_);
            deadlines_.clear();
        }
    }
}

TimerId QtClock::scheduleAt(MonotonicTime deadline, std::function<void()> action) {
    TimerId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        timers_.emplace(Key{deadline, id}, std::move(action));
        deadlines_.emplace(id, deadline);
    }
    requestRearm();
    return id;
}

void QtClock::cancelTimer(TimerId id) {
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        const auto found = deadlines_.find(id);
        if (found == deadlines_.end()) return;
        auto node = timers_.extract(Key{found->second, id});
        deadlines_.erase(found);
        dropped = std::move(node.mapped());
    }
    // Destroyed unlocked: the action may own a sleeping task whose teardown calls back into the
    // clock.
}

std::size_t QtClock::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void QtClock::fireDueTimers() {
    // Only timers due when the turn began run in it. A timer scheduled by an action of this turn
    // joins it when its deadline is already past (so deadline order holds), while one scheduled
    // for now or later waits for the next turn and lets the event loop run in between.
    const MonotonicTime turnStart = now();
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            const auto due = timers_.begin();
            if (due == timers_.end() || due->first.first > turnStart) break;
            action = std::move(due->second);
            deadlines_.erase(due->first.second);
            timers_.erase(due);
        }
        try {
            action();
        } catch (...) {
            onError_(std::current_exception());
        }
    }
    rearm();
}

void QtClock::rearm() {
    std::optional<Duration> wait;
    {
        std::lock_guard lock(mutex_);
        if (!timers_.empty()) {
            const MonotonicTime deadline = timers_.begin()->first.first;
            const MonotonicTime current = now();
            wait = deadline <= current ? Duration::zero() : deadline - current;
        }
    }
    if (!wait) {
        qtTimer_->stop();
        return;
    }
    // Rounded up: a timer must not fire before its deadline. Qt counts in an int of milliseconds,
    // so a far deadline is approached in steps of the longest wait Qt can hold.
    const auto longest = std::chrono::milliseconds(std::numeric_limits<int>::max());
    const auto rounded = std::chrono::ceil<std::chrono::milliseconds>(*wait);
    qtTimer_->start(std::clamp(rounded, std::chrono::milliseconds(0), longest));
}

void QtClock::requestRearm() {
    if (QThread::currentThread() == qtTimer_->thread()) {
        rearm();
        return;
    }
    QMetaObject::invokeMethod(qtTimer_.get(), [this] { rearm(); }, Qt::QueuedConnection);
}

}  // namespace torvane::os
