/*
 * Keeps key event monitors in one list and passes each event to the local or the global ones,
 * depending on whether the program's own window has the focus. Adding and removing replace the
 * list under mutex_. A dispatch fetches the current list under the lock but calls the handlers
 * after letting go, so a handler can add or remove monitors itself.
 */
#include "OS/X11/X11EventMonitors.hpp"

#include <algorithm>

namespace torvane::os {

std::optional<EventMonitorToken> X11EventMonitors::add(EventMask mask, GlobalEventMonitorHandler global,
                                                       LocalEventMonitorHandler local) {
    auto monitor = std::make_shared<Monitor>();
    monitor->mask = mask;
    monitor->global = std::move(global);
    monitor->local = std::move(local);
    std::lock_guard lock(mutex_);
    monitor->token = nextToken_++;
    const EventMonitorToken token{monitor->token};
    monitors_.change([&](auto& monitors) { monitors.push_back(std::move(monitor)); });
    return token;
}

std::optional<EventMonitorToken> X11EventMonitors::addGlobalMonitor(EventMask mask, GlobalEventMonitorHandler handler) {
    if (!handler) return std::nullopt;
    return add(mask, std::move(handler), nullptr);
}

std::optional<EventMonitorToken> X11EventMonitors::addLocalMonitor(EventMask mask, LocalEventMonitorHandler handler) {
    if (!handler) return std::nullopt;
    return add(mask, nullptr, std::move(handler));
}

void X11EventMonitors::removeMonitor(EventMonitorToken token) {
    std::lock_guard lock(mutex_);
    const auto found = std::ranges::find(*monitors_, token.value, &Monitor::token);
    if (found == monitors_->end()) return;
    (*found)->removed = true;
    // A copy of the pointer, since found points into the list that is about to be changed.
    const auto removed = *found;
    monitors_.change([&](auto& monitors) { std::erase(monitors, removed); });
}

void X11EventMonitors::dispatch(const KeyEvent& event, bool isOwnWindowFocused) {
    const auto monitors = [&] {
        std::lock_guard lock(mutex_);
        return monitors_.current();
    }();
    // Only the local monitors pass the event on, each what the one before it returned.
    std::optional<KeyEvent> current;
    if (isOwnWindowFocused) current = event;
    // Taken from the original event: a local monitor that returns another type does not change
    // which monitors are asked after it.
    const auto bit = eventMaskBit(event.type);
    for (const auto& monitor : *monitors) {
        if (!(monitor->mask & bit) || monitor->removed) continue;
        // Once a local monitor returns nothing, current is empty and the local monitors after it
        // are skipped.
        if (isOwnWindowFocused && monitor->local && current) {
            current = monitor->local(*current);
        } else if (!isOwnWindowFocused && monitor->global) {
            monitor->global(event);
        }
    }
}

}  // namespace torvane::os
