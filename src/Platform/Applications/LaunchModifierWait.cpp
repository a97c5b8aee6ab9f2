#include "Platform/Applications/LaunchModifierWait.hpp"

#include <memory>
#include <optional>

#include "Foundation/Completion.hpp"

namespace torvane {
namespace {

// Wake-ups from the event monitors to the waiting task. Only the newest unread wake-up is kept:
// the waiter reads the flags afresh anyway.
struct WakeUps {
    bool pending = false;
    std::optional<Completion<bool>> waiter;

    void signal() {
        if (auto next = std::exchange(waiter, std::nullopt)) {
            (*next)(true);
            return;
        }
        pending = true;
    }
};

// Removes the monitors and the poll timer however the wait ends, even when its task is destroyed
// mid-wait.
class InstalledMonitors {
public:
    InstalledMonitors(os::EventMonitorService& monitors, Clock& clock) : monitors_(monitors), clock_(clock) {}
    InstalledMonitors(const InstalledMonitors&) = delete;
    InstalledMonitors& operator=(const InstalledMonitors&) = delete;
    ~InstalledMonitors() {
        if (local) monitors_.removeMonitor(*local);
        if (global) monitors_.removeMonitor(*global);
        stopPolling();
    }

    // The next reading on the clock, whether or not a monitor hears anything before it.
    void pollAfter(Duration interval, const std::shared_ptr<WakeUps>& wakeUps) {
        stopPolling();
        poll_ = clock_.scheduleAfter(interval, [wakeUps] { wakeUps->signal(); });
    }
    void stopPolling() {
        if (poll_) clock_.cancelTimer(*std::exchange(poll_, std::nullopt));
    }

    std::optional<os::EventMonitorToken> local;
    std::optional<os::EventMonitorToken> global;

private:
    os::EventMonitorService& monitors_;
    Clock& clock_;
    std::optional<TimerId> poll_;
};

}  // namespace

Task<void> waitForLaunchModifiersRelease(os::KeyEventService& keyEvents, os::EventMonitorService& eventMonitors,
                                         Logger logger) {
    const auto held = [&keyEvents] {
        return (keyEvents.flagsState(os::EventSourceStateID::combinedSessionState) & launchModifierFlags) != 0;
    };
    if (!held() || co_await isCancelled()) co_return;
    logger.info("Cold launch waiting for shortcut modifiers to release");

    const auto wakeUps = std::make_shared<WakeUps>();
    const TaskContext context = co_await currentContext();
    bool released = false;
    {
        InstalledMonitors monitors(eventMonitors, context.clock());
        const auto mask = os::eventMaskBit(os::EventType::flagsChanged);
        monitors.local = eventMonitors.addLocalMonitor(mask, [wakeUps](const os::KeyEvent& event) {
            wakeUps->signal();
            return std::optional<os::KeyEvent>(event);
        });
        monitors.global = eventMonitors.addGlobalMonitor(mask, [wakeUps](const os::KeyEvent&) { wakeUps->signal(); });

        // Read again: the keys may have been let go while the monitors were being installed.
        released = !held();
        while (!released) {
            monitors.pollAfter(launchModifierPollInterval, wakeUps);
            // Named: g++ 12 destroys a lambda written inside a co_await expression twice.
            auto nextWakeUp = [&wakeUps](Completion<bool> done) {
                if (std::exchange(wakeUps->pending, false)) {
                    done(true);
                } else {
                    wakeUps->waiter = std::move(done);
                }
            };
            try {
                co_await withCompletion<bool>(std::move(nextWakeUp));
            } catch (const CancellationError&) {
                break;
            }
            released = !held();
        }
        if (released) logger.info("Cold launch shortcut modifiers released");
    }
    wakeUps->waiter.reset();
}

}  // namespace torvane
