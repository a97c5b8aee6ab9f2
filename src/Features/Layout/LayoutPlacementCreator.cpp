#include "Features/Layout/LayoutPlacementCreator.hpp"

namespace torvane {

namespace {

LayoutPlacementTarget overlayTarget(const SelectedWindow& selected) {
    return {.appName = selected.owner.localizedName, .icon = selected.owner.icon, .id = selected.id()};
}

}  // namespace

LayoutPlacementOverlayState LayoutPlacementCreator::overlayState() const {
    LayoutPlacementOverlayState state;
    state.selection = selection;
    state.context = context;
    if (target) state.target = overlayTarget(*target);
    if (focusedPreviewTarget) state.focusedPreviewTarget = overlayTarget(*focusedPreviewTarget);
    state.isLayoutCreatorSession = mode == LayoutPlacementMode::layoutCreator;
    state.isWorkspaceEstablished = isWorkspaceEstablished;
    // A maximize previews the selected regions themselves; the other modes show a window frame.
    if (previewMode != LayoutPlacementPreviewMode::maximize) state.preservedWindowFrame = previewFrame();
    state.isRestoringPreviousWindowSize = previewMode == LayoutPlacementPreviewMode::restorePreviousSize;
    state.canRestorePreviousWindowSize = maximizeRestoreFrame.has_value();
    state.canAddTemporaryShortcut = canAddTemporaryShortcut && mode != LayoutPlacementMode::layoutCreator;
    state.actionKey = actionKey;
    state.layoutCreatorFocusBehavior = layoutCreatorFocusBehavior;
    return state;
}

}  // namespace torvane
