#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "Foundation/Signal.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane::os {

// The kinds of X events a listener follows: a set of response types (the type without the bit
// that marks an event another client sent). A window manager showing another desktop sends
// thousands of events a switch, nearly all of kinds that no listener or only one follows: the
// connection hands each event only to the listeners of its kind.
//
// Core events are named by their constants. An extension's events take response types from the
// first one the server gave it (`extensionEvent`); XInput's events all come as generic events
// (`XCB_GE_GENERIC`, told apart by extension and event type inside), and XKB's all under its first
// event (told apart by their XKB type inside). Errors are kind 0.
class X11EventKinds {
public:
    constexpr X11EventKinds() = default;
    constexpr X11EventKinds(std::initializer_list<std::uint8_t> types) {
        for (const auto type : types) add(type);
    }

    static constexpr X11EventKinds all() {
        X11EventKinds kinds;
        kinds.bits_ = {~std::uint64_t{0}, ~std::uint64_t{0}};
        return kinds;
    }

    // `offset` past an extension's first event; nothing when the extension is missing (its first
    // event is 0) or the type would pass the last one, so a listener never follows errors or core
    // events in its place.
    static constexpr X11EventKinds extensionEvent(std::uint8_t firstEvent, std::uint8_t offset = 0) {
        X11EventKinds kinds;
        if (firstEvent != 0 && firstEvent + offset <= 0x7F) kinds.add(static_cast<std::uint8_t>(firstEvent + offset));
        return kinds;
    }

    constexpr X11EventKinds& add(std::uint8_t type) {
        type &= 0x7F;
        bits_[type / 64] |= std::uint64_t{1} << (type % 64);
        return *this;
    }

    constexpr bool contains(std::uint8_t responseType) const {
        const auto type = static_cast<std::uint8_t>(responseType & 0x7F);
        return (bits_[type / 64] >> (type % 64) & 1) != 0;
    }
    bool contains(const xcb_generic_event_t& event) const { return contains(event.response_type); }

    constexpr bool empty() const { return bits_[0] == 0 && bits_[1] == 0; }

    constexpr X11EventKinds& operator|=(const X11EventKinds& other) {
        bits_[0] |= other.bits_[0];
        bits_[1] |= other.bits_[1];
        return *this;
    }
    friend constexpr X11EventKinds operator|(X11EventKinds left, const X11EventKinds& right) { return left |= right; }
    friend constexpr bool operator==(const X11EventKinds&, const X11EventKinds&) = default;

private:
    // 128 response types: the top bit of the response type only marks a sent event.
    std::array<std::uint64_t, 2> bits_{};
};

// The listeners of one connection's events, each called for the kinds it named only, in the order
// they subscribed. An event of a kind nobody follows costs one test. Main thread only.
class X11EventListeners {
public:
    using Listener = std::function<void(const xcb_generic_event_t& event)>;

    Subscription add(X11EventKinds kinds, Listener listener) {
        // Kinds stay followed after their listeners leave: listeners live as long as the stand-ins
        // that add them, so that costs a test now and then, never a call.
        followed_ |= kinds;
        if (kinds == X11EventKinds::all()) return events_.subscribe(std::move(listener));
        return events_.subscribe([kinds, listener = std::move(listener)](const xcb_generic_event_t& event) {
            if (kinds.contains(event)) listener(event);
        });
    }

    // Whether any listener follows the event's kind.
    bool follows(const xcb_generic_event_t& event) const { return followed_.contains(event); }

    void dispatch(const xcb_generic_event_t& event) {
        if (followed_.contains(event)) events_.emit(event);
    }

private:
    X11EventKinds followed_;
    Signal<xcb_generic_event_t> events_;
};

}  // namespace torvane::os
