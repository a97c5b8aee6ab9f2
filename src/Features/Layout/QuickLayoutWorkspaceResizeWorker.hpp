#pragma once

#include <map>
#include <optional>

#include "Features/Layout/LayoutPlacementCreator.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowWorkspace.hpp"
#include "Foundation/Uuid.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane {

// One workspace resize for Quick Layout's worker to apply: the session's layout context (region
// frames and the failure notice are worked out in it), its target, the previewed layout and every
// member's window, found once when the request was made.
struct QuickLayoutWorkspaceResizeRequest {
    WindowLayoutContext context;
    SelectedWindow target;
    WorkspaceResizePreview preview;
    std::map<Uuid, SelectedWindow> targetsByMemberID;
    // The size keys keep the session open; a release or confirm ends it.
    bool preservesQuickLayoutSession = false;

    bool operator==(const QuickLayoutWorkspaceResizeRequest&) const = default;
};

// The one worker that applies workspace resizes in Quick Layout's task slot: it owns the slot while
// `id` is the slot's id, and at most one request waits (a newer one replaces it).
struct QuickLayoutWorkspaceResizeWorkerState {
    Uuid id;
    std::optional<QuickLayoutWorkspaceResizeRequest> pendingRequest;
    // The hold was reached while the worker ran: Quick Layout shows once the worker is done.
    bool revealsQuickLayoutAfterCompletion = false;

    bool operator==(const QuickLayoutWorkspaceResizeWorkerState&) const = default;
};

// What applying one request came to; `workspace` is the committed one, or the stored one when
// nothing needed to change.
struct WorkspaceResizeApplicationOutcome {
    enum class Kind { committed, unchanged, superseded, cancelled, failed };

    Kind kind = Kind::failed;
    std::optional<WindowWorkspace> workspace;

    bool operator==(const WorkspaceResizeApplicationOutcome&) const = default;
};

// The axis of the innermost split, inside `root`, one of whose children holds every given region;
// none for a region or when no split's child holds them all.
std::optional<LayoutPlacementAxis> workspaceResizeAxis(const LayoutPlacementNode& root, const LayoutRegionIDSet& regionIDs);

}  // namespace torvane
