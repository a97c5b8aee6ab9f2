#pragma once

// Reading a workspace's members as the windows they are now, shared by cycling, the show and the
// resizes: which members can take the focus, which one the user is on, and the focused window of
// the app in front that most flows start from.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Features/Layout/WindowWorkspace.hpp"
#include "Features/Layout/WorkspaceMemberWindows.hpp"
#include "Features/Layout/WorkspaceStore.hpp"
#include "Features/Layout/WorkspaceSwitchingHost.hpp"

namespace torvane {

// A member (pointing into its workspace's placements) with the live window it resolved to.
using WorkspaceLiveMember = std::pair<const WorkspacePlacement*, SelectedWindow>;

// The members that can take the focus now (not minimized, on the workspace's display and Space),
// in region order; valid while the workspace's placements are unchanged. Through `carried` when
// given.
std::vector<WorkspaceLiveMember> focusableWorkspaceMembers(WorkspaceStore& store, const WindowWorkspace& workspace,
                                                           WorkspaceMemberWindows* carried = nullptr);
// The member the user is on: the one that is `window`, else the active app's focused window.
std::vector<WorkspaceLiveMember>::const_iterator currentWorkspaceMember(const std::vector<WorkspaceLiveMember>& members,
                                                                       const std::optional<SelectedWindow>& window);
// Every member's live window by member id, minimized ones too; none when any member has no window
// on the workspace's display and Space.
std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(WorkspaceStore& store, const WindowWorkspace& workspace);
// The focused window of the app in front, after the running apps were read again; with
// `requiresFocused`, only a window marked focused counts, else the app's first window stands in.
std::optional<SelectedWindow> frontAppPlacementTarget(WorkspaceSwitchingHost& host, AccessibilityWindowProvider& windowProvider,
                                                      bool requiresFocused);

}  // namespace torvane
