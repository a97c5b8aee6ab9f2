/*
 * Keeps an ordered chain of event tap callbacks and passes key events along it, each active tap
 * seeing what the ones before it made of the event. Switching a tap off by timeout or user input
 * also posts a notification, which reaches the callback later through the executor. One mutex
 * guards the chain and the journal of events seen. Callbacks and permission checks run with it
 * released, because they may call back into this class and the mutex is not recursive.
 */
#include "OS/Simulated/SimulatedEventTaps.hpp"
#include "Foundation/BoundedRecords.hpp"

#include <algorithm>
#include <utility>

namespace torvane::os {

// The clock and the executor are held by reference and must outlive this object.
SimulatedEventTaps::SimulatedEventTaps(const Clock& clock, MainExecutor& executor,
                                       std::function<bool()> isInputMonitoringGranted)
    : clock_(clock),
      executor_(executor),
      isInputMonitoringGranted_(std::move(isInputMonitoringGranted)) {}

SimulatedEventTaps::~SimulatedEventTaps() = default;

std::optional<EventTapID> SimulatedEventTaps::createSessionEventTap(EventTapPlacement placement,
                                                                    EventTapOptions options,
                                                                    EventMask mask,
                                                                    EventTapCallback callback) {
    // Asked before locking, since isTrusted() takes the same mutex. A missing Input Monitoring
    // check counts as refused, whereas a missing trust check counts as trusted; a listen-only tap
    // does not need trust at all.
    const bool granted = isInputMonitoringGranted_ && isInputMonitoringGranted_() &&
                         (options == EventTapOptions::listenOnly || isTrusted());
    std::lock_guard lock(mutex_);
    if (!granted || refusesCreation_ || !callback) return std::nullopt;
    // The callback is shared so that a call in progress keeps it alive even if the callback
    // removes its own tap.
    Tap tap{EventTapID{nextID_++}, options, mask,
            std::make_shared<const EventTapCallback>(std::move(callback))};
    const auto id = tap.id;
    if (placement == EventTapPlacement::headInsert) {
        chain_.insert(chain_.begin(), std::move(tap));
    } else {
        chain_.push_back(std::move(tap));
    }
    return id;
}

void SimulatedEventTaps::setEnabled(EventTapID tap, bool enabled) {
    std::lock_guard lock(mutex_);
    if (auto* found = findLocked(tap)) found->enabled = enabled;
}

bool SimulatedEventTaps::isEnabled(EventTapID tap) const {
    std::lock_guard lock(mutex_);
    const auto* found = findLocked(tap);
    return found != nullptr && found->enabled;
}

void SimulatedEventTaps::invalidate(EventTapID tap) {
    std::lock_guard lock(mutex_);
    std::erase_if(chain_, [&](const Tap& candidate) { return candidate.id == tap; });
    // Taps come and go in a long run (the Hyper key's and the modifier-only shortcuts' are made
    // anew each time they turn on): what a removed tap saw goes with it.
    seen_.erase(tap);
}

// Works from a snapshot of ids and looks each one up again just before its turn. That is what lets
// callbacks edit the chain without upsetting the loop.
std::optional<KeyEvent> SimulatedEventTaps::runChain(KeyEvent event) {
    // Taps created or removed by a callback change the chain for the next event; a tap removed
    // or switched off mid-way is skipped at once.
    std::vector<EventTapID> order;
    {
        std::lock_guard lock(mutex_);
        for (const auto& tap : chain_) order.push_back(tap.id);
    }
    // Read once, so one event meets the same answer at every tap.
    const bool trusted = isTrusted();
    for (const auto id : order) {
        std::shared_ptr<const EventTapCallback> callback;
        bool listenOnly = false;
        bool timesOut = false;
        {
            std::lock_guard lock(mutex_);
            auto* tap = findLocked(id);
            if (tap == nullptr || !tap->enabled || (tap->mask & eventMaskBit(event.type)) == 0) {
                continue;
            }
            // Passed over before the journal entry below, so eventsSeen() does not show events an
            // untrusted tap missed.
            if (tap->options == EventTapOptions::active && !trusted) continue;
            callback = tap->callback;
            listenOnly = tap->options == EventTapOptions::listenOnly;
            // The injected timeout is used up by this one event, and the tap is off before its
            // callback even starts.
            timesOut = std::exchange(tap->timesOutOnNextCallback, false);
            if (timesOut) tap->enabled = false;
            // Records the event as this tap receives it, with the changes of earlier taps and
            // before its own.
            appendBounded(seen_[id], event);
        }
        // Runs unlocked, so the callback may enable, remove or create taps.
        auto result = (*callback)(event);
        // The answer is discarded, even one that would drop the event, and the next tap gets the
        // event unchanged.
        if (timesOut) {
            notifyLater(id, EventType::tapDisabledByTimeout);
            continue;
        }
        if (listenOnly) continue;
        if (!result) return std::nullopt;
        event = *result;
    }
    return event;
}

void SimulatedEventTaps::setAccessibilityTrustCheck(std::function<bool()> isAccessibilityTrusted) {
    std::lock_guard lock(mutex_);
    isAccessibilityTrusted_ = std::move(isAccessibilityTrusted);
}

// Copies the check under the lock and calls it outside, so the check itself may use this class.
bool SimulatedEventTaps::isTrusted() const {
    std::function<bool()> check;
    {
        std::lock_guard lock(mutex_);
        check = isAccessibilityTrusted_;
    }
    return !check || check();
}

void SimulatedEventTaps::setRefusesCreation(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesCreation_ = refuses;
}

void SimulatedEventTaps::injectTimeoutOnNextCallback(EventTapID tap) {
    std::lock_guard lock(mutex_);
    if (auto* found = findLocked(tap)) found->timesOutOnNextCallback = true;
}

void SimulatedEventTaps::disableByUserInput(EventTapID tap) {
    {
        // The lock ends with this block, before the notification is handed to the executor.
        std::lock_guard lock(mutex_);
        auto* found = findLocked(tap);
        if (found == nullptr) return;
        found->enabled = false;
    }
    notifyLater(tap, EventType::tapDisabledByUserInput);
}

std::vector<EventTapID> SimulatedEventTaps::chain() const {
    std::lock_guard lock(mutex_);
    std::vector<EventTapID> ids;
    for (const auto& tap : chain_) ids.push_back(tap.id);
    return ids;
}

bool SimulatedEventTaps::exists(EventTapID tap) const {
    std::lock_guard lock(mutex_);
    return findLocked(tap) != nullptr;
}

// Returns a copy; a removed tap gives an empty list because invalidate() drops its records.
std::vector<KeyEvent> SimulatedEventTaps::eventsSeen(EventTapID tap) const {
    std::lock_guard lock(mutex_);
    const auto found = seen_.find(tap);
    return found == seen_.end() ? std::vector<KeyEvent>{} : found->second;
}

void SimulatedEventTaps::clearJournal() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

// The pointer holds only while the mutex is held and the chain is unchanged, as inserting or
// erasing moves the taps.
SimulatedEventTaps::Tap* SimulatedEventTaps::findLocked(EventTapID tap) {
    const auto found =
        std::ranges::find_if(chain_, [&](const Tap& candidate) { return candidate.id == tap; });
    return found == chain_.end() ? nullptr : &*found;
}

const SimulatedEventTaps::Tap* SimulatedEventTaps::findLocked(EventTapID tap) const {
    const auto found =
        std::ranges::find_if(chain_, [&](const Tap& candidate) { return candidate.id == tap; });
    return found == chain_.end() ? nullptr : &*found;
}

void SimulatedEventTaps::notifyLater(EventTapID tap, EventType notification) {
    // The task may run after this object is gone. alive_ dies with the object, so the expired
    // check must come before any use of `this`.
    executor_.post([weak = std::weak_ptr<int>(alive_), this, tap, notification] {
        if (weak.expired()) return;
        deliverNotification(tap, notification);
    });
}

void SimulatedEventTaps::deliverNotification(EventTapID tap, EventType notification) {
    KeyEvent event{.type = notification, .timestamp = clock_.systemUptime()};
    std::shared_ptr<const EventTapCallback> callback;
    {
        std::lock_guard lock(mutex_);
        // Looked up again because the tap may have been removed since posting. Whether it is
        // enabled is not asked: it was switched off before the notice was posted, and still has to
        // hear of it.
        const auto* found = findLocked(tap);
        if (found == nullptr) return;
        callback = found->callback;
        appendBounded(seen_[tap], event);
    }
    (*callback)(event);
}

}  // namespace torvane::os
