#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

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
        EventMask mask = 0;
        std::shared_ptr<GlobalEventMonitorHandler> global;
        std::shared_ptr<LocalEventMonitorHandler> local;
    };
    std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    std::map<std::uint64_t, Monitor> monitors_;
};

}  // namespace torvane::os
