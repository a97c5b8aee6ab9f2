#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Features/Switching/WindowHistoryInteraction.hpp"
#include "Foundation/Logger.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/Screens.hpp"
#include "OS/WindowServer.hpp"

namespace torvane {

// Watches the user's input everywhere for the first sign of work in the window that a step back
// or forward through the focus history reached: a click or scroll over that window, or a key
// press anywhere. It calls back once per such event until the callback answers true. One
// monitor lives as long as the coordinator; main thread only.
class WindowHistoryInteractionMonitor {
public:
    // Log lines go to `logger` (the "Switching" category) at level debug.
    WindowHistoryInteractionMonitor(os::EventMonitorService& eventMonitors, os::Screens& screens,
                                    os::WindowServer& windowServer, Logger logger);
    // Removes the system monitors (without the stopped line).
    ~WindowHistoryInteractionMonitor();
    WindowHistoryInteractionMonitor(const WindowHistoryInteractionMonitor&) = delete;
    WindowHistoryInteractionMonitor& operator=(const WindowHistoryInteractionMonitor&) = delete;

    // Ends any watch, then watches for `watch` with a global and a local monitor (each as far as
    // the system installs it). `onInteraction` answers true to end the watch.
    void start(WindowHistoryInteractionWatch watch, std::function<bool()> onInteraction);
    // Harmless when nothing is watched; logs the stopped line only when a watch ended.
    void stop();
    // One event from either monitor.
    void handle(const os::KeyEvent& event);
    // The window under a pointer event (see `windowNumberOfEvent`).
    std::optional<os::WindowID> windowNumber(const os::KeyEvent& event) const;

    bool isWatching() const { return static_cast<bool>(onInteraction_); }
    const WindowHistoryInteractionWatch& watch() const { return watch_; }
    bool hasGlobalMonitor() const { return globalMonitor_.has_value(); }
    bool hasLocalMonitor() const { return localMonitor_.has_value(); }

private:
    void removeMonitors();

    os::EventMonitorService& eventMonitors_;
    os::Screens& screens_;
    os::WindowServer& windowServer_;
    Logger logger_;
    // Handlers hold only this, so a handler that outlives the monitor does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::optional<os::EventMonitorToken> globalMonitor_;
    std::optional<os::EventMonitorToken> localMonitor_;
    std::function<bool()> onInteraction_;
    WindowHistoryInteractionWatch watch_;
    // Counts watches, so a callback that starts or stops a watch itself is not undone after it.
    std::uint64_t generation_ = 0;
};

}  // namespace torvane
