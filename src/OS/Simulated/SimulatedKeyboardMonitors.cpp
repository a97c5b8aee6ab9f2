/*
 * Holds global and local event monitors in one list and runs their handlers for an event. A
 * monitor has either a global or a local handler, and which pointer is set tells the two kinds
 * apart. The run methods copy the matching monitors under the mutex, then call the handlers
 * without it, so a handler may itself add or remove monitors. Because that copy can go stale, each
 * monitor's token is looked up again just before its handler is called.
 */
#include "OS/Simulated/SimulatedKeyboardMonitors.hpp"

#include <algorithm>

namespace torvane::os {

std::optional<EventMonitorToken> SimulatedKeyboardMonitors::addGlobalMonitor(
    EventMask mask, GlobalEventMonitorHandler handler) {
    // An empty handler is turned away before a token is used up.
    if (!handler) return std::nullopt;
    std::lock_guard lock(mutex_);
    const EventMonitorToken token{nextToken_++};
    // The handler is shared, so one that removes its own monitor goes on running from the copy
    // that matching() returned.
    monitors_.push_back(
        {token, mask, std::make_shared<const GlobalEventMonitorHandler>(std::move(handler)), {}});
    return token;
}

std::optional<EventMonitorToken> SimulatedKeyboardMonitors::addLocalMonitor(
    EventMask mask, LocalEventMonitorHandler handler) {
    if (!handler) return std::nullopt;
    std::lock_guard lock(mutex_);
    const EventMonitorToken token{nextToken_++};
    monitors_.push_back(
        {token, mask, {}, std::make_shared<const LocalEventMonitorHandler>(std::move(handler))});
    return token;
}

void SimulatedKeyboardMonitors::removeMonitor(EventMonitorToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(monitors_, [&](const Monitor& monitor) { return monitor.token == token; });
}

std::optional<KeyEvent> SimulatedKeyboardMonitors::runLocalMonitors(KeyEvent event) {
    // The monitors are picked once, by the type of the incoming event. If a handler returns an
    // event of another type, the rest of this list still receives it.
    for (const auto& monitor : matching(event, true)) {
        if (!isInstalled(monitor.token)) continue;
        auto result = (*monitor.local)(event);
        if (!result) return std::nullopt;
        event = *result;
    }
    return event;
}

void SimulatedKeyboardMonitors::runGlobalMonitors(const KeyEvent& event) {
    // Events outside keyboardEventMask reach global monitors without either permission check.
    if ((keyboardEventMask & eventMaskBit(event.type)) != 0 && !mayListenToKeyboard()) return;
    for (const auto& monitor : matching(event, false)) {
        if (isInstalled(monitor.token)) (*monitor.global)(event);
    }
}

void SimulatedKeyboardMonitors::setPermissionChecks(std::function<bool()> isInputMonitoringGranted,
                                                    std::function<bool()> isAccessibilityTrusted) {
    std::lock_guard lock(mutex_);
    isInputMonitoringGranted_ = std::move(isInputMonitoringGranted);
    isAccessibilityTrusted_ = std::move(isAccessibilityTrusted);
}

bool SimulatedKeyboardMonitors::mayListenToKeyboard() const {
    std::function<bool()> inputMonitoring;
    std::function<bool()> trust;
    {
        // The checks are copied under the lock and called after it is released, as they are
        // outside code that might call back into this object. Trust is not asked about once input
        // monitoring has said no.
        std::lock_guard lock(mutex_);
        inputMonitoring = isInputMonitoringGranted_;
        trust = isAccessibilityTrusted_;
    }
    return (!inputMonitoring || inputMonitoring()) && (!trust || trust());
}

std::size_t SimulatedKeyboardMonitors::globalMonitorCount() const {
    std::lock_guard lock(mutex_);
    return std::ranges::count_if(monitors_,
                                 [](const Monitor& monitor) { return monitor.global != nullptr; });
}

std::size_t SimulatedKeyboardMonitors::localMonitorCount() const {
    std::lock_guard lock(mutex_);
    return std::ranges::count_if(monitors_,
                                 [](const Monitor& monitor) { return monitor.local != nullptr; });
}

std::vector<SimulatedKeyboardMonitors::Monitor> SimulatedKeyboardMonitors::matching(
    const KeyEvent& event, bool local) const {
    std::lock_guard lock(mutex_);
    std::vector<Monitor> result;
    for (const auto& monitor : monitors_) {
        const bool isLocal = monitor.local != nullptr;
        if (isLocal == local && (monitor.mask & eventMaskBit(event.type)) != 0) {
            result.push_back(monitor);
        }
    }
    return result;
}

bool SimulatedKeyboardMonitors::isInstalled(EventMonitorToken token) const {
    std::lock_guard lock(mutex_);
    return std::ranges::any_of(monitors_,
                               [&](const Monitor& monitor) { return monitor.token == token; });
}

}  // namespace torvane::os
