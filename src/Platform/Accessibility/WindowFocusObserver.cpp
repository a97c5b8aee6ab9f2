/*
 * Reports when the focused window of the frontmost app may have changed, and when an app
 * terminates. Accessibility notifications are reported at once, while activations, Space changes,
 * wakes and session changes go through one shared delayed timer. Whichever way a focus report
 * comes, it passes through `emitObservation`, which checks permission and the app's state last.
 * Permission drives the registrations: gaining it registers the running apps, losing it drops them
 * all. `start` subscribes and begins polling where permission can change, and `stop` undoes this
 * and clears the callbacks.
 */
#include "Platform/Accessibility/WindowFocusObserver.hpp"

#include <fmt/format.h>
#include <utility>

#include "Foundation/TaskHandle.hpp"

namespace torvane {
WindowFocusObserver::WindowFocusObserver(os::Workspace& workspace, os::Accessibility& accessibility,
                                         TaskContext context, Logger logger,
                                         std::function<PermissionStatus()> permissionStatus, bool permissionCanChange)
    : workspace_(workspace),
      accessibility_(accessibility),
      context_(context),
      logger_(std::move(logger)),
      permissionStatus_(std::move(permissionStatus)),
      permissionCanChange_(permissionCanChange) {}

// The subscriptions, the timer and the polling task all hold `this`, so they are withdrawn before
// the members go.
WindowFocusObserver::~WindowFocusObserver() { stop(); }

void WindowFocusObserver::start() {
    if (isStarted()) return;
    using Name = os::WorkspaceNotificationName;
    // `handler` is copied into the subscription, because this helper and its arguments are gone by
    // the time a notification arrives.
    const auto observe = [this](Name name, auto handler) {
        workspaceObservers_.push_back(workspace_.observe(
            name, [this, handler](const os::WorkspaceNotification& notification) { (this->*handler)(notification); }));
    };
    observe(Name::didLaunchApplication, &WindowFocusObserver::handleLaunch);
    observe(Name::didActivateApplication, &WindowFocusObserver::handleActivation);
    observe(Name::didTerminateApplication, &WindowFocusObserver::handleTermination);
    for (const auto name : {Name::activeSpaceDidChange, Name::didWake, Name::sessionDidBecomeActive}) {
        workspaceObservers_.push_back(
            workspace_.observe(name, [this](const os::WorkspaceNotification&) { handleReconciliation(); }));
    }
    // If permission is already granted, this registers the running apps and reports the frontmost
    // one before `start` returns, without waiting for a first poll.
    refreshPermission();
    // A callback may have stopped the observer already.
    if (!isStarted() || !permissionCanChange_) return;
    permissionMonitorTask_ = spawn(context_, [alive = std::weak_ptr<int>(alive_), this]() -> Task<void> {
        while (true) {
            try {
                co_await sleepFor(permissionPollingInterval);
            } catch (const CancellationError&) {
                // An interrupted sleep is not an error; the check below ends the loop.
            }
            // The `alive` test comes after the last suspension, so nothing can destroy the
            // observer between it and the use of `this` below.
            if (co_await isCancelled() || alive.expired()) co_return;
            refreshPermission();
        }
    });
}

void WindowFocusObserver::stop() {
    permissionMonitorTask_.cancel();
    permissionMonitorTask_ = {};
    cancelScheduledObservation();
    workspaceObservers_.clear();
    unregisterAllApplications();
    // Reset so that a later `start` sees a granted permission as a change and registers the apps
    // again.
    hasPermission_ = false;
    // Callbacks do not survive a stop: after a restart nothing is reported until they are set
    // again.
    onFocusChanged = nullptr;
    onApplicationTerminated = nullptr;
}

std::vector<os::ProcessID> WindowFocusObserver::registeredProcesses() const {
    std::vector<os::ProcessID> result;
    for (const auto& [pid, observer] : registrationsByPID_) result.push_back(pid);
    return result;
}

// Workspace notifications ---------------------------------------------------------------------------

void WindowFocusObserver::handleLaunch(const os::WorkspaceNotification& notification) {
    if (!notification.application) return;
    // The app is looked up afresh by its process identifier; one that is no longer found is left
    // unregistered.
    if (const auto application = workspace_.runningApplication(notification.application->processIdentifier)) {
        registerApplication(*application);
    }
}

void WindowFocusObserver::handleActivation(const os::WorkspaceNotification& notification) {
    if (!notification.application) return;
    const auto pid = notification.application->processIdentifier;
    // Registering again here retries an app whose registration failed or was skipped before.
    if (const auto application = workspace_.runningApplication(pid)) registerApplication(*application);
    // Scheduled even when the lookup above found nothing, since the timer checks the frontmost app
    // again when it fires.
    scheduleObservation(pid, WindowFocusObservationSource::applicationActivation, activationObservationDelay);
}

void WindowFocusObserver::handleTermination(const os::WorkspaceNotification& notification) {
    if (!notification.application) return;
    const auto pid = notification.application->processIdentifier;
    // Unregistering first means the callback no longer finds the process in `registeredProcesses`.
    // The callback also runs for apps that were never registered.
    unregisterApplication(pid);
    if (const auto callback = onApplicationTerminated) callback(pid);
}

void WindowFocusObserver::handleReconciliation() {
    // With no frontmost app nothing is scheduled, and an observation already pending stays in
    // place.
    if (const auto frontmost = workspace_.frontmostApplication()) {
        scheduleObservation(frontmost->processIdentifier, WindowFocusObservationSource::reconciliation,
                            reconciliationObservationDelay);
    }
}

// Permission ---------------------------------------------------------------------------------------

void WindowFocusObserver::refreshPermission() {
    // Any status other than granted counts as no permission, and only a change between the two
    // does any work, so repeated polls are cheap.
    const bool granted = permissionStatus_() == PermissionStatus::granted;
    if (granted == hasPermission_) return;
    // Set before the calls below, because `registerApplication` and `emitObservation` return early
    // while it is false.
    hasPermission_ = granted;
    if (granted) {
        for (const auto& application : workspace_.runningApplications()) registerApplication(application);
        // Focus changes made without permission went unreported, so the current state is announced
        // at once instead of at the next change.
        if (const auto frontmost = workspace_.frontmostApplication()) {
            emitObservation(*frontmost, WindowFocusObservationSource::reconciliation);
        }
        return;
    }
    // A pending timer would find no permission when it fired, so it is dropped along with the
    // registrations.
    cancelScheduledObservation();
    unregisterAllApplications();
}

// Registrations ------------------------------------------------------------------------------------

void WindowFocusObserver::registerApplication(const os::RunningApplication& application) {
    const auto pid = application.processIdentifier;
    // The lookup makes repeated calls harmless: an app already registered keeps its observer,
    // which is why activation can call this every time.
    if (!hasPermission_ || registrationsByPID_.contains(pid) || !application.isRegularAndRunning()) return;
    auto created = accessibility_.createObserver(
        pid, [this](const os::AXElement& element, std::string_view) { handleAccessibilityNotification(element); });
    // Creation can fail with an error or succeed with a null observer; the second carries no error
    // of its own and is logged as a general failure.
    if (!created || !*created) {
        const auto error = created ? os::AXError::failure : created.error();
        logger_.error("Window focus observer creation failed pid={} error={}", pid, os::rawValue(error));
        return;
    }
    auto observer = std::move(*created);
    const auto element = accessibility_.applicationElement(pid);
    const auto focused = observer->addNotification(element, os::AXNotification::focusedWindowChanged);
    const auto main = observer->addNotification(element, os::AXNotification::mainWindowChanged);
    const bool focusedFailed = focused != os::AXError::success;
    const bool mainFailed = main != os::AXError::success;
    const auto detail = fmt::format("pid={} focused={} main={}", pid, os::rawValue(focused), os::rawValue(main));
    // With neither notification the observer is useless: returning destroys it and leaves the
    // process out of the map, so the next activation tries again.
    if (focusedFailed && mainFailed) {
        logger_.error("Window focus observer registration failed " + detail);
        return;
    }
    // One notification is enough to keep the observer, as both lead to the same handler. The
    // missing one is not retried while this registration stands, because the process is now in the
    // map.
    if (focusedFailed || mainFailed) logger_.debug("Window focus observer registration partial " + detail);
    registrationsByPID_.emplace(pid, std::move(observer));
}

void WindowFocusObserver::unregisterApplication(os::ProcessID pid) {
    // Dropping the observer ends its deliveries; the notifications need no removing one by one.
    const auto found = registrationsByPID_.find(pid);
    if (found == registrationsByPID_.end()) return;
    // Moved out first so that the observer is destroyed on return, when the map no longer holds
    // its entry.
    auto observer = std::move(found->second);
    registrationsByPID_.erase(found);
}

void WindowFocusObserver::unregisterAllApplications() {
    // As with a single app, the observers are destroyed after the map is empty. The explicit clear
    // is needed because a moved-from map has no guaranteed contents.
    auto observers = std::move(registrationsByPID_);
    registrationsByPID_.clear();
}

// Observations -------------------------------------------------------------------------------------

void WindowFocusObserver::cancelScheduledObservation() {
    // The member is emptied before the cancel, so a second call finds no timer and does nothing.
    if (const auto timer = std::exchange(scheduledObservationTimer_, std::nullopt)) context_.clock().cancelTimer(*timer);
}

void WindowFocusObserver::scheduleObservation(os::ProcessID pid, WindowFocusObservationSource source,
                                              Duration delay) {
    // Only the newest scheduled observation can fire, whichever app it is for. A timer rather than
    // a sleeping task: every activation replaces the last one, and a cancelled timer costs nothing
    // where a cancelled sleep ends its task with a thrown error.
    cancelScheduledObservation();
    scheduledObservationTimer_ =
        context_.clock().scheduleAfter(delay, [alive = std::weak_ptr<int>(alive_), this, pid, source] {
            if (alive.expired()) return;
            // Cleared before the report, since the callback may stop the observer or schedule
            // anew, and a timer that has fired must not be cancelled later.
            scheduledObservationTimer_.reset();
            // The app must still be in front after the delay: if app 10 was activated but app 20
            // is frontmost by now, nothing is reported for 10.
            if (const auto frontmost = frontmostApplication(pid)) emitObservation(*frontmost, source);
        });
}

void WindowFocusObserver::emitObservation(const os::RunningApplication& application, WindowFocusObservationSource source) {
    // Checked at the moment of reporting, because permission or the app's state may have changed
    // since the observation was scheduled.
    if (!hasPermission_ || !application.isRegularAndRunning()) return;
    // A copy, so that a callback that stops the observer does not destroy itself while it runs.
    if (const auto callback = onFocusChanged) callback(WindowFocusObservation{application.processIdentifier, source});
}

void WindowFocusObserver::handleAccessibilityNotification(const os::AXElement& element) {
    const auto pid = accessibility_.processIdentifier(element);
    // An element whose process cannot be determined cannot be tied to an app, so its notification
    // is dropped.
    if (!pid) return;
    // Both notifications mean the same here; apps that are not frontmost are ignored.
    if (const auto frontmost = frontmostApplication(*pid)) {
        emitObservation(*frontmost, WindowFocusObservationSource::accessibilityNotification);
    }
}

std::optional<os::RunningApplication> WindowFocusObserver::frontmostApplication(os::ProcessID pid) {
    auto frontmost = workspace_.frontmostApplication();
    if (!frontmost || frontmost->processIdentifier != pid) return std::nullopt;
    return frontmost;
}

}  // namespace torvane
