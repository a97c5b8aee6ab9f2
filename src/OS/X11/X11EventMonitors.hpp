#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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
    // In the order added. Replaced, never changed, when a monitor comes or goes: a dispatch holds
    // the list it started with, so every key reaches the monitors without a copy of them.
    using Monitors = std::vector<std::shared_ptr<Monitor>>;

    std::optional<EventMonitorToken> add(EventMask mask, GlobalEventMonitorHandler global, LocalEventMonitorHandler local);

    std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    std::shared_ptr<const Monitors> monitors_ = std::make_shared<const Monitors>();
};

}  // namespace torvane::os
