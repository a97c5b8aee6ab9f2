#pragma once

#include <string_view>
#include <vector>

#include "Features/CommandAPI/CommandAppTarget.hpp"
#include "Features/CommandAPI/TorvaneCommandEnumerations.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Features/Layout/WorkspaceCommandResults.hpp"
#include "Features/Layout/WorkspaceCycleResult.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/DestinationSwitchResult.hpp"
#include "Features/Switching/DirectWindowCommand.hpp"
#include "Features/Switching/TemporaryShortcutAssignmentResult.hpp"
#include "Features/Switching/WindowHistoryNavigationResult.hpp"

namespace torvane {

// How each coordinator outcome is answered. Failures carry no payload; so do these successes.

// `name` is the app's display name.
TorvaneCommandResponse focusResponse(AppSwitchResult::Kind result, std::string_view name);
// `name` is the destination's display name.
TorvaneCommandResponse destinationResponse(DestinationSwitchResult::Kind result, std::string_view name);
// `action` is one of maximize, restore, center, resize and place.
TorvaneCommandResponse windowPlacementResponse(DirectWindowCommandResult result, TorvaneWindowAction action);
TorvaneCommandResponse windowCycleResponse(AppSwitchResult::Kind result);
TorvaneCommandResponse windowHistoryResponse(WindowHistoryNavigationResult result);
TorvaneCommandResponse workspaceResponse(WorkspaceCycleResult result);
// Only `shown` succeeds: restored but not focused is a failure too.
TorvaneCommandResponse workspaceShowResponse(WorkspaceShowResult result);
TorvaneCommandResponse temporaryShortcutResponse(TemporaryShortcutAssignmentResult result);

// Version 4, ok, the code and the message, no payload.
TorvaneCommandResponse successResponse(std::string code, std::string message);

// The failure of a selector that names no app, or several: then it names them (as "Name (identifier)")
// and says how to pick one.
TorvaneCommandResponse appNotFoundResponse(const std::vector<CommandAppNameCandidate>& ambiguous = {});
// A workspace command whose arguments do not fit its action (an id to cycle, an app to list).
TorvaneCommandResponse invalidWorkspaceCommandResponse();

}  // namespace torvane
