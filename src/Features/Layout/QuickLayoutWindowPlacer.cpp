// Changing a Quick Layout session's one window: at once, animated or by one resize step, a
// workspace member through a member transaction, and the maximize/restore records left behind.

#include "Features/Layout/QuickLayoutWindowPlacer.hpp"

#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Preview = LayoutPlacementPreviewMode;

// Both optional frames stay empty, so a caller looking for an observed frame finds none and cannot
// take the requested one for reached.
WindowPlacementResult unavailableAt(const Rect& requested) {
    return WindowPlacementResult{requested, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
}

// Per axis: keep the edge the preview kept, else centre the new length on the reference.
double steppedOrigin(double previewStart, double previewEnd, double length, double referenceStart, double referenceEnd) {
    // For a reference from 100 to 500 and a length of 440: a preview from 100 to 540 keeps 100,
    // one from 60 to 500 gives 500 - 440 = 60, and one from 90 to 530 touches neither edge and is
    // centred at (600 - 440) / 2 = 80. The start is tested first, so an axis that did not change
    // keeps its origin.
    if (std::abs(previewStart - referenceStart) <= 1) return previewStart;
    if (std::abs(previewEnd - referenceEnd) <= 1) return previewEnd - length;
    return (referenceStart + referenceEnd - length) / 2;
}

}  // namespace

// The frame a resize is measured against. The placement's own reference goes before the current
// window frame, and the result is empty when it has neither.
std::optional<Rect> quickLayoutReferenceFrame(const LayoutPlacementCreator& placement) {
    return placement.resizeReferenceFrame ? placement.resizeReferenceFrame : placement.currentWindowFrame;
}

// An exact status vouches for the requested frame even when none was read back. Any other status
// without an observed frame gives nothing, so callers must treat the position as unknown.
std::optional<Rect> quickLayoutResultingFrame(const WindowPlacementResult& result) {
    if (result.observed) return result.observed;
    if (result.status == WindowPlacementStatus::exact) return result.requested;
    return std::nullopt;
}

// Position is ignored, and a difference of exactly one point is still the same size: 800 by 600
// equals 801 by 600 but differs from 802 by 600.
bool quickLayoutSizeDiffers(const Rect& a, const Rect& b) {
    return std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1;
}

// The immediate counterpart of `animate`: a workspace member that still holds its place goes
// through the transaction, any other window straight to the coordinator. Without a preview frame
// the result is a default one and nothing is written.
WindowPlacementResult QuickLayoutWindowPlacer::place(const LayoutPlacementCreator& placement,
                                                                     const SelectedWindow& target) {
    const auto frame = placement.previewFrame();
    if (!frame) return WindowPlacementResult{};
    const auto member = workspaceMemberTransactionRequest(placement, target);
    // Has to be tested before the request: a blocked answer carries no request either, and would
    // otherwise fall into the ordinary placement and move the window.
    if (member.isBlocked) return unavailableAt(*frame);
    if (!member.request) {
        return services_.placementCoordinator.apply(target, WindowPlacementCommand::frame(*frame), placement.context);
    }
    auto& transaction = services_.memberTransaction;
    WorkspaceWindowTransactionResult outcome;
    // A failed preparation is stored as the outcome's failure, so both ways end in
    // `memberPlacementResult` and no frames are applied without a prepared transaction.
    if (auto prepared = transaction.prepare({*member.request})) {
        outcome = transaction.applyFrames(*prepared);
    } else {
        outcome.failure = prepared.error();
    }
    return memberPlacementResult(*frame, target, outcome);
}

