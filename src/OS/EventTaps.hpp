#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

#include "OS/KeyEvents.hpp"

namespace torvane::os {

// Where a new tap joins the session's chain of taps: before every tap (head) or after every tap
// (tail). Events pass the taps in chain order.
enum class EventTapPlacement { headInsert, tailAppend };

// An active tap may pass, change or drop each event; a listen-only tap only observes.
enum class EventTapOptions { active, listenOnly };

struct EventTapID {
    std::uint64_t value = 0;
    auto operator<=>(const EventTapID&) const = default;
};

// Called on the main thread for every event of the tap's mask while the tap is enabled. The
// result replaces the event for the taps after this one and for the apps; nothing drops it.
// A listen-only tap's result is ignored.
//
// When the system switches the tap off (its callback took too long, or user input such as a
// secure text field disabled it) the callback receives one event of type
// `tapDisabledByTimeout` or `tapDisabledByUserInput`, whatever its mask; the tap stays off
// until it is enabled again, and the result is ignored.
using EventTapCallback = std::function<std::optional<KeyEvent>(const KeyEvent& event)>;

// Session-level event taps. Every operation may be called from any thread, also from inside a
// tap callback.
class EventTapService {
public:
    virtual ~EventTapService() = default;

    // A new tap, enabled and delivering on the main thread. Nothing when the system refuses it:
    // every tap needs the Input Monitoring permission, an active tap accessibility trust as well.
    // An active tap whose trust is withdrawn later receives nothing until trust returns.
    virtual std::optional<EventTapID> createSessionEventTap(EventTapPlacement placement,
                                                            EventTapOptions options, EventMask mask,
                                                            EventTapCallback callback) = 0;
    // Unknown or invalidated taps are ignored.
    virtual void setEnabled(EventTapID tap, bool enabled) = 0;
    virtual bool isEnabled(EventTapID tap) const = 0;
    // Removes the tap for good; events already on their way no longer reach it.
    virtual void invalidate(EventTapID tap) = 0;
};

}  // namespace torvane::os
