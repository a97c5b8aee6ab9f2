// What a Quick Layout placement came to: the session ended or kept, the target focused, the
// activity, summary and telemetry of the outcome, and the workspace membership it leaves.

#include "Features/Layout/QuickLayoutPlacementOutcome.hpp"

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Preview = LayoutPlacementPreviewMode;

}  // namespace

// The window counts as in front only when the snapshot in `target` has both its app active and the
// window focused; then the layout creator's preview is refreshed and nothing is raised. Otherwise
// switching is asked to focus it, and when switching is null neither step happens.
void QuickLayoutPlacementOutcome::focusAfterPlacement(const SelectedWindow& target) {
    if (target.owner.isActive && target.window.isFocused) {
        services_.workspaces().refreshLayoutCreatorFocusedPreview(target);
    } else if (auto* switching = services_.switching()) {
        switching->focusWindow(target);
    }
}

// `keepsSession` decides only about the board: the focus, the `other` activity, the summary and
// the signal go out either way, so a kept session still reports one applied outcome per call.
void QuickLayoutPlacementOutcome::reportUnchanged(const SelectedWindow& target, bool keepsSession,
                                                        std::string summary, std::string result) {
    if (!keepsSession) {
        services_.clearVisiblePlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    }
    focusAfterPlacement(target);
    services_.reports.publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
    services_.reports.setSummary(std::move(summary));
    services_.reports.record("layout.quick.applied", {{"result", TelemetryValue(std::move(result))}});
}

// A result that is not placed still counts as applied in one case: a resize whose observed size
// really left the reference. Without a reference or an observed frame that cannot be shown, so
// nothing is published.
void QuickLayoutPlacementOutcome::publishApplied(const LayoutPlacementCreator& placement,
                                                       const WindowPlacementResult& result) {
    if (!isPlaced(result.status)) {
        const auto reference = quickLayoutReferenceFrame(placement);
        // With a reference 800 points wide, an observed width of 805 passes and is published,
        // while 800.5 is within the one point allowed and returns.
        if (placement.previewMode != Preview::resizedWindow || !reference || !result.observed ||
            !quickLayoutSizeDiffers(*result.observed, *reference)) {
            return;
        }
    }
    auto kind = Activity::QuickLayoutPlacement::other;
    // The modes that only break keep `other`; a layout selection takes its kind from the regions
    // selected.
    switch (placement.previewMode) {
        case Preview::currentWindowSize:
        case Preview::restorePreviousSize: kind = Activity::QuickLayoutPlacement::restored; break;
        case Preview::maximize: kind = Activity::QuickLayoutPlacement::maximized; break;
        case Preview::layoutSelection: kind = quickLayoutHalfPlacement(placement.selection); break;
        case Preview::resizedWindow:
        case Preview::centeredWindow:
        case Preview::workspaceResize: break;
    }
    services_.reports.publish(Activity::QuickLayoutApplied{kind});
}

void QuickLayoutPlacementOutcome::report(const LayoutPlacementCreator& placement,
                                                              const SelectedWindow& target,
                                                              const WindowPlacementResult& result) {
    // Called ahead of the early returns, so the maximize and restore records are settled for
    // failed placements too. The answer is needed further down, where it holds back the removal of
    // the membership.
    const bool keepsMembership = services_.placer.updateMaximizeRestoreRecords(placement, target, result);
    const std::string& title = target.window.title;
    const auto applied = [this](std::string value) {
        services_.reports.record("layout.quick.applied", {{"result", TelemetryValue(std::move(value))}});
    };
    // Returning here also skips the membership check, so a placement that came back unavailable
    // does not take the window out of its workspace in this method.
    if (result.status == WindowPlacementStatus::unavailable) {
        // A window still there whose frame could not be written was refused by its window
        // manager; one gone or unreadable says nothing of it.
        services_.reports.publish(Activity::QuickLayoutCancelled{.windowNotPlaced = services_.windowProvider.currentFrame(target.window).has_value()});
        services_.clearVisiblePlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        services_.reports.setSummary(localized("Could not place ") + title);
        applied("failed");
        return;
    }
    const bool sizeChanged = quickLayoutWindowSizeChanged(placement, result);
    // Must come before the membership check and `publishApplied`: a resize without effect ends as
    // unchanged, through its own reporting.
    if (placement.previewMode == Preview::resizedWindow && !sizeChanged) {
        reportUnchanged(target, false, localized("Window unchanged"), "resizeUnchanged");
        return;
    }
    // Without an observed frame or an exact status there is no proof of where the window ended, so
    // its membership is left alone.
    if (const auto frame = quickLayoutResultingFrame(result); !keepsMembership && frame) {
        // Only a window that ended away from its starting frame loses its workspace. An unknown
        // starting frame counts as having moved.
        if (!(placement.currentWindowFrame && isWithinOnePoint(*placement.currentWindowFrame, *frame))) {
            services_.workspaces().removeMembershipForQuickLayout(target);
        }
    }
    publishApplied(placement, result);
    std::string summary;
    std::string value;
    // The order of the cases picks the wording: a placed layout selection reads as placed even if
    // its size changed too, and for the other modes a changed size wins over a mere move. A size
    // change is reported as resized even when the status is not a placed one.
    if (isPlaced(result.status) && placement.previewMode == Preview::layoutSelection) {
        summary = localized("Placed ") + title;
        value = "placed";
    } else if (sizeChanged) {
        summary = localized("Resized ") + title;
        value = "resized";
    } else if (isPlaced(result.status)) {
        summary = localized("Moved ") + title;
        value = "moved";
    } else {
        // A window left exactly where it was was not placed at all: its window manager refused.
        const bool leftInPlace = result.observed && placement.currentWindowFrame &&
                                 isWithinOnePoint(*placement.currentWindowFrame, *result.observed);
        services_.reports.publish(Activity::QuickLayoutCancelled{.windowNotPlaced = leftInPlace});
        services_.clearVisiblePlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        const std::string message = localized("Window cannot fit that region");
        services_.panel.showNotice(message, "exclamationmark.triangle.fill", false, placement.context.availableFrame());
        services_.reports.setSummary(message);
        applied("couldNotFit");
        return;
    }
    // Only the placed, resized and moved cases get here; the failing ones have returned after
    // closing the board themselves, without focusing the target.
    services_.clearVisiblePlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    focusAfterPlacement(target);
    services_.reports.setSummary(std::move(summary));
    applied(std::move(value));
}


}  // namespace torvane
