/*
 * Feeds input events to the judge and tells one callback about those that qualify. Starting a
 * watch installs a global and a local monitor, both of which lead to the same handler, and the
 * watch lasts until the callback answers true or it is stopped. A stored callback is what marks a
 * watch as running.
 */
#include "Features/Switching/WindowHistoryInteractionMonitor.hpp"

namespace torvane {

// The three services are kept by reference and must outlive this object, whose destructor still
// uses the event monitors.
WindowHistoryInteractionMonitor::WindowHistoryInteractionMonitor(os::EventMonitorService& eventMonitors,
                                                                 os::Screens& screens,
                                                                 os::WindowServer& windowServer, Logger logger)
    : eventMonitors_(eventMonitors), screens_(screens), windowServer_(windowServer), logger_(std::move(logger)) {}

WindowHistoryInteractionMonitor::~WindowHistoryInteractionMonitor() { removeMonitors(); }

void WindowHistoryInteractionMonitor::start(WindowHistoryInteractionWatch watch,
                                            std::function<bool()> onInteraction) {
    // Without this, the new tokens would overwrite the old ones and the earlier monitors could no
    // longer be removed.
    stop();
    ++generation_;
    watch_ = watch;
    onInteraction_ = std::move(onInteraction);

    const std::weak_ptr<int> alive = alive_;
    globalMonitor_ = eventMonitors_.addGlobalMonitor(windowHistoryInteractionEventMask,
                                                     [this, alive](const os::KeyEvent& event) {
                                                         if (!alive.expired()) handle(event);
                                                     });
    localMonitor_ = eventMonitors_.addLocalMonitor(windowHistoryInteractionEventMask,
                                                   [this, alive](const os::KeyEvent& event) {
                                                       if (!alive.expired()) handle(event);
                                                       // The event is handed back unchanged whatever the
                                                       // verdict was.
                                                       return std::optional<os::KeyEvent>(event);
                                                   });
    logger_.debug("Window history interaction monitoring started");
}

void WindowHistoryInteractionMonitor::stop() {
    const bool wasWatching = static_cast<bool>(onInteraction_);
    onInteraction_ = nullptr;
    ++generation_;
    removeMonitors();
    if (wasWatching) logger_.debug("Window history interaction monitoring stopped");
}

void WindowHistoryInteractionMonitor::handle(const os::KeyEvent& event) {
    if (!onInteraction_) return;
    const auto verdict = judgeWindowHistoryInteraction(
        event, watch_, [this](const os::KeyEvent& pointerEvent) { return windowNumber(pointerEvent); });
    if (verdict != WindowHistoryInteractionVerdict::qualifies) return;

    // The callback may stop or restart the watch itself, which replaces the stored callback:
    // call a copy, and end only the watch it was called for.
    const auto callback = onInteraction_;
    // A restart inside the callback raises the counter twice, in stop and in start: a watch begun
    // at 2 finds 4 afterwards, so the new watch is left running.
    const auto generation = generation_;
    if (callback() && generation == generation_) stop();
}

std::optional<os::WindowID> WindowHistoryInteractionMonitor::windowNumber(const os::KeyEvent& event) const {
    if (event.windowNumber >= 1) return event.windowNumber;
    const auto screens = screens_.screens();
    // The first screen serves as the primary one; without screens, an event lacking its own number
    // finds no window.
    const std::optional<Rect> primary = screens.empty() ? std::nullopt : std::optional<Rect>(screens.front().frame);
    return windowNumberOfEvent(event, primary,
                               [this](Point screenPoint) { return windowServer_.windowNumberAt(screenPoint); });
}

void WindowHistoryInteractionMonitor::removeMonitors() {
    // The token is cleared before the removal call, so stopping and then destroying does not
    // remove it twice.
    if (globalMonitor_) eventMonitors_.removeMonitor(*std::exchange(globalMonitor_, std::nullopt));
    if (localMonitor_) eventMonitors_.removeMonitor(*std::exchange(localMonitor_, std::nullopt));
}

}  // namespace torvane
