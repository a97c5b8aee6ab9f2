/*
 * Pending timers live in two maps kept in step: one sorted by deadline and id, which sets the
 * firing order, and one from id to deadline, which lets cancelTimer rebuild the sort key.
 * advanceTo takes due timers off the front, runs each and drains the executor in between. Wall
 * time and uptime are computed from anchors, so advancing changes only now_.
 */
#include "Foundation/ManualClock.hpp"

#include <stdexcept>

#include <fmt/format.h>

namespace torvane {

ManualClock::ManualClock(ManualExecutor& executor, MonotonicTime start)
    : executor_(executor),
      now_(start),
      wallAnchor_(start),
      wallAtAnchor_(defaultWallStart()),
      uptimeAnchor_(start),
      uptimeAtAnchor_(Duration::zero()) {}

ManualClock::~ManualClock() {
    // Dropping an action can destroy a suspended task whose locals cancel their own timers, so
    // clear the maps first and destroy the actions afterwards.
    auto dropped = std::move(timers_);
    timers_.clear();
    deadlines_.clear();
    dropped.clear();
}

WallTime ManualClock::defaultWallStart() {
    using namespace std::chrono;
    return sys_days{year{2024} / January / 1};
}

Duration ManualClock::systemUptime() const {
    return uptimeAtAnchor_ + (now_ - uptimeAnchor_);
}

WallTime ManualClock::wallNow() const {
    // The time elapsed since the anchor is added to the wall time set there: set to 09:00 at 5 s,
    // it reads 09:00:03 at 8 s.
    return wallAtAnchor_ + std::chrono::duration_cast<WallTime::duration>(now_ - wallAnchor_);
}

void ManualClock::setWallNow(WallTime wall) {
    wallAnchor_ = now_;
    wallAtAnchor_ = wall;
}

void ManualClock::setSystemUptime(Duration uptime) {
    uptimeAnchor_ = now_;
    uptimeAtAnchor_ = uptime;
}

TimerId ManualClock::scheduleAt(MonotonicTime deadline, std::function<void()> action) {
    const TimerId id = nextId_++;
    // A past deadline is raised to now_, because advanceTo sets now_ from each timer's key and
    // would otherwise move time backwards.
    const MonotonicTime due = deadline < now_ ? now_ : deadline;
    timers_.emplace(Key{due, id}, std::move(action));
    deadlines_.emplace(id, due);
    return id;
}

void ManualClock::cancelTimer(TimerId id) {
    const auto found = deadlines_.find(id);
    if (found == deadlines_.end()) {
        return;
    }
    const auto node = timers_.extract(Key{found->second, id});
    deadlines_.erase(found);
    // `node` (and the action it holds) is destroyed here, after the maps are consistent again.
}

std::optional<MonotonicTime> ManualClock::nextDeadline() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    return timers_.begin()->first.first;
}

void ManualClock::advance(Duration delta) {
    if (delta < Duration::zero()) {
        throw std::invalid_argument(fmt::format(
            "The manual clock cannot go back in time (asked to advance by {} ns).", delta.count()));
    }
    advanceTo(now_ + delta);
}

void ManualClock::advanceTo(MonotonicTime instant) {
    if (instant < now_) {
        throw std::invalid_argument(fmt::format(
            "The manual clock cannot go back in time (asked to move {} ns into the past).",
            (now_ - instant).count()));
    }
    if (advancing_) {
        throw std::logic_error("The manual clock cannot be advanced from inside a timer or posted work.");
    }
    advancing_ = true;
    // Clears the flag even when a timer or posted work throws. It is built after the nesting
    // check, so a rejected inner call leaves the outer call's flag set.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    executor_.runUntilIdle();
    // Timers scheduled while others fire are seen too, as long as they are due by `instant`.
    while (!timers_.empty() && timers_.begin()->first.first <= instant) {
        // The timer leaves both maps before its action runs, so an action that cancels its own id
        // finds nothing. Moving from 0 to 10, a timer at 3 that schedules one for 6 has it fire in
        // this same call; one for 12 stays pending.
        auto node = timers_.extract(timers_.begin());
        deadlines_.erase(node.key().second);
        now_ = node.key().first;
        auto action = std::move(node.mapped());
        action();
        executor_.runUntilIdle();
    }
    now_ = instant;
    executor_.runUntilIdle();
}

bool ManualClock::advanceToNextTimer() {
    const auto next = nextDeadline();
    if (!next) {
        return false;
    }
    advanceTo(*next);
    return true;
}

}  // namespace torvane
