#include "OS/X11/X11EventMonitors.hpp"

#include <vector>

namespace torvane::os {

std::optional<EventMonitorToken> X11EventMonitors::addGlobalMonitor(EventMask mask, GlobalEventMonitorHandler handler) {
    if (!handler) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto token = nextToken_++;
    monitors_[token] = Monitor{mask, std::make_shared<GlobalEventMonitorHandler>(std::move(handler)), nullptr};
    return EventMonitorToken{token};
}

std::optional<EventMonitorToken> X11EventMonitors::addLocalMonitor(EventMask mask, LocalEventMonitorHandler handler) {
    if (!handler) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto token = nextToken_++;
    monitors_[token] = Monitor{mask, nullptr, std::make_shared<LocalEventMonitorHandler>(std::move(handler))};
    return EventMonitorToken{token};
}

void X11EventMonitors::removeMonitor(EventMonitorToken token) {
    std::lock_guard lock(mutex_);
    monitors_.erase(token.value);
}

void X11EventMonitors::dispatch(const KeyEvent& event, bool isOwnWindowFocused) {
    std::vector<std::pair<std::uint64_t, Monitor>> monitors;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [token, monitor] : monitors_) {
            if (monitor.mask & eventMaskBit(event.type)) monitors.emplace_back(token, monitor);
        }
    }
    std::optional<KeyEvent> current = event;
    for (const auto& [token, monitor] : monitors) {
        {
            std::lock_guard lock(mutex_);
            if (!monitors_.contains(token)) continue;
        }
        if (isOwnWindowFocused && monitor.local && current) {
            current = (*monitor.local)(*current);
        } else if (!isOwnWindowFocused && monitor.global) {
            (*monitor.global)(event);
        }
    }
}

}  // namespace torvane::os
