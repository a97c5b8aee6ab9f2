#pragma once

#include "Features/Layout/WorkspaceSwitchingHost.hpp"
#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

// Hands workspaces the few switching operations they use, and nothing more of the coordinator.
class AppSwitchWorkspaceHost final : public WorkspaceSwitchingHost {
public:
    explicit AppSwitchWorkspaceHost(AppSwitchCoordinator& coordinator) : coordinator_(coordinator) {}

    const std::vector<RunningAppSnapshot>& runningApps() const override { return coordinator_.runningApps(); }
    void refreshRunningApps() override { coordinator_.refreshRunningApps(); }
    bool focusWindow(const WindowSnapshot& window, const RunningAppSnapshot& app) override {
        return coordinator_.focusWindow(window, app);
    }
    void setLastActionSummary(std::string summary) override { coordinator_.setLastActionSummary(std::move(summary)); }
    bool isOwnProcess(os::ProcessID processIdentifier) const override { return coordinator_.isOwnProcess(processIdentifier); }
    void syncLayoutCreatorControlHotkeys() override { coordinator_.syncLayoutCreatorControlHotkeys(); }
    LayoutPlacementActionKey layoutPlacementActionKey() const override { return coordinator_.layoutPlacementActionKey(); }

private:
    AppSwitchCoordinator& coordinator_;
};

}  // namespace torvane
