/*
 * Hands X events to listeners in the order they subscribed, with removal put off while an emit
 * runs: unsubscribe then only marks the entry inactive, and the outermost emit erases what was
 * marked.
 */
#include "OS/X11/X11EventListeners.hpp"

#include <algorithm>

namespace torvane::os {

Subscription X11EventListeners::add(Listener listener) {
    const auto id = nextID_++;
    entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), true}));
    return Subscription(std::weak_ptr<detail::SubscriptionHost>(shared_from_this()), id);
}

void X11EventListeners::unsubscribe(std::uint64_t id) {
    const auto found = std::ranges::find_if(entries_, [id](const auto& entry) { return entry->id == id; });
    if (found == entries_.end()) return;
    (*found)->active = false;
    if (emitting_ > 0) {
        hasRemoved_ = true;
    } else {
        entries_.erase(found);
    }
}

void X11EventListeners::emit(const xcb_generic_event_t& event) {
    ++emitting_;
    // Those added meanwhile come after these.
    const auto count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& entry = *entries_[i];
        if (entry.active) entry.listener(event);
    }
    // A nested emit leaves the erasing to the outer one, whose index and count would no longer fit
    // entries_ if it shrank under them.
    if (--emitting_ > 0 || !hasRemoved_) return;
    hasRemoved_ = false;
    std::erase_if(entries_, [](const auto& entry) { return !entry->active; });
}

}  // namespace torvane::os
