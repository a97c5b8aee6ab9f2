/*
 * Decides where a maximized window returns to when it belongs to a workspace, and ends the
 * membership once that link no longer holds. Control enters at `evaluate`, which takes a verdict
 * from the records and, for an anchored one, computes the frame from the workspace's present
 * layout; the record's own frame serves windows without an anchor. Both the store and the records
 * are held by reference and changed along the way, so an evaluation can remove a member or replace
 * a record.
 */
#include "Features/Layout/WorkspaceMaximizeAnchors.hpp"

#include <algorithm>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

// The anchor carries ids and a context, not a pointer to the placement, so each later use has to
// look the placement up again.
std::optional<WorkspaceMaximizeRestoreAnchor> WorkspaceMaximizeAnchors::memberAnchor(
    const SelectedWindow& window) const {
    const auto workspace = store_.workspaceMembership(window);
    if (!workspace) return std::nullopt;
    const auto placement = workspace->placement(window);
    if (!placement) return std::nullopt;
    return WorkspaceMaximizeRestoreAnchor{workspace->id, workspace->context, placement->id()};
}

std::optional<WorkspacePlacement> WorkspaceMaximizeAnchors::anchoredPlacement(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                                           const SelectedWindow& window) const {
    const auto workspace = store_.workspace(anchor.workspaceContext);
    // The context may hold a different workspace by now; comparing ids keeps an old anchor from
    // reaching into its successor.
    if (!workspace || workspace->id != anchor.workspaceID) return std::nullopt;
    const auto fingerprint = WindowFingerprint::of(window.window, window.owner.bundleIdentifier);
    for (const auto& placement : workspace->placements) {
        const auto& member = placement.member;
        if (member.id == anchor.memberID && member.ownerProcessIdentifier == window.owner.processIdentifier &&
            member.ownerProcessIdentifier == window.window.ownerPID && member.fingerprint.matches(fingerprint)) {
            return placement;
        }
    }
    return std::nullopt;
}

std::optional<Rect> WorkspaceMaximizeAnchors::restoreFrame(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                                const SelectedWindow& window,
                                                                const WindowLayoutContext& context) const {
    const auto workspace = store_.workspace(anchor.workspaceContext);
    const auto placement = anchoredPlacement(anchor, window);
    if (!workspace || !placement) return std::nullopt;
    // Regions come from the layout as it stands now, so a split changed since the window was
    // maximized gives the new frame rather than the old one.
    const auto regions = LayoutPlacementSelection::from(workspace->layout).regions(context);
    return WindowLayoutContext::frame(placement->regionIDs, regions);
}

bool WorkspaceMaximizeAnchors::updateMemberFrame(const WorkspaceMaximizeRestoreAnchor& anchor,
                                                      const SelectedWindow& window, const Rect& frame) {
    if (!anchoredPlacement(anchor, window)) return false;
    // The dereference relies on the check above having found a workspace in this context. The edit
    // is made on a local value and takes effect with `setWorkspace`.
    auto workspace = *store_.workspace(anchor.workspaceContext);
    for (auto& placement : workspace.placements) {
        if (placement.id() == anchor.memberID) placement.member.fingerprint.bounds = frame;
    }
    store_.setWorkspace(std::move(workspace));
    return true;
}

// More than a query: a window found away from its remembered bounds is removed from its workspace
// here. Missing bounds yield no anchor but leave the membership alone, as there is nothing to
// compare with.
std::optional<WorkspaceMaximizeRestoreAnchor> WorkspaceMaximizeAnchors::settledAnchor(
    const SelectedWindow& window, const Rect& currentFrame) {
    const auto anchor = memberAnchor(window);
    if (!anchor) return std::nullopt;
    const auto placement = anchoredPlacement(*anchor, window);
    if (!placement || !placement->member.fingerprint.bounds) return std::nullopt;
    if (currentFrame.isApproximatelyEqual(*placement->member.fingerprint.bounds, 1)) return anchor;
    store_.removeMembershipAfterRestoreInvalidation(*anchor);
    return std::nullopt;
}

// Replaces the window's record with one measured in the new context, so the next evaluation
// compares against current frames. The old records go even when no new one follows.
void WorkspaceMaximizeAnchors::rerecordMaximizedMember(const SelectedWindow& window, const Rect& currentFrame,
                                                   const Rect& regionFrame, const WindowLayoutContext& context,
                                                   const WorkspaceMaximizeRestoreAnchor& anchor) {
    const Rect maximized = roundedToWholePoints(currentFrame);
    const Rect available = context.availableFrame();
    const Rect candidate = fittedInside(regionFrame, available);
    auto& records = records_;
    records.removeRecords(window);
    // A region that nearly fills the maximized frame gives nothing to restore to: if both are 1000
    // by 800 at the same origin, no record is kept.
    if (candidate.isApproximatelyEqual(maximized, nearlyCoversTolerance) || nearlyCovers(candidate, maximized)) return;
    records.appendRecord(WindowMaximizeRestoreRecord{
        .ownerPID = window.owner.processIdentifier,
        .volatileWindowID = window.window.id,
        .cgWindowID = window.window.cgWindowID,
        .restoreFrame = candidate,
        .maximizedFrame = maximized,
        .screenFrame = roundedToWholePoints(context.screenFrame),
        .availableFrame = roundedToWholePoints(available),
        .gap = context.gap,
        .origin = WindowMaximizeRestoreOrigin::anchored(anchor),
    });
}

WorkspaceMaximizeRestoreEvaluationResult WorkspaceMaximizeAnchors::evaluate(
    const SelectedWindow& window, const Rect& currentFrame, const WindowLayoutContext& context) {
    using Kind = WindowMaximizeRestoreEvaluation::Kind;
    const auto evaluation = records_.evaluate(window, context, currentFrame);
    const auto& anchor = evaluation.origin.workspace;
    // Call it only where `anchor` is set, since it dereferences it; each use below comes after
    // that test.
    const auto endMembership = [&]() -> WorkspaceMaximizeRestoreEvaluationResult {
        store_.removeMembershipAfterRestoreInvalidation(*anchor);
        return {};
    };
    switch (evaluation.kind) {
        case Kind::restorable: {
            if (!anchor) return {evaluation.frame, std::nullopt};
            const auto frame = restoreFrame(*anchor, window, context);
            if (!frame) return endMembership();
            return {frame, anchor};
        }
        case Kind::invalidated:
            if (anchor) return endMembership();
            // There is no frame to return to, but a window still standing in its regions hands
            // back its anchor for the next record.
            return {std::nullopt, settledAnchor(window, currentFrame)};
        case Kind::contextChanged: {
            if (!anchor) {
                records_.removeRecords(window);
                return {std::nullopt, settledAnchor(window, currentFrame)};
            }
            const auto frame = restoreFrame(*anchor, window, context);
            if (!frame) return endMembership();
            const auto kept = *anchor;
            // The record stores the frame fitted into the available area, while the caller gets it
            // as computed from the regions.
            rerecordMaximizedMember(window, currentFrame, *frame, context, kept);
            return {frame, kept};
        }
        case Kind::none: break;
    }
    // Reached when the records have no verdict on the window; it may still be a settled member.
    return {std::nullopt, settledAnchor(window, currentFrame)};
}

}  // namespace torvane