// Translates a transaction's outcome into the result an ordinary placement gives, so reporting
// need not know which way was taken. The frame seen in the transaction's steps is preferred to a
// fresh read.
WindowPlacementResult QuickLayoutWindowPlacer::memberPlacementResult(const Rect& requested, const SelectedWindow& target,
                                                                    const WorkspaceWindowTransactionResult& outcome) {
    if (outcome.failure) return unavailableAt(requested);
    auto frame = observedFrame(target.id(), outcome.steps);
    if (!frame) frame = services_.windowProvider.currentFrame(target.window);
    // The transaction reported no failure, so an unreadable frame makes this aligned rather than
    // unavailable; `quickLayoutResultingFrame` then still gives nothing.
    if (!frame) return WindowPlacementResult{requested, std::nullopt, std::nullopt, WindowPlacementStatus::aligned, true};
    if (frame->isApproximatelyEqual(requested, placedFrameTolerance)) {
        return WindowPlacementResult{requested, frame, std::nullopt, WindowPlacementStatus::exact, true};
    }
    return WindowPlacementResult{requested, frame, frame, WindowPlacementStatus::aligned, true};
}

// Empty without an anchor, when the workspace has no placement for the target, or when the
// member's fingerprint has no bounds. `updateMaximizeRestoreRecords` takes a value here as the
// sign that the window is an anchored member.
std::optional<Rect> QuickLayoutWindowPlacer::anchoredMemberBounds(const LayoutPlacementCreator& placement,
                                                                 const SelectedWindow& target) const {
    if (!placement.maximizeRestoreWorkspaceAnchor) return std::nullopt;
    const auto member = services_.workspaces().workspacePlacement(*placement.maximizeRestoreWorkspaceAnchor, target);
    return member ? member->member.fingerprint.bounds : std::nullopt;
}

// Gives one of three answers: empty for an ordinary placement, blocked for no placement at all, or
// a request for the member transaction. It may remove the membership on the way, so it is to be
// called only when a placement is about to follow.
QuickLayoutWindowPlacer::MemberPlacement QuickLayoutWindowPlacer::workspaceMemberTransactionRequest(
    const LayoutPlacementCreator& placement, const SelectedWindow& target) {
    const auto& anchor = placement.maximizeRestoreWorkspaceAnchor;
    if (!anchor || !services_.workspaces().workspaceRestoreFrame(*anchor, target, placement.context)) return {};
    const Preview mode = placement.previewMode;
    if (mode != Preview::maximize && mode != Preview::restorePreviousSize) return {};
    const auto frame = placement.previewFrame();
    auto current = services_.windowProvider.currentFrame(target.window);
    if (!current) current = target.window.bounds;
    // A frame that cannot be read says nothing about where the member stands: it stays a member,
    // and nothing is placed.
    if (!current || !frame) return {.request = std::nullopt, .isBlocked = true};
    // Whether the member still stands as the workspace knows it. Maximizing compares the current
    // frame with the member's bounds to within a point; restoring needs a record that is still
    // restorable and came from this same workspace.
    bool holds = false;
    if (mode == Preview::maximize) {
        const auto bounds = anchoredMemberBounds(placement, target);
        holds = bounds && current->isApproximatelyEqual(*bounds, 1);
    } else {
        const auto evaluation = services_.maximizeRestoreStore.evaluate(target, placement.context, *current);
        holds = evaluation.kind == WindowMaximizeRestoreEvaluation::Kind::restorable &&
                evaluation.origin.workspace == *anchor;
    }
    // A member that fails the test leaves the workspace, and the empty answer lets the window be
    // placed like any other. For instance, bounds at x = 0 with the window found at x = 40 end the
    // membership before maximizing.
    if (!holds) {
        services_.workspaces().removeMembershipAfterRestoreInvalidation(*anchor);
        return {};
    }
    return {.request = WorkspaceWindowTransactionRequest{WorkspaceWindowTransactionRole::workspaceMember, target,
                                                         WorkspaceWindowTransactionDestination::exactFrame(*frame), true,
                                                         placement.context.availableFrame()},
            .isBlocked = false};
}

