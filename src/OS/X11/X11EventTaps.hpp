#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "OS/EventMonitors.hpp"
#include "OS/EventTaps.hpp"
#include "OS/X11/X11EventMonitors.hpp"

namespace torvane::os {

// Event taps over the raw events of the X server. X has no filter that lets a client change or
// drop another client's input, so every tap observes: an active tap's result reaches the taps
// after it and the event monitors, never the apps. The one key an active tap does take from the
// apps is the remapped Hyper key (F18), which the keyboard grabs while an active tap exists (see
// `X11Keyboard`). Taps need no permission on X; they are switched off (with the disabled event)
// when the server stops delivering.
class X11EventTaps final : public EventTapService {
public:
    // Told, from the thread that changed them, whether any active tap is now enabled.
    explicit X11EventTaps(std::function<void(bool hasActiveTap)> activeTapsChanged);

    std::optional<EventTapID> createSessionEventTap(EventTapPlacement placement, EventTapOptions options,
                                                    EventMask mask, EventTapCallback callback) override;
    void setEnabled(EventTapID tap, bool enabled) override;
    bool isEnabled(EventTapID tap) const override;
    void invalidate(EventTapID tap) override;

    // Passes the event through the enabled taps in chain order; nothing when an active tap dropped it.
    std::optional<KeyEvent> dispatch(const KeyEvent& event);
    // The server stopped delivering: every enabled tap is told and switched off.
    void disableAll(EventType reason);

private:
    struct Tap {
        std::uint64_t id = 0;
        EventTapOptions options = EventTapOptions::listenOnly;
        EventMask mask = 0;
        std::shared_ptr<EventTapCallback> callback;
        bool enabled = true;
    };
    void notifyActiveTapsLocked(std::unique_lock<std::mutex>& lock);

    std::function<void(bool)> activeTapsChanged_;
    mutable std::mutex mutex_;
    std::uint64_t nextID_ = 1;
    // In chain order.
    std::vector<Tap> taps_;
    bool hadActiveTap_ = false;
};

}  // namespace torvane::os
