#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Foundation/Subscription.hpp"

namespace torvane::os {

// The listeners of a connection's events, each called for every event in the order they
// subscribed. A window manager showing another desktop sends about one event a window, so a call
// costs no more than a look at each listener: no shared reference is taken or dropped per event.
// A listener added while an event is handed on first hears the next one; one removed meanwhile is
// not called again, not even for the rest of that event. Main thread only.
class X11EventListeners final : public detail::SubscriptionHost,
                                public std::enable_shared_from_this<X11EventListeners> {
public:
    using Listener = std::function<void(const xcb_generic_event_t& event)>;

    Subscription add(Listener listener);
    void unsubscribe(std::uint64_t id) override;
    void emit(const xcb_generic_event_t& event);

private:
    struct Entry {
        std::uint64_t id = 0;
        Listener listener;
        bool active = true;
    };
    // Each entry stays where it is while its listener runs, whatever the listener adds.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextID_ = 1;
    int emitting_ = 0;
    // Entries removed while an event was handed on, dropped once it was.
    bool hasRemoved_ = false;
};

}  // namespace torvane::os