// The arguments are taken by value because they must last across the suspensions. In the branches
// that check for cancellation here, an empty optional means cancelled, which differs from the
// default result given for a missing preview frame.
Task<std::optional<WindowPlacementResult>> QuickLayoutWindowPlacer::animate(
    LayoutPlacementCreator placement, SelectedWindow target, double duration) {
    const auto frame = placement.previewFrame();
    if (!frame) co_return WindowPlacementResult{};
    const auto reference = quickLayoutReferenceFrame(placement);
    if (placement.previewMode == Preview::resizedWindow && reference) {
        // Named first: g++ 12 destroys a temporary built inside a `co_await` expression twice.
        WindowResizePlacement resize{target, *frame, *reference, placement.context, duration};
        co_return co_await services_.placementCoordinator.animatePlacement(std::move(resize));
    }
    const auto member = workspaceMemberTransactionRequest(placement, target);
    if (member.isBlocked) co_return unavailableAt(*frame);
    if (member.request) {
        std::vector<WorkspaceWindowTransactionRequest> requests{*member.request};
        const auto outcome = co_await services_.memberTransaction.run(std::move(requests), duration);
        // Asked before the outcome is read, so a cancelled run yields no result to report,
        // whatever the transaction came to.
        if (co_await isCancelled()) co_return std::nullopt;
        co_return memberPlacementResult(*frame, target, outcome);
    }
    const auto current = services_.windowProvider.currentFrame(target.window);
    // Animating needs a positive duration, a readable starting frame and some distance to cover;
    // otherwise the coordinator places the window directly at the end.
    if (duration > 0 && current && !current->isApproximatelyEqual(*frame, placedFrameTolerance)) {
        std::vector<WindowFrameAnimationItem> items{
            WindowFrameAnimationItem{target, *current, *frame, WindowFrameAnimationOperation::frame()}};
        const auto animation = co_await services_.frameAnimator.animate(std::move(items), duration);
        if (animation == WindowFrameAnimationResult::cancelled || co_await isCancelled()) co_return std::nullopt;
        // A completed animation is believed only once the frame has been read back. A window that
        // stopped short falls through to the direct placement, and so does an animation that ended
        // neither completed nor cancelled.
        if (animation == WindowFrameAnimationResult::completed) {
            const auto after = services_.windowProvider.currentFrame(target.window);
            if (after && after->isApproximatelyEqual(*frame, placedFrameTolerance)) {
                co_return WindowPlacementResult{*frame, after, std::nullopt, WindowPlacementStatus::exact, true};
            }
        }
    }
    co_return services_.placementCoordinator.apply(target, WindowPlacementCommand::frame(*frame), placement.context);
}

