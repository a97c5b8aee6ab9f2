#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Foundation/ReplacedList.hpp"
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
        EventTapCallback callback;
        // Read by a dispatch without the lock: a callback may switch off or invalidate the taps
        // after it, from any thread, and they are skipped from then on.
        std::atomic<bool> enabled = true;
        std::atomic<bool> invalidated = false;
    };

    std::shared_ptr<Tap> findLocked(EventTapID tap) const;
    void notifyActiveTapsLocked(std::unique_lock<std::mutex>& lock);

    std::function<void(bool)> activeTapsChanged_;
    mutable std::mutex mutex_;
    std::uint64_t nextID_ = 1;
    // In chain order, replaced when a tap comes or goes: a dispatch walks the chain it started
    // with, without a copy of it or a lock per tap.
    ReplacedList<std::shared_ptr<Tap>> taps_;
    bool hadActiveTap_ = false;
};

}  // namespace torvane::os
