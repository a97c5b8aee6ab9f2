#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Logger.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/PermissionStatus.hpp"
#include "Platform/Accessibility/WindowFocusObservation.hpp"

namespace torvane {

// Tells the switching coordinator which app has just had its focused or main window change,
// whichever way the focus changed, so that it can record the newly focused window. It listens to
// each regular app's accessibility notifications ("AXFocusedWindowChanged", "AXMainWindowChanged")
// and to the workspace (launch, activation, termination, Space change, wake, session), reports
// only about the frontmost app and only while the accessibility permission is granted, which it
// polls every 2 s where it can change. An activation is checked 75 ms later and a Space change, wake or session change
// 350 ms later; only the newest scheduled check can fire.
//
// Main thread. Destroying it stops it.
class WindowFocusObserver {
public:
    static constexpr Duration permissionPollingInterval = std::chrono::seconds(2);
    static constexpr Duration activationObservationDelay = std::chrono::milliseconds(75);
    static constexpr Duration reconciliationObservationDelay = std::chrono::milliseconds(350);

    // `logger` is the "Switching" logger. The stand-ins and the task context must outlive the
    // observer. Where the permission cannot change (`permissionCanChange` false, as on X11) it is
    // read once and not polled, so an idle program does not wake for it.
    WindowFocusObserver(os::Workspace& workspace, os::Accessibility& accessibility, TaskContext context, Logger logger,
                        std::function<PermissionStatus()> permissionStatus, bool permissionCanChange = true);
    ~WindowFocusObserver();
    WindowFocusObserver(const WindowFocusObserver&) = delete;
    WindowFocusObserver& operator=(const WindowFocusObserver&) = delete;

    // Set before `start`; `stop` clears both.
    std::function<void(const WindowFocusObservation&)> onFocusChanged;
    std::function<void(os::ProcessID)> onApplicationTerminated;

    // Observes the workspace, reads the permission once and starts polling it. Does nothing when
    // already started.
    void start();
    // Cancels the polling and any scheduled check, removes every observer, forgets the permission
    // and clears the callbacks. A later `start` works again once the callbacks are set again.
    void stop();

    bool isStarted() const { return !workspaceObservers_.empty(); }
    // The permission as last seen.
    bool hasPermission() const { return hasPermission_; }
    // The apps with an accessibility observer, in pid order.
    std::vector<os::ProcessID> registeredProcesses() const;
    bool hasScheduledObservation() const { return scheduledObservationTimer_.has_value(); }

private:
    void handleLaunch(const os::WorkspaceNotification& notification);
    void handleActivation(const os::WorkspaceNotification& notification);
    void handleTermination(const os::WorkspaceNotification& notification);
    void handleReconciliation();

    void refreshPermission();
    void registerApplication(const os::RunningApplication& application);
    void unregisterApplication(os::ProcessID pid);
    void unregisterAllApplications();
    void scheduleObservation(os::ProcessID pid, WindowFocusObservationSource source, Duration delay);
    // Reports the app as its record was just read (the frontmost app's record is the one the
    // workspace gives for its process), so a report reads the app only once.
    void emitObservation(const os::RunningApplication& application, WindowFocusObservationSource source);
    void handleAccessibilityNotification(const os::AXElement& element);
    // The frontmost app's record when it is the process's; none otherwise.
    std::optional<os::RunningApplication> frontmostApplication(os::ProcessID pid);
    void cancelScheduledObservation();

    os::Workspace& workspace_;
    os::Accessibility& accessibility_;
    TaskContext context_;
    Logger logger_;
    std::function<PermissionStatus()> permissionStatus_;
    bool permissionCanChange_ = true;

    std::map<os::ProcessID, std::unique_ptr<os::AXObserver>> registrationsByPID_;
    std::vector<Subscription> workspaceObservers_;
    TaskHandle<void> permissionMonitorTask_;
    std::optional<TimerId> scheduledObservationTimer_;
    bool hasPermission_ = false;
    // Tasks and timers hold the observer only through this, so that one outliving it does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
