/*
 * Works out the frame a placement session previews for its target window and packs the session
 * into the state the overlay draws. The preview mode picks the source of the frame: resize steps,
 * the current or centred window, the full available frame, a remembered frame or the selected
 * regions. overlayState calls previewFrame for the modes that show a window frame and copies most
 * other fields across, overriding a few for the Layout Creator. The methods here are const, so the
 * caller sets mode, context and reference frames first.
 */
#include "Features/Layout/LayoutPlacementCreator.hpp"

#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

LayoutPlacementTarget overlayTarget(const SelectedWindow& selected) {
    return {.appName = selected.owner.localizedName, .icon = selected.owner.icon, .id = selected.id()};
}

// A frame shrunk (never grown) into the available frame and kept inside it, in whole points. A
// session without a laid-out screen leaves the frame as it is.
Rect fitted(const Rect& frame, const Rect& available) {
    if (available.width() <= 0 || available.height() <= 0) return roundedToWholePoints(frame);
    const Size size = scaledDownToFit(frame.size, available);
    return roundedToWholePoints(keptInside(Rect(frame.origin, size), available));
}

bool hasScreen(const WindowLayoutContext& context) {
    return context.screenFrame.width() > 0 && context.screenFrame.height() > 0;
}

// Per axis: an edge that moved keeps the other edge where the stepped frame left it, else the
// size is centred on the reference.
double anchoredOrigin(double start, double end, double length, double referenceStart, double referenceEnd) {
    // Edges within one point of the reference count as unmoved, and the start is tested first.
    // With a reference of 100 to 500, a step to 100 to 300 and a minimum length of 400, the start
    // stays at 100. Had the step given 200 to 400, both edges moved, so the origin is (100 + 500 -
    // 400) / 2 = 100; with a minimum of 300 it is 150.
    if (std::abs(start - referenceStart) <= 1) return start;
    if (std::abs(end - referenceEnd) <= 1) return end - length;
    return (referenceStart + referenceEnd - length) / 2;
}

}  // namespace

std::optional<Rect> LayoutPlacementCreator::previewFrame() const {
    const Rect available = context.availableFrame();
    // The fallback for modes that lack a window frame: the selected regions, or nothing when there
    // is no screen to lay them out on.
    const auto selectionFrame = [&]() -> std::optional<Rect> {
        if (!hasScreen(context)) return std::nullopt;
        return selection.selectedFrame(context);
    };
    switch (previewMode) {
        case LayoutPlacementPreviewMode::resizedWindow: return resizedFrame(resizeStepDelta);
        case LayoutPlacementPreviewMode::currentWindowSize:
            if (!currentWindowFrame) return selectionFrame();
            // A window that almost fills the area snaps to all of it, so the preview shows no
            // sliver along the edges.
            if (hasScreen(context) && nearlyCovers(*currentWindowFrame, available)) return roundedToWholePoints(available);
            return fitted(*currentWindowFrame, available);
        case LayoutPlacementPreviewMode::centeredWindow: {
            // The frame that resize steps count from comes before the current frame, here as in
            // resizedFrame, so both modes start from the same window.
            const auto reference = resizeReferenceFrame ? resizeReferenceFrame : currentWindowFrame;
            if (!reference) return selectionFrame();
            return hasScreen(context) ? centered(*reference, context) : *reference;
        }
        case LayoutPlacementPreviewMode::maximize:
            // A fixed maximize frame is used as given, even without a screen, so this test has to
            // come before the screen check.
            if (maximizedFrame) return maximizedFrame;
            if (!hasScreen(context)) return std::nullopt;
            return roundedToWholePoints(available);
        case LayoutPlacementPreviewMode::restorePreviousSize:
            // The remembered frame may not fit the present available frame, so it is shrunk and
            // moved as needed. Without one, this mode previews the same area as a plain maximize.
            if (maximizeRestoreFrame) return fitted(*maximizeRestoreFrame, available);
            if (!hasScreen(context)) return std::nullopt;
            return roundedToWholePoints(available);
        case LayoutPlacementPreviewMode::workspaceResize:
        case LayoutPlacementPreviewMode::layoutSelection: return selectionFrame();
    }
    return std::nullopt;
}

