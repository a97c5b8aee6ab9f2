// Start and stop: the workspace observers, the hot-key engine's and the focus observer's
// callbacks, and what a Space change, an activation and a termination do.

#include <fmt/format.h>

#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

void AppSwitchCoordinator::start() {
    refreshRunningApps();
    observeActiveSpaceChanges();
    observeApplicationTerminations();
    observeApplicationActivations();
    registerHotkeys();
    installHotkeyEngineCallbacks();
    installWindowFocusObserverCallbacks();
    services_.windowFocusObserver.start();
}

void AppSwitchCoordinator::stop() {
    pendingShortcutGroupSelection_.reset();
    // Focus work already in flight no longer applies.
    beginExplicitFocus();
    stopWindowHistoryNavigation();
    services_.windowFocusObserver.stop();
    // Not waited for: nothing runs after stop that could race it.
    (void)cancelQuickLayoutWindowPlacement();
    services_.quickLayout.endQuickLayoutDiagnosticState();
    activeSpaceObserver_.reset();
    appActivationObserver_.reset();
    appTerminationObserver_.reset();
}

void AppSwitchCoordinator::refreshInstalledApplications(bool force) { applicationCatalog_.refreshInstalledApplications(force); }

void AppSwitchCoordinator::later(std::function<void(AppSwitchCoordinator&)> work) {
    services_.context.executor().post([this, alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
        if (!alive.expired()) work(*this);
    });
}

void AppSwitchCoordinator::observeActiveSpaceChanges() {
    if (activeSpaceObserver_) return;
    activeSpaceObserver_ = services_.workspace.observe(
        os::WorkspaceNotificationName::activeSpaceDidChange,
        [this](const os::WorkspaceNotification&) { later([](AppSwitchCoordinator& self) { self.handleActiveSpaceChange(); }); });
}

void AppSwitchCoordinator::observeApplicationTerminations() {
    if (!appTerminationObserver_) {
        appTerminationObserver_ = observeApplications(os::WorkspaceNotificationName::didTerminateApplication,
                                                      &AppSwitchCoordinator::handleApplicationTermination);
    }
}

void AppSwitchCoordinator::observeApplicationActivations() {
    if (!appActivationObserver_) {
        appActivationObserver_ = observeApplications(os::WorkspaceNotificationName::didActivateApplication,
                                                     &AppSwitchCoordinator::handleApplicationActivation);
    }
}

Subscription AppSwitchCoordinator::observeApplications(os::WorkspaceNotificationName name,
                                                       void (AppSwitchCoordinator::*handle)(os::ProcessID)) {
    return services_.workspace.observe(name, [this, handle](const os::WorkspaceNotification& notification) {
        // A notification that names no app says nothing to act on.
        if (!notification.application) return;
        later([pid = notification.application->processIdentifier, handle](AppSwitchCoordinator& self) { (self.*handle)(pid); });
    });
}

void AppSwitchCoordinator::installHotkeyEngineCallbacks() {
    auto& engine = services_.hotkeyEngine;
    const std::weak_ptr<int> alive = alive_;
    // A press and a hold's release are handled on a later turn, so the engine's own handling of
    // the key ends first; the other callbacks act at once.
    engine.onEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) (void)spawn(services_.context, handleHotkeyEvent(owner));
    };
    engine.onModifierOnlyHoldStartEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHoldStart(owner);
    };
    engine.onModifierOnlyHoldEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHold(owner);
    };
    engine.onModifierOnlyHoldReleaseEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (alive.expired()) return;
        later([owner](AppSwitchCoordinator& self) { self.services_.quickLayout.handleQuickLayoutHoldRelease(owner); });
    };
    engine.onModifierOnlyHoldCancelEvent = [this, alive](const ShortcutRegistrationOwner& owner) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutHoldCancel(owner);
    };
    engine.onQuickLayoutControl = [this, alive](const QuickLayoutControl& control) {
        if (!alive.expired()) services_.quickLayout.handleQuickLayoutControl(control);
    };
    engine.onLayoutCreatorControl = [this, alive](const LayoutCreatorControl& control) {
        if (!alive.expired()) services_.workspaces.handleLayoutCreatorControl(control);
    };
}

void AppSwitchCoordinator::installWindowFocusObserverCallbacks() {
    auto& observer = services_.windowFocusObserver;
    const std::weak_ptr<int> alive = alive_;
    observer.onFocusChanged = [this, alive](const WindowFocusObservation& observation) {
        if (alive.expired()) return;
        recordFocusedWindowObservation(observation);
        services_.workspaces.scheduleLayoutCreatorFocusedPreviewRefresh();
    };
    observer.onApplicationTerminated = [this, alive](os::ProcessID processIdentifier) {
        if (!alive.expired()) handleObservedAppTermination(processIdentifier);
    };
}

void AppSwitchCoordinator::handleActiveSpaceChange() {
    // The Layout Creator follows the Space even without Accessibility permission.
    services_.workspaces.handleWorkspaceSpaceChange();
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    refreshRunningApps();
    const auto& running = applicationCatalog_.runningApps();
    const auto active = std::ranges::find_if(running, [](const RunningAppSnapshot& app) { return app.isActive; });
    if (active == running.end()) return;
    const RunningAppSnapshot app = *active;
    // Reading the app's windows on every Space records those on other Spaces in the cache, which
    // then saves once. After a switch to another Space the switch itself has just read them all;
    // when nothing of them changed since, the read would record nothing new.
    const bool describes = services_.spaceDiagnosticsLog.records(LogLevel::info);
    if (!describes && services_.windowProvider.holdsCurrentWindowsOf(app)) return;
    const auto windows = windowsOf(app, true);
    if (!describes) return;
    std::string described;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i > 0) described += " | ";
        described += fmt::format("#{}:{}", i, windows[i].diagnosticDescription());
    }
    services_.spaceDiagnosticsLog.info(fmt::format("SpaceCycleDiagnostics space-change-warm app={} count={} windows={}",
                                                   app.localizedName, windows.size(), described));
}

void AppSwitchCoordinator::handleApplicationActivation(os::ProcessID processIdentifier) {
    // A group's pending selection holds only while the app it left in front stays there.
    const auto& pending = pendingShortcutGroupSelection_;
    if (pending && pending->focusedAppPID == processIdentifier) return;
    pendingShortcutGroupSelection_.reset();
}

void AppSwitchCoordinator::handleApplicationTermination(os::ProcessID processIdentifier) {
    (void)removeTemporaryShortcuts(processIdentifier);
    services_.workspaces.handleWorkspaceAppTermination(processIdentifier);
}

}  // namespace torvane
