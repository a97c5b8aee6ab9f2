#include "Platform/Applications/LaunchModifierWait.hpp"

#include <memory>
#include <optional>

#include "Foundation/WakeUps.hpp"

namespace torvane {
namespace {

// Removes the monitors and the poll timer however the wait ends, even when its task is destroyed
// mid-wait.
class InstalledMonitors {
public:
    InstalledMonitors(os::EventMonitorService& monitors, WakeUps& wakeUps) : monitors_(monitors), wakeUps_(wakeUps) {}
    InstalledMonitors(const InstalledMonitors&) = delete;
    InstalledMonitors& operator=(const InstalledMonitors&) = delete;
    ~InstalledMonitors() {
        if (local) monitors_.removeMonitor(*local);
        if (global) monitors_.removeMonitor(*global);
        wakeUps_.cancelTimer();
    }

    std::optional<os::EventMonitorToken> local;
    std::optional<os::EventMonitorToken> global;

private:
    os::EventMonitorService& monitors_;
    WakeUps& wakeUps_;
};

}  // namespace

Task<void> waitForLaunchModifiersRelease(os::KeyEventService& keyEvents, os::EventMonitorService& eventMonitors,
                                         Logger logger) {
    const auto held = [&keyEvents] {
        return (keyEvents.flagsState(os::EventSourceStateID::combinedSessionState) & launchModifierFlags) != 0;
    };
    if (!held() || co_await isCancelled()) co_return;
    logger.info("Cold launch waiting for shortcut modifiers to release");

    const TaskContext context = co_await currentContext();
    const auto wakeUps = std::make_shared<WakeUps>(context.clock());
    bool released = false;
    {
        InstalledMonitors monitors(eventMonitors, *wakeUps);
        const auto mask = os::eventMaskBit(os::EventType::flagsChanged);
        monitors.local = eventMonitors.addLocalMonitor(mask, [wakeUps](const os::KeyEvent& event) {
            wakeUps->signal();
            return std::optional<os::KeyEvent>(event);
        });
        monitors.global = eventMonitors.addGlobalMonitor(mask, [wakeUps](const os::KeyEvent&) { wakeUps->signal(); });

        // Read again: the keys may have been let go while the monitors were being installed.
        released = !held();
        while (!released) {
            // The next reading on the clock, whether or not a monitor hears anything before it.
            wakeUps->wakeAt(deadlineAfter(context.clock().now(), launchModifierPollInterval));
            try {
                co_await wakeUps->next();
            } catch (const CancellationError&) {
                break;
            }
            released = !held();
        }
        if (released) logger.info("Cold launch shortcut modifiers released");
    }
    wakeUps->stopWaiting();
}

}  // namespace torvane
