#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Features/Layout/WindowWorkspace.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// How showing a workspace for the workspace command ended. Only `shown` means the members were
// put back into their regions and the target ended up focused.
enum class WorkspaceShowResult {
    shown,
    workspacesDisabled,
    accessibilityRequired,
    workspaceNotFound,
    noWindows,
    busy,           // the Layout Creator is open: its own show is the way there
    restoreFailed,  // a member refused its frame; every window is back where it stood
    focusFailed,    // restored, but the target did not take the focus
    cancelled,      // a newer action took over before the show ended
};

constexpr std::string_view rawValue(WorkspaceShowResult result) {
    using R = WorkspaceShowResult;
    switch (result) {
        case R::shown: return "shown";
        case R::workspacesDisabled: return "workspacesDisabled";
        case R::accessibilityRequired: return "accessibilityRequired";
        case R::workspaceNotFound: return "workspaceNotFound";
        case R::noWindows: return "noWindows";
        case R::busy: return "busy";
        case R::restoreFailed: return "restoreFailed";
        case R::focusFailed: return "focusFailed";
        case R::cancelled: return "cancelled";
    }
    return "";
}

// One member of a listed workspace, in region order.
struct WorkspaceMemberSummary {
    std::string ownerName;
    std::string title;
    bool isAvailable = false;  // its window can be found now

    bool operator==(const WorkspaceMemberSummary&) const = default;
};

// One workspace as the workspace command lists it.
struct WorkspaceSummary {
    Uuid id;
    WorkspaceContext context;
    bool isEstablished = false;
    std::size_t regionCount = 0;
    std::vector<WorkspaceMemberSummary> members;

    bool operator==(const WorkspaceSummary&) const = default;
};

// The workspace list, or why there is none to give.
struct WorkspaceListResult {
    bool workspacesDisabled = false;
    std::vector<WorkspaceSummary> workspaces;

    bool operator==(const WorkspaceListResult&) const = default;
};

}  // namespace torvane
