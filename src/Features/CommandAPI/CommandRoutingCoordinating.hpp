#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/WorkspaceCommandResults.hpp"
#include "Features/Layout/WorkspaceCycleResult.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/DestinationSwitchResult.hpp"
#include "Features/Switching/DirectWindowCommand.hpp"
#include "Features/Switching/TemporaryShortcutAssignmentResult.hpp"
#include "Features/Switching/WindowHistoryNavigationResult.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Platform/Hotkeys/WindowHistoryDirection.hpp"
#include "Settings/DestinationBinding.hpp"

namespace torvane {

// What the command router holds of the switching hub. Each command resolves its app (an absent
// request means the app in front) and calls one of these; the router turns the outcomes into its
// replies. Main thread.
class CommandRoutingCoordinating {
public:
    virtual ~CommandRoutingCoordinating() = default;

    // The running apps as last refreshed.
    virtual const std::vector<RunningAppSnapshot>& runningApps() const = 0;
    // Reads the running apps again, then forgets the pointer-display windows of apps that no
    // longer run. Commands call it before they look at the running apps, so an app launched a
    // moment ago is found.
    virtual void refreshRunningApps() = 0;
    // Launches or activates the app and focuses one of its windows.
    virtual Task<AppSwitchResult> switchToApp(AppSwitchRequest request) = 0;
    // Brings forward (or opens) the file manager window of a destination's folder.
    virtual Task<DestinationSwitchResult> switchToDestination(DestinationBinding binding) = 0;
    // Maximizes, restores, centres, resizes or places the target app's window.
    virtual Task<DirectWindowCommandResult> performWindowPlacementCommand(DirectWindowCommand command,
                                                                          std::optional<AppSwitchRequest> request) = 0;
    // Focuses the next window of the target app.
    virtual Task<AppSwitchResult> performWindowCycleCommand(std::optional<AppSwitchRequest> request) = 0;
    // Focuses the next window of the workspace holding the target app's window.
    virtual WorkspaceCycleResult performWorkspaceCommand(std::optional<AppSwitchRequest> request) = 0;
    // Shows the workspace with `workspaceID`, else the one holding the target app's window (no
    // request: the focused window, else the current display and Space's).
    virtual Task<WorkspaceShowResult> performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                                  std::optional<Uuid> workspaceID) = 0;
    virtual WorkspaceListResult performWorkspaceListCommand() = 0;
    // Walks the window focus history back or forward.
    virtual Task<WindowHistoryNavigationResult> handleWindowHistoryCommand(WindowHistoryDirection direction) = 0;
    // Binds a temporary shortcut key to the target app, or to its window when `windowTarget`.
    virtual TemporaryShortcutAssignmentResult performShortcutCommand(std::uint32_t keyCode, std::string keyName,
                                                                     bool windowTarget,
                                                                     std::optional<AppSwitchRequest> request) = 0;
};

}  // namespace torvane