// Without any reference the selected regions decide the frame and `steps` has no effect. Otherwise
// the context applies the steps, and a known minimum size then raises each axis on its own.
Rect LayoutPlacementCreator::resizedFrame(int steps) const {
    const auto reference = resizeReferenceFrame ? resizeReferenceFrame : currentWindowFrame;
    if (!reference) return selection.selectedFrame(context);
    Rect frame = context.resizedFrame(*reference, resizeGridDensity, resizeEdgeBehavior, steps);
    if (!resizeMinimumSize) return frame;
    const double width = std::max(frame.width(), resizeMinimumSize->width);
    const double height = std::max(frame.height(), resizeMinimumSize->height);
    frame = Rect(anchoredOrigin(frame.minX(), frame.maxX(), width, reference->minX(), reference->maxX()),
                 anchoredOrigin(frame.minY(), frame.maxY(), height, reference->minY(), reference->maxY()), width, height);
    // Growing to the minimum can push an edge past the available frame, so the result is moved
    // back in after the origins are settled.
    return keptInside(frame, context.availableFrame());
}

LayoutRegionIDSet LayoutPlacementCreator::rememberedRegionIDs() const {
    LayoutRegionIDSet held;
    for (const auto& placed : rememberedPlacements) held.insert(placed.regionIDs.begin(), placed.regionIDs.end());
    return held;
}

LayoutPlacementOverlayState LayoutPlacementCreator::overlayState() const {
    LayoutPlacementOverlayState state;
    state.selection = selection;
    state.context = context;
    if (target) {
        state.target = overlayTarget(*target);
    } else if (mode == LayoutPlacementMode::layoutCreator) {
        // A Layout Creator session without a window shows a prompt with no window ID; Quick Layout
        // without a target leaves the state's default.
        state.target = {.appName = localized("Choose window"), .icon = "keyboard", .id = std::nullopt};
    }
    if (focusedPreviewTarget) state.focusedPreviewTarget = overlayTarget(*focusedPreviewTarget);
    state.isLayoutCreatorSession = mode == LayoutPlacementMode::layoutCreator;
    state.isWorkspaceEstablished = isWorkspaceEstablished;
    // A maximize previews the selected regions themselves; the other modes show a window frame.
    if (previewMode != LayoutPlacementPreviewMode::maximize && previewMode != LayoutPlacementPreviewMode::layoutSelection &&
        previewMode != LayoutPlacementPreviewMode::workspaceResize) {
        // Once set, this frame replaces the selected regions as the board's highlight and makes
        // the instruction strip describe size keys.
        state.preservedWindowFrame = previewFrame();
    }
    for (const auto& placed : rememberedPlacements) {
        state.rememberedPlacements.push_back(
            {placed.target.id(), placed.target.owner.localizedName, placed.target.owner.icon, placed.regionIDs});
    }
    state.isRestoringPreviousWindowSize = previewMode == LayoutPlacementPreviewMode::restorePreviousSize;
    // True whenever a restore frame is held, whatever the preview mode, whereas the flag above is
    // true only while the restore is being previewed.
    state.canRestorePreviousWindowSize = maximizeRestoreFrame.has_value();
    state.canAddTemporaryShortcut = canAddTemporaryShortcut && mode != LayoutPlacementMode::layoutCreator;
    state.actionKey = actionKey;
    state.layoutCreatorFocusBehavior = layoutCreatorFocusBehavior;
    state.appearance = mode == LayoutPlacementMode::layoutCreator ? QuickLayoutAppearance::compact : appearance;
    state.canAdvanceToNextDisplay = canAdvanceToNextDisplay;
    state.hasStartedLayoutSelection = hasStartedLayoutSelection;
    state.isAwaitingAppSelection = isAwaitingAppSelection;
    // The count is copied from its own field, not taken from the size of `rememberedPlacements`;
    // the board reads it to choose the selection badge.
    state.layoutCreatorPlacedWindowCount = layoutCreatorPlacedWindowCount;
    state.isWorkspaceResizePreview = previewMode == LayoutPlacementPreviewMode::workspaceResize;
    return state;
}

}  // namespace torvane
