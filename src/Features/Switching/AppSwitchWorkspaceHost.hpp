/*
 * Forwards workspace calls to the switching coordinator or one of its collaborators, holding only
 * a reference. A workspace can focus in one step with focusWindow, or in stages:
 * beginExplicitFocus, then requestWindowFocus, then completeWindowFocus or
 * reportWindowFocusFailure. The stages leave room to wait in between, with the sequence number
 * showing whether a newer focus has begun.
 */
#pragma once

#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

// Hands workspaces the few switching operations they use, and nothing more of the coordinator.
class AppSwitchWorkspaceHost final : public WorkspaceSwitchingHost {
public:
    explicit AppSwitchWorkspaceHost(AppSwitchCoordinator& coordinator) : coordinator_(coordinator) {}

    // Handed on by reference: copy the list first if the old one is still needed after
    // refreshRunningApps.
    const std::vector<RunningAppSnapshot>& runningApps() const override { return coordinator_.runningApps(); }
    void refreshRunningApps() override { coordinator_.refreshRunningApps(); }
    bool focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app) override {
        return flows().focus.focusWindow(window, app);
    }
    void setLastActionSummary(std::string summary) override { coordinator_.setLastActionSummary(std::move(summary)); }
    bool isOwnProcess(os::ProcessID processIdentifier) const override {
        return flows().temporaryShortcuts.isOwnProcess(processIdentifier);
    }
    void syncLayoutCreatorControlHotkeys() override { flows().registration.syncLayoutCreatorControlHotkeys(); }
    LayoutPlacementActionKey layoutPlacementActionKey() const override { return coordinator_.layoutPlacementActionKey(); }
    void beginExplicitFocus() override { coordinator_.beginExplicitFocus(); }
    std::uint64_t explicitFocusSequence() const override { return coordinator_.explicitFocusSequence(); }
    bool hasWorkspaceFocusTask() const override { return coordinator_.workspaceFocusTask().isValid(); }
    // Store the task after beginExplicitFocus, not before: that call cancels and clears whatever
    // task is stored.
    void setWorkspaceFocusTask(TaskHandle<void> task) override { coordinator_.setWorkspaceFocusTask(std::move(task)); }
    // Read it once per focus and pass the same value to the request and to a failure report, so
    // the report names the mode that was tried.
    WindowFocusMode windowFocusMode() const override { return flows().focus.windowFocusActivationMode(); }
    // Only asks for the focus; the follow-up is left to the caller, who must pick the matching one
    // of the two methods below.
    bool requestWindowFocus(const WindowSnapshot& window, const RunningAppSnapshot& app, WindowFocusMode mode) override {
        return flows().focus.focusThroughProvider(window, app, mode);
    }
    std::optional<RunningAppSnapshot> activeApplication() override { return flows().focus.activeApplication(); }
    void completeWindowFocus(const SelectedWindow& window, bool flashWanted) override {
        flows().focus.completeWindowFocus(window, flashWanted);
    }
    void reportWindowFocusFailure(const SelectedWindow& window, WindowFocusMode mode) override {
        flows().focus.reportWindowFocusFailure(window, mode);
    }

private:
    const AppSwitchCoordinatorCollaborators& flows() const { return coordinator_.collaborators(); }

    AppSwitchCoordinator& coordinator_;
};

}  // namespace torvane
