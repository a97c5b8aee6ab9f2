// Commands whose paths are not built yet answer that nothing could be done.
#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

Task<DestinationSwitchResult> AppSwitchCoordinator::switchToDestination(DestinationBinding) {
    co_return DestinationSwitchResult::unavailable();
}

TemporaryShortcutAssignmentResult AppSwitchCoordinator::performShortcutCommand(std::uint32_t, std::string, bool,
                                                                               std::optional<AppSwitchRequest>) {
    return TemporaryShortcutAssignmentResult::appNotRunning;
}

Task<void> AppSwitchCoordinator::performShortcutGroup(AppShortcutGroup) { co_return; }

Task<AppSwitchResult> AppSwitchCoordinator::triggerTemporaryShortcut(TransientAppShortcut) {
    co_return AppSwitchResult::noSelectableWindows();
}

// The registration pass that the layout switches re-run; it registers nothing until it is built.
void AppSwitchCoordinator::registerHotkeys() {}

}  // namespace torvane
