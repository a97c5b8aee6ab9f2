#pragma once

#include <optional>

#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Layout/WorkspaceStore.hpp"

namespace torvane {

// How maximized windows relate to workspaces: where a maximized member goes back to (its regions,
// through the anchor its maximize/restore record carries), and the memberships that end when a
// member no longer stands where its workspace put it. Quick Layout's maximize and restore ask it
// through the workspaces. Main thread; holds no state of its own.
class WorkspaceMaximizeAnchors {
public:
    WorkspaceMaximizeAnchors(WorkspaceStore& store, WindowMaximizeRestoreStore& records) : store_(store), records_(records) {}

    // What a maximize/restore of the window at `currentFrame` does about its workspace: the frame
    // to restore to (its regions when its record is anchored in a workspace) and the anchor, if any,
    // a new record takes. Ends the membership when the anchor no longer holds.
    WorkspaceMaximizeRestoreEvaluationResult evaluate(const SelectedWindow& window, const Rect& currentFrame,
                                                      const WindowLayoutContext& context);
    // The member the anchor names, while it is still the window.
    std::optional<WorkspacePlacement> anchoredPlacement(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                        const SelectedWindow& window) const;
    // The frame of the anchored member's regions in `context`.
    std::optional<Rect> restoreFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window,
                                     const WindowLayoutContext& context) const;
    // Remembers `frame` as the anchored member's; false when the anchor no longer holds.
    bool updateMemberFrame(const WorkspaceMaximizeRestoreAnchor& anchor, const SelectedWindow& window, const Rect& frame);

private:
    std::optional<WorkspaceMaximizeRestoreAnchor> memberAnchor(const SelectedWindow& window) const;
    // The anchor of a member that still stands where the workspace put it; a member moved by more
    // than a point leaves its workspace.
    std::optional<WorkspaceMaximizeRestoreAnchor> settledAnchor(const SelectedWindow& window, const Rect& currentFrame);
    void rerecordMaximizedMember(const SelectedWindow& window, const Rect& currentFrame, const Rect& regionFrame,
                                 const WindowLayoutContext& context, const WorkspaceMaximizeRestoreAnchor& anchor);

    WorkspaceStore& store_;
    WindowMaximizeRestoreStore& records_;
};

}  // namespace torvane
