#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/ShortcutGroupSwitching.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Subscription.hpp"
#include "Foundation/Task.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"

namespace torvane {

// What switching's workspace observers work with; everything must outlive them.
struct SwitchingWorkspaceEventsServices {
    // The workspace notifications of Space changes, activations and terminations.
    os::Workspace& workspace;
    // Where the notifications are handled, on a later turn of the main thread.
    TaskContext context;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    WorkspaceCoordinating& workspaces;
    Logger spaceDiagnosticsLog;
    const ApplicationCatalog& catalog;
    // Reads the running apps again (and prunes what depends on them).
    std::function<void()> refreshRunningApps;
    SwitchWindowFocus& focus;
    ShortcutGroupSwitching& shortcutGroups;
    TemporaryShortcuts& temporaryShortcuts;
};

// What a Space change, an app's activation and an app's termination do to switching: the Layout
// Creator follows the Space and the active app's windows on every Space are read into the Space
// cache; an activation ends a group's pending selection unless the group left that app in front;
// a termination drops the app's temporary shortcuts and its workspace memberships.
//
// Main thread. Each notification is handled on a later turn (holding this object weakly), so
// the sender's own handling ends first.
class SwitchingWorkspaceEvents {
public:
    explicit SwitchingWorkspaceEvents(SwitchingWorkspaceEventsServices services) : services_(std::move(services)) {}
    SwitchingWorkspaceEvents(const SwitchingWorkspaceEvents&) = delete;
    SwitchingWorkspaceEvents& operator=(const SwitchingWorkspaceEvents&) = delete;

    // Installs the Space change, termination and activation observers, each once however often it
    // is called.
    void start();
    // Removes the observers.
    void stop();
    // Whether the Space change, termination and activation observers are installed.
    bool hasWorkspaceObservers() const { return activeSpaceObserver_.has_value(); }
    void handleActiveSpaceChange();
    void handleApplicationActivation(os::ProcessID processIdentifier);
    void handleApplicationTermination(os::ProcessID processIdentifier);

private:
    // Each installs its workspace observer unless it is there already.
    void observeActiveSpaceChanges();
    void observeApplicationTerminations();
    void observeApplicationActivations();
    // Hands the process of each notification that names an app to `handle` on a later turn.
    Subscription observeApplications(os::WorkspaceNotificationName name, void (SwitchingWorkspaceEvents::*handle)(os::ProcessID));
    // Runs `work` with this object on a later turn of the main thread, unless it is gone by then.
    // (`work` is any callable taking this object: posted as it is, in one closure.)
    template <typename Work>
    void later(Work work);

    SwitchingWorkspaceEventsServices services_;
    std::optional<Subscription> activeSpaceObserver_;
    std::optional<Subscription> appTerminationObserver_;
    std::optional<Subscription> appActivationObserver_;
    // Notifications handled later hold this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
