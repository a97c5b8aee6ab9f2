#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "OS/EventMonitors.hpp"

namespace torvane::os {

// The simulated application event monitors, called by the simulated keyboard for events that
// reach an app: local monitors when the app is this program, global monitors otherwise.
class SimulatedKeyboardMonitors final : public EventMonitorService {
public:
    std::optional<EventMonitorToken> addGlobalMonitor(EventMask mask,
                                                      GlobalEventMonitorHandler handler) override;
    std::optional<EventMonitorToken> addLocalMonitor(EventMask mask,
                                                     LocalEventMonitorHandler handler) override;
    void removeMonitor(EventMonitorToken token) override;

    // Main thread. Local monitors run in the order they were added, each seeing the previous
    // one's result; nothing when one of them consumed the event.
    std::optional<KeyEvent> runLocalMonitors(KeyEvent event);
    void runGlobalMonitors(const KeyEvent& event);

    // Wiring by the keyboard: what global monitors need to see keyboard events. Without it
    // both count as granted.
    void setPermissionChecks(std::function<bool()> isInputMonitoringGranted,
                             std::function<bool()> isAccessibilityTrusted);

    // Test kit.
    std::size_t globalMonitorCount() const;
    std::size_t localMonitorCount() const;

private:
    struct Monitor {
        EventMonitorToken token;
        EventMask mask = 0;
        std::shared_ptr<const GlobalEventMonitorHandler> global;
        std::shared_ptr<const LocalEventMonitorHandler> local;
    };

    std::vector<Monitor> matching(const KeyEvent& event, bool local) const;
    bool isInstalled(EventMonitorToken token) const;
    bool mayListenToKeyboard() const;

    mutable std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    std::vector<Monitor> monitors_;
    std::function<bool()> isInputMonitoringGranted_;
    std::function<bool()> isAccessibilityTrusted_;
};

}  // namespace torvane::os
