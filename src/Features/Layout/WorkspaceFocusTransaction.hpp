#pragma once

#include <vector>

#include "Features/Layout/WindowWorkspace.hpp"
#include "Foundation/Uuid.hpp"

namespace torvane {

// The members of one shown workspace to bring forward, in order, and the one to leave focused.
struct WorkspaceFocusTransaction {
    Uuid workspaceID;
    WorkspaceContext workspaceContext;
    LiveWindowReference targetMember;
    // The background members first, the target last.
    std::vector<LiveWindowReference> orderedMembers;

    bool operator==(const WorkspaceFocusTransaction&) const = default;
};

}  // namespace torvane