// One step without animation. An empty optional means that the placement lacks a reference or a
// preview, while a window that cannot be read, resized or written gives an unavailable result.
Task<std::optional<WindowPlacementResult>> QuickLayoutWindowPlacer::resize(LayoutPlacementCreator placement,
                                                                                           SelectedWindow target) {
    const auto reference = quickLayoutReferenceFrame(placement);
    const auto preview = placement.previewFrame();
    if (!reference || !preview) co_return std::nullopt;
    const Rect p = *preview;
    const Rect r = *reference;
    const auto unavailable = WindowPlacementResult{p, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
    const auto current = services_.windowProvider.currentFrame(target.window);
    if (!current) co_return unavailable;
    // Comes before the check for resizability, so a window of fixed size that already has the
    // wanted frame is reported as exact, with nothing written.
    if (p.isApproximatelyEqual(*current, placedFrameTolerance)) {
        co_return WindowPlacementResult{p, current, std::nullopt, WindowPlacementStatus::exact, true};
    }
    if (!services_.windowProvider.isResizable(target.window)) co_return unavailable;
    // The size is the preview's, but the origin is worked out again per axis. Rounding goes before
    // the fit into the available frame, so the fit has the last word.
    const Rect written = keptInside(
        roundedToWholePoints(Rect(steppedOrigin(p.minX(), p.maxX(), p.width(), r.minX(), r.maxX()),
                                  steppedOrigin(p.minY(), p.maxY(), p.height(), r.minY(), r.maxY()), p.width(), p.height())),
        placement.context.availableFrame());
    if (!services_.windowProvider.setFrame(written, target.window)) co_return unavailable;
    // Settling is given the preview and the reference, not the rounded frame that was written.
    WindowResizePlacement settling{target, p, r, placement.context, std::nullopt};
    co_return co_await services_.placementCoordinator.settleAndVerify(std::move(settling));
}

// Brings the stored maximize records in line with what happened and answers whether the window
// keeps its workspace membership. `report` relies on that answer, so a wrong true would keep a
// moved window in its workspace.
bool QuickLayoutWindowPlacer::updateMaximizeRestoreRecords(const LayoutPlacementCreator& placement,
                                                          const SelectedWindow& target,
                                                          const WindowPlacementResult& result) {
    const Preview mode = placement.previewMode;
    // Read before anything is changed, as the restore case below hands the workspace a new member
    // frame.
    const auto memberBounds = anchoredMemberBounds(placement, target);
    const bool anchored = memberBounds.has_value();
    // Nothing shows that an anchored member moved, so both its records and its membership survive.
    if (anchored && result.status == WindowPlacementStatus::unavailable) return true;
    // Among results that are not placed, a resize drops the records only if the size really
    // changed, a failed maximize or restore drops them regardless, and the other modes leave them
    // alone.
    if (!isPlaced(result.status)) {
        if (mode == Preview::resizedWindow) {
            const auto reference = quickLayoutReferenceFrame(placement);
            if (reference && result.observed && quickLayoutSizeDiffers(*result.observed, *reference)) {
                services_.maximizeRestoreStore.removeRecords(target);
            }
        } else if (mode == Preview::maximize || mode == Preview::restorePreviousSize) {
            services_.maximizeRestoreStore.removeRecords(target);
        }
        return false;
    }
    switch (mode) {
        case Preview::maximize: {
            // A member goes back to its regions, any other window to where the session found it.
            const auto restoreFrame = anchored ? memberBounds : placement.currentWindowFrame;
            // With no frame to go back to, a new record could not be restored, and an older one
            // would describe an earlier state.
            if (!restoreFrame) {
                services_.maximizeRestoreStore.removeRecords(target);
                return false;
            }
            const auto origin = anchored ? WindowMaximizeRestoreOrigin::anchored(*placement.maximizeRestoreWorkspaceAnchor)
                                         : WindowMaximizeRestoreOrigin::ordinary();
            services_.maximizeRestoreStore.recordMaximizedWindow(target, *restoreFrame, result.observed, placement.context, origin);
            return anchored;
        }
        // The record is used up by the restore, so it goes even when no frame was observed; only
        // the member's update needs that frame.
        case Preview::restorePreviousSize:
            if (anchored && result.observed) {
                (void)services_.workspaces().updateWorkspaceMemberFrame(*placement.maximizeRestoreWorkspaceAnchor, target,
                                                              *result.observed);
            }
            services_.maximizeRestoreStore.removeRecords(target);
            return anchored;
        case Preview::resizedWindow:
        case Preview::currentWindowSize:
        case Preview::centeredWindow:
        case Preview::workspaceResize:
        case Preview::layoutSelection:
            // A window asked to fill the available frame keeps its record, since it is still as
            // large as a maximized one. In an area 1440 points wide, a selection covering all of
            // it keeps the record and a half of 720 drops it. Either way the answer is false,
            // leaving `report` to judge by the movement.
            if (!result.requested.isApproximatelyEqual(placement.context.availableFrame(), placedFrameTolerance)) {
                services_.maximizeRestoreStore.removeRecords(target);
            }
            return false;
    }
    return false;
}

}  // namespace torvane
