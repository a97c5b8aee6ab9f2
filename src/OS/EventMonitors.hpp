#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

#include "OS/KeyEvents.hpp"

namespace torvane::os {

struct EventMonitorToken {
    std::uint64_t value = 0;
    auto operator<=>(const EventMonitorToken&) const = default;
};

// Sees events of the mask that go to other apps; it cannot change them. Keyboard events reach it
// only while the program holds both Input Monitoring and accessibility trust.
using GlobalEventMonitorHandler = std::function<void(const KeyEvent& event)>;
// Sees events of the mask that go to this program; the result replaces the event, nothing
// consumes it.
using LocalEventMonitorHandler = std::function<std::optional<KeyEvent>(const KeyEvent& event)>;

// Application-level event monitors. Handlers run on the main thread, after the event taps and
// hot keys have had the event. Installing and removing happen on the main thread.
class EventMonitorService {
public:
    virtual ~EventMonitorService() = default;

    // Nothing when the monitor cannot be installed.
    virtual std::optional<EventMonitorToken> addGlobalMonitor(
        EventMask mask, GlobalEventMonitorHandler handler) = 0;
    virtual std::optional<EventMonitorToken> addLocalMonitor(EventMask mask,
                                                             LocalEventMonitorHandler handler) = 0;
    // Unknown tokens are ignored.
    virtual void removeMonitor(EventMonitorToken token) = 0;
};

}  // namespace torvane::os
