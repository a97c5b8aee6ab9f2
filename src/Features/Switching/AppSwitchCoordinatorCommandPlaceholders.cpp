// Commands whose paths are not built yet answer that nothing could be done.
#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

Task<DestinationSwitchResult> AppSwitchCoordinator::switchToDestination(DestinationBinding) {
    co_return DestinationSwitchResult::unavailable();
}

Task<DirectWindowCommandResult> AppSwitchCoordinator::performWindowPlacementCommand(DirectWindowCommand,
                                                                                    std::optional<AppSwitchRequest>) {
    co_return DirectWindowCommandResult::failed;
}

Task<AppSwitchResult> AppSwitchCoordinator::performWindowCycleCommand(std::optional<AppSwitchRequest>) {
    co_return AppSwitchResult::noSelectableWindows();
}

WorkspaceCycleResult AppSwitchCoordinator::performWorkspaceCommand(std::optional<AppSwitchRequest>) {
    return WorkspaceCycleResult::workspacesDisabled;
}

Task<WindowHistoryNavigationResult> AppSwitchCoordinator::handleWindowHistoryCommand(WindowHistoryDirection) {
    co_return WindowHistoryNavigationResult::unavailable;
}

TemporaryShortcutAssignmentResult AppSwitchCoordinator::performShortcutCommand(std::uint32_t, std::string, bool,
                                                                               std::optional<AppSwitchRequest>) {
    return TemporaryShortcutAssignmentResult::appNotRunning;
}

Task<void> AppSwitchCoordinator::performShortcutGroup(AppShortcutGroup) { co_return; }

Task<AppSwitchResult> AppSwitchCoordinator::triggerTemporaryShortcut(TransientAppShortcut) {
    co_return AppSwitchResult::noSelectableWindows();
}

void AppSwitchCoordinator::enqueueWindowHistoryNavigation(WindowHistoryDirection) {}

void AppSwitchCoordinator::resetTransientState() {}

}  // namespace torvane
