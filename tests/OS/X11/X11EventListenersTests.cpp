#include "OS/X11/X11EventListeners.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace torvane::os::x11_event_listeners_tests {
namespace {

xcb_generic_event_t eventOfType(std::uint8_t type) {
    xcb_generic_event_t event{};
    event.response_type = type;
    return event;
}

// Listeners change while an event is handed on: one that another removes is not called for it,
// one added hears the next event only, and the others still hear every event once, in order.
TEST(X11EventListenersTest, ListenersChangedDuringAnEventKeepTheirOrderAndTheirTurn) {
    const auto listeners = std::make_shared<X11EventListeners>();
    std::vector<std::string> heard;
    Subscription removed;
    Subscription added;
    std::vector<Subscription> more;
    auto first = listeners->add([&](const xcb_generic_event_t& event) {
        heard.push_back("first " + std::to_string(event.response_type));
        if (event.response_type != 1) return;
        removed.reset();
        added = listeners->add([&](const xcb_generic_event_t& later) { heard.push_back("added " + std::to_string(later.response_type)); });
        // Enough new listeners to move the list elsewhere while this one runs.
        for (int i = 0; i < 64; ++i) more.push_back(listeners->add([](const xcb_generic_event_t&) {}));
    });
    removed = listeners->add([&](const xcb_generic_event_t&) { heard.push_back("removed"); });
    Subscription last;
    last = listeners->add([&](const xcb_generic_event_t& event) {
        heard.push_back("last " + std::to_string(event.response_type));
        // Removing itself inside its own call.
        if (event.response_type == 2) last.reset();
    });

    listeners->emit(eventOfType(1));
    listeners->emit(eventOfType(2));
    listeners->emit(eventOfType(3));

    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "last 1", "first 2", "last 2", "added 2", "first 3", "added 3"}));
}

// A subscription that outlives the listeners ends quietly.
TEST(X11EventListenersTest, ASubscriptionOutlivingItsListenersEndsQuietly) {
    auto listeners = std::make_shared<X11EventListeners>();
    int calls = 0;
    auto subscription = listeners->add([&](const xcb_generic_event_t&) { ++calls; });
    listeners->emit(eventOfType(1));
    listeners.reset();
    EXPECT_FALSE(subscription.isActive());
    subscription.reset();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace torvane::os::x11_event_listeners_tests
