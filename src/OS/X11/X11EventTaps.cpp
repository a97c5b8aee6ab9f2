#include "OS/X11/X11EventTaps.hpp"

#include <algorithm>

namespace torvane::os {

X11EventTaps::X11EventTaps(std::function<void(bool hasActiveTap)> activeTapsChanged)
    : activeTapsChanged_(std::move(activeTapsChanged)) {}

void X11EventTaps::notifyActiveTapsLocked(std::unique_lock<std::mutex>& lock) {
    const bool hasActiveTap = std::ranges::any_of(
        taps_, [](const Tap& tap) { return tap.enabled && tap.options == EventTapOptions::active; });
    if (hasActiveTap == hadActiveTap_) return;
    hadActiveTap_ = hasActiveTap;
    lock.unlock();
    if (activeTapsChanged_) activeTapsChanged_(hasActiveTap);
}

std::optional<EventTapID> X11EventTaps::createSessionEventTap(EventTapPlacement placement, EventTapOptions options,
                                                              EventMask mask, EventTapCallback callback) {
    if (!callback) return std::nullopt;
    std::unique_lock lock(mutex_);
    Tap tap{nextID_++, options, mask, std::make_shared<EventTapCallback>(std::move(callback))};
    const EventTapID id{tap.id};
    if (placement == EventTapPlacement::headInsert) {
        taps_.insert(taps_.begin(), std::move(tap));
    } else {
        taps_.push_back(std::move(tap));
    }
    notifyActiveTapsLocked(lock);
    return id;
}

void X11EventTaps::setEnabled(EventTapID tap, bool enabled) {
    std::unique_lock lock(mutex_);
    const auto found = std::ranges::find(taps_, tap.value, &Tap::id);
    if (found == taps_.end()) return;
    found->enabled = enabled;
    notifyActiveTapsLocked(lock);
}

bool X11EventTaps::isEnabled(EventTapID tap) const {
    std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(taps_, tap.value, &Tap::id);
    return found != taps_.end() && found->enabled;
}

void X11EventTaps::invalidate(EventTapID tap) {
    std::unique_lock lock(mutex_);
    std::erase_if(taps_, [&](const Tap& entry) { return entry.id == tap.value; });
    notifyActiveTapsLocked(lock);
}

std::optional<KeyEvent> X11EventTaps::dispatch(const KeyEvent& event) {
    std::vector<std::uint64_t> chain;
    {
        std::lock_guard lock(mutex_);
        for (const auto& tap : taps_) chain.push_back(tap.id);
    }
    std::optional<KeyEvent> current = event;
    for (const auto id : chain) {
        std::shared_ptr<EventTapCallback> callback;
        EventTapOptions options{};
        {
            // Looked up anew: a callback may have invalidated or switched off the taps after it.
            std::lock_guard lock(mutex_);
            const auto found = std::ranges::find(taps_, id, &Tap::id);
            if (found == taps_.end() || !found->enabled || !(found->mask & eventMaskBit(current->type))) continue;
            callback = found->callback;
            options = found->options;
        }
        auto result = (*callback)(*current);
        if (options == EventTapOptions::listenOnly) continue;
        if (!result) return std::nullopt;
        current = std::move(result);
    }
    return current;
}

void X11EventTaps::disableAll(EventType reason) {
    std::vector<std::shared_ptr<EventTapCallback>> callbacks;
    {
        std::unique_lock lock(mutex_);
        for (auto& tap : taps_) {
            if (!tap.enabled) continue;
            tap.enabled = false;
            callbacks.push_back(tap.callback);
        }
        notifyActiveTapsLocked(lock);
    }
    for (const auto& callback : callbacks) (void)(*callback)(KeyEvent{.type = reason});
}

}  // namespace torvane::os
