/*
 * Runs key events through a chain of taps, in which an active tap can rewrite or drop the event
 * for those after it. The chain is changed under mutex_, and a dispatch fetches it under the lock
 * but runs the callbacks unlocked, so they may call back into these methods. Changes to the chain
 * or to a tap's enabled state end in notifyActiveTapsLocked, which reports when the first active
 * tap comes on or the last one goes off.
 */
#include "OS/X11/X11EventTaps.hpp"

#include <algorithm>

namespace torvane::os {

X11EventTaps::X11EventTaps(std::function<void(bool hasActiveTap)> activeTapsChanged)
    : activeTapsChanged_(std::move(activeTapsChanged)) {}

std::shared_ptr<X11EventTaps::Tap> X11EventTaps::findLocked(EventTapID tap) const {
    const auto found = std::ranges::find(*taps_, tap.value, &Tap::id);
    return found == taps_->end() ? nullptr : *found;
}

// Must come after a caller's last use of the guarded state: it lets go of the lock before calling
// out, but returns with it still held when nothing changed. With two active taps enabled,
// switching one off reports nothing; switching off the second reports false.
void X11EventTaps::notifyActiveTapsLocked(std::unique_lock<std::mutex>& lock) {
    const bool hasActiveTap = std::ranges::any_of(
        *taps_, [](const auto& tap) { return tap->enabled && tap->options == EventTapOptions::active; });
    if (hasActiveTap == hadActiveTap_) return;
    hadActiveTap_ = hasActiveTap;
    lock.unlock();
    if (activeTapsChanged_) activeTapsChanged_(hasActiveTap);
}

std::optional<EventTapID> X11EventTaps::createSessionEventTap(EventTapPlacement placement, EventTapOptions options,
                                                              EventMask mask, EventTapCallback callback) {
    if (!callback) return std::nullopt;
    std::unique_lock lock(mutex_);
    auto tap = std::make_shared<Tap>();
    tap->id = nextID_++;
    tap->options = options;
    tap->mask = mask;
    tap->callback = std::move(callback);
    const EventTapID id{tap->id};
    taps_.change([&](auto& chain) {
        chain.insert(placement == EventTapPlacement::headInsert ? chain.begin() : chain.end(), std::move(tap));
    });
    notifyActiveTapsLocked(lock);
    return id;
}

void X11EventTaps::setEnabled(EventTapID tap, bool enabled) {
    std::unique_lock lock(mutex_);
    const auto found = findLocked(tap);
    if (!found) return;
    found->enabled = enabled;
    notifyActiveTapsLocked(lock);
}

bool X11EventTaps::isEnabled(EventTapID tap) const {
    std::lock_guard lock(mutex_);
    const auto found = findLocked(tap);
    return found && found->enabled;
}

void X11EventTaps::invalidate(EventTapID tap) {
    std::unique_lock lock(mutex_);
    const auto found = findLocked(tap);
    if (!found) return;
    found->invalidated = true;
    taps_.change([&](auto& chain) { std::erase(chain, found); });
    notifyActiveTapsLocked(lock);
}

std::optional<KeyEvent> X11EventTaps::dispatch(const KeyEvent& event) {
    const auto chain = [&] {
        std::lock_guard lock(mutex_);
        return taps_.current();
    }();
    std::optional<KeyEvent> current = event;
    for (const auto& tap : *chain) {
        // Read anew: a callback may have invalidated or switched off the taps after it.
        if (tap->invalidated || !tap->enabled || !(tap->mask & eventMaskBit(current->type))) continue;
        auto result = tap->callback(*current);
        if (tap->options == EventTapOptions::listenOnly) continue;
        if (!result) return std::nullopt;
        // The next tap's mask is tested against the type of this result, not of the original
        // event.
        current = std::move(result);
    }
    return current;
}

void X11EventTaps::disableAll(EventType reason) {
    std::vector<std::shared_ptr<Tap>> disabled;
    {
        std::unique_lock lock(mutex_);
        for (const auto& tap : *taps_) {
            if (!tap->enabled) continue;
            tap->enabled = false;
            disabled.push_back(tap);
        }
        notifyActiveTapsLocked(lock);
    }
    // Called without the lock and whatever the tap's mask, with an event in which only the type is
    // set.
    for (const auto& tap : disabled) (void)tap->callback(KeyEvent{.type = reason});
}

}  // namespace torvane::os
