// The workspace notifications of Space changes, activations and terminations, and what each does
// to switching.

#include "Features/Switching/SwitchingWorkspaceEvents.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace torvane {

void SwitchingWorkspaceEvents::start() {
    observeActiveSpaceChanges();
    observeApplicationTerminations();
    observeApplicationActivations();
}

void SwitchingWorkspaceEvents::stop() {
    activeSpaceObserver_.reset();
    appActivationObserver_.reset();
    appTerminationObserver_.reset();
}

template <typename Work>
void SwitchingWorkspaceEvents::later(Work work) {
    services_.context.executor().post([this, alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (!alive.expired()) work(*this);
    });
}

void SwitchingWorkspaceEvents::observeActiveSpaceChanges() {
    if (activeSpaceObserver_) return;
    activeSpaceObserver_ = services_.workspace.observe(
        os::WorkspaceNotificationName::activeSpaceDidChange,
        [this](const os::WorkspaceNotification&) { later([](SwitchingWorkspaceEvents& self) { self.handleActiveSpaceChange(); }); });
}

void SwitchingWorkspaceEvents::observeApplicationTerminations() {
    if (!appTerminationObserver_) {
        appTerminationObserver_ = observeApplications(os::WorkspaceNotificationName::didTerminateApplication,
                                                      &SwitchingWorkspaceEvents::handleApplicationTermination);
    }
}

void SwitchingWorkspaceEvents::observeApplicationActivations() {
    if (!appActivationObserver_) {
        appActivationObserver_ = observeApplications(os::WorkspaceNotificationName::didActivateApplication,
                                                     &SwitchingWorkspaceEvents::handleApplicationActivation);
    }
}

Subscription SwitchingWorkspaceEvents::observeApplications(os::WorkspaceNotificationName name,
                                                           void (SwitchingWorkspaceEvents::*handle)(os::ProcessID)) {
    return services_.workspace.observe(name, [this, handle](const os::WorkspaceNotification& notification) {
        // A notification that names no app says nothing to act on.
        if (!notification.application) return;
        later([pid = notification.application->processIdentifier, handle](SwitchingWorkspaceEvents& self) { (self.*handle)(pid); });
    });
}

void SwitchingWorkspaceEvents::handleActiveSpaceChange() {
    // The Layout Creator follows the Space even without Accessibility permission.
    services_.workspaces.handleWorkspaceSpaceChange();
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    services_.refreshRunningApps();
    const auto active = services_.catalog.firstActiveRunningApp();
    if (!active) return;
    const RunningAppSnapshot& app = *active;
    // Reading the app's windows on every Space records those on other Spaces in the cache, which
    // then saves once. After a switch to another Space the switch itself has just read them all;
    // when nothing of them changed since, the read would record nothing new.
    const bool describes = services_.spaceDiagnosticsLog.records(LogLevel::info);
    if (!describes && services_.windowProvider.holdsCurrentWindowsOf(app)) return;
    // The line describes the windows as held when a read would read the same: nothing is read
    // only to be logged.
    auto held = describes ? services_.windowProvider.heldCurrentWindowsOf(app) : std::nullopt;
    const auto windows = held ? std::move(*held) : services_.focus.windowsOf(app, true);
    if (!describes) return;
    std::string described;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i > 0) described += " | ";
        described += fmt::format("#{}:{}", i, windows[i].diagnosticDescription());
    }
    services_.spaceDiagnosticsLog.info(fmt::format("SpaceCycleDiagnostics space-change-warm app={} count={} windows={}",
                                                   app.localizedName, windows.size(), described));
}

void SwitchingWorkspaceEvents::handleApplicationActivation(os::ProcessID processIdentifier) {
    services_.shortcutGroups.handleApplicationActivation(processIdentifier);
}

void SwitchingWorkspaceEvents::handleApplicationTermination(os::ProcessID processIdentifier) {
    (void)services_.temporaryShortcuts.removeTemporaryShortcuts(processIdentifier);
    services_.workspaces.handleWorkspaceAppTermination(processIdentifier);
}

}  // namespace torvane
