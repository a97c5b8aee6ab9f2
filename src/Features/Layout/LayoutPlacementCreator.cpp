#include "Features/Layout/LayoutPlacementCreator.hpp"

#include "Foundation/Localization.hpp"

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
    if (target) {
        state.target = overlayTarget(*target);
    } else if (mode == LayoutPlacementMode::layoutCreator) {
        state.target = {.appName = localized("Choose window"), .icon = "keyboard", .id = std::nullopt};
    }
    if (focusedPreviewTarget) state.focusedPreviewTarget = overlayTarget(*focusedPreviewTarget);
    state.isLayoutCreatorSession = mode == LayoutPlacementMode::layoutCreator;
    state.isWorkspaceEstablished = isWorkspaceEstablished;
    // A maximize previews the selected regions themselves; the other modes show a window frame.
    if (previewMode != LayoutPlacementPreviewMode::maximize && previewMode != LayoutPlacementPreviewMode::layoutSelection) {
        state.preservedWindowFrame = previewFrame();
    }
    for (const auto& placed : rememberedPlacements) {
        state.rememberedPlacements.push_back(
            {placed.target.id(), placed.target.owner.localizedName, placed.target.owner.icon, placed.regionIDs});
    }
    state.layoutCreatorPlacedWindowCount = layoutCreatorPlacedWindowCount;
    state.canAdvanceToNextDisplay = canAdvanceToNextDisplay;
    state.hasStartedLayoutSelection = hasStartedLayoutSelection;
    state.isAwaitingAppSelection = isAwaitingAppSelection;
    if (mode == LayoutPlacementMode::layoutCreator) state.appearance = QuickLayoutAppearance::compact;
    state.isRestoringPreviousWindowSize = previewMode == LayoutPlacementPreviewMode::restorePreviousSize;
    state.canRestorePreviousWindowSize = maximizeRestoreFrame.has_value();
    state.canAddTemporaryShortcut = canAddTemporaryShortcut && mode != LayoutPlacementMode::layoutCreator;
    state.actionKey = actionKey;
    state.layoutCreatorFocusBehavior = layoutCreatorFocusBehavior;
    return state;
}

}  // namespace torvane
