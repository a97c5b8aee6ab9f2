#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Foundation/ReplacedList.hpp"
#include "OS/EventMonitors.hpp"

namespace torvane::os {

// Application event monitors over the X server's raw events: an event goes to the local monitors
// when the window with the keyboard focus is this program's, else to the global ones. Main thread.
class X11EventMonitors final : public EventMonitorService {
public:
    std::optional<EventMonitorToken> addGlobalMonitor(EventMask mask, GlobalEventMonitorHandler handler) override;
    std::optional<EventMonitorToken> addLocalMonitor(EventMask mask, LocalEventMonitorHandler handler) override;
    void removeMonitor(EventMonitorToken token) override;

    void dispatch(const KeyEvent& event, bool isOwnWindowFocused);

private:
    struct Monitor {
        std::uint64_t token = 0;
        EventMask mask = 0;
        GlobalEventMonitorHandler global;
        LocalEventMonitorHandler local;
        // A handler may remove the monitors after it; they are skipped from then on.
        std::atomic<bool> removed = false;
    };

    std::optional<EventMonitorToken> add(EventMask mask, GlobalEventMonitorHandler global, LocalEventMonitorHandler local);

    std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    // In the order added, replaced when a monitor comes or goes: a dispatch walks the list it
    // started with, without a copy of it.
    ReplacedList<std::shared_ptr<Monitor>> monitors_;
};

}  // namespace torvane::os
