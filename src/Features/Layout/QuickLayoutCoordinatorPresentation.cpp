// Opening a Quick Layout session, revealing a hidden one, and the controls that move the board's
// selection, react to the layout action key and carry the session to the next display.

#include <algorithm>

#include "Features/Layout/FrameCarriedToDisplay.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Phase = LayoutPlacementPresentationPhase;
using Preview = LayoutPlacementPreviewMode;

// Each exit of openQuickLayout records the same event and differs only in the result value, so
// failed and successful openings can be counted together.
TelemetryParameters openedParameters(std::string result) {
    return {{"result", TelemetryValue(std::move(result))}, {"usesLayoutCreatorMemory", TelemetryValue(false)}};
}

// Only a hidden session still waiting for input changes phase. A visible one stays visible, and
// repeated input has no further effect.
void markInput(LayoutPlacementCreator& placement) {
    if (placement.presentationPhase == Phase::hiddenAwaitingInput) placement.presentationPhase = Phase::hiddenWithInput;
}

// An established workspace moves by slot even if a region has since become empty. Otherwise each
// region must be occupied: with two halves and only the left one held this is false and arrows
// still split, and once the right one is filled it turns true.
bool movesBySlot(const WindowWorkspace& workspace) {
    if (workspace.isEstablished) return true;
    const auto occupied = workspace.occupiedRegionIDs();
    const auto regions = workspace.layout.root.regionIDs();
    return std::ranges::all_of(regions, [&occupied](LayoutRegionID id) { return occupied.contains(id); });
}

// A Layout Creator waiting for a window previews the one now focused.
void refreshAwaitedWindowPreview(LayoutPlacementCreator& placement, WorkspaceCoordinating& workspaces) {
    if (placement.mode != LayoutPlacementMode::layoutCreator || !placement.isAwaitingAppSelection) return;
    placement.focusedPreviewTarget = workspaces.focusedPlacementTarget(placement.hasWorkspace());
}

// An arrow leaves the workspace preview for a fresh board of the window alone.
void leaveWorkspaceResizePreview(LayoutPlacementCreator& placement, bool hasAnotherDisplay) {
    // Undoes what previewWorkspaceRegionResize put into the session. That method turned off moving
    // to another display and filled the remembered placements with the other members, so both are
    // reset here along with the selection. The pending release flag is cleared too, so that it
    // cannot swallow a later release of the action key.
    if (!placement.workspaceResizePreview) return;
    placement.workspaceResizePreview.reset();
    placement.selection = LayoutPlacementSelection{};
    placement.rememberedPlacements.clear();
    placement.canAdvanceToNextDisplay = hasAnotherDisplay;
    placement.suppressesNextActionModifierRelease = false;
}

}  // namespace

// An opening can be put off in two ways. The switching side may take the request itself, or a
// cancelled placement that has not finished yet is handed to it together with the request, so that
// the session does not read the window's frame in the middle of a move.
void QuickLayoutCoordinator::requestQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately) {
    // The target is passed here without being moved, because it is still needed when the request
    // is not taken.
    if (switching_ && switching_->requestDeferredQuickLayoutOpening(target, revealsImmediately)) return;
    TaskHandle<void> running = cancelQuickLayoutWindowPlacement();
    if (running.isValid() && !running.isDone() && switching_) {
        switching_->beginDeferredQuickLayoutOpening(std::move(target), revealsImmediately, std::move(running));
        return;
    }
    openQuickLayout(std::move(target), revealsImmediately);
}

// Checks the permission, then the target, then the screen. Each failure records its own result,
// sets a summary and returns before a session is stored, so a failed opening leaves no half-built
// model behind.
void QuickLayoutCoordinator::openQuickLayout(std::optional<SelectedWindow> target, bool reveal) {
    const Logger& log = services_.hotkeysLog;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        log.error("Shortcut Replay/Quick Layout hold ignored: missing Accessibility permission");
        reports_.record("layout.quick.opened", openedParameters("missingAccessibility"));
        const std::string summary = localized("Quick Layout needs Accessibility permission");
        reports_.setSummary(summary);
        // Of the three failures only this one also presents a notice; the other two leave just a
        // summary and a log line.
        services_.notices.present(TransientShortcutNoticeContent{summary, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                                                 TransientShortcutNoticeRole::warning("hand.raised")},
                                  TransientNoticeDisplayDuration::extended, std::nullopt);
        return;
    }
    // A target given by the caller wins, and the focused window is only a fallback.
    if (!target && switching_) target = switching_->focusedPlacementTarget();
    if (!target) {
        log.error("Shortcut Replay/Quick Layout hold ignored: no focused placement target");
        reports_.record("layout.quick.opened", openedParameters("noFocusedWindow"));
        reports_.setSummary(localized("No focused window available for placement"));
        return;
    }
    // The bounds in the target may date from when it was captured. They are refreshed before the
    // screen is looked up, because the screen, the layout context and the restore evaluation all
    // follow from them. If no frame can be read, the old bounds stay.
    if (const auto frame = services_.windowProvider.currentFrame(target->window)) target->window.bounds = frame;
    const auto screen = services_.layoutEngine.screen(target->window.bounds);
    const auto context = screen ? services_.layoutEngine.layoutContext(screen, settings().windowLayoutGap) : std::nullopt;
    if (!context) {
        log.error("Shortcut Replay/Quick Layout hold ignored: no screen");
        reports_.record("layout.quick.opened", openedParameters("noScreen"));
        reports_.setSummary(localized("No screen available for Quick Layout"));
        return;
    }

    LayoutPlacementCreator model;
    model.target = target;
    model.currentWindowFrame = target->window.bounds;
    if (model.currentWindowFrame) {
        // A workspace member is anchored to its workspace, so that maximizing and restoring it
        // keep it a member.
        const auto evaluation = workspaces().maximizeRestoreEvaluation(*target, *model.currentWindowFrame, *context);
        // A restore frame makes the action key preview the earlier size instead of maximizing, see
        // quickLayoutActionModifierChanged.
        model.maximizeRestoreFrame = evaluation.restoreFrame;
        model.maximizeRestoreWorkspaceAnchor = evaluation.anchor;
    }
    model.context = *context;
    model.screen = screen;
    model.canAdvanceToNextDisplay = services_.screens.screens().size() > 1;
    model.canAddTemporaryShortcut = switching_ && switching_->canAddTemporaryShortcut(*target);
    model.appearance = settings().quickLayoutAppearance;
    if (switching_) model.actionKey = switching_->layoutPlacementActionKey();
    model.resizeGridDensity = settings().windowResizeGridDensity;
    model.resizeEdgeBehavior = settings().windowResizeEdgeBehavior;
    model.previewMode = Preview::currentWindowSize;
    // A session opened hidden waits for input, and the first arrow, action key or size key turns
    // the phase to hiddenWithInput.
    model.presentationPhase = reveal ? Phase::visible : Phase::hiddenAwaitingInput;

    // The overlay state has to be taken before the model is moved into the session on the next
    // line.
    const auto state = model.overlayState();
    updateQuickLayoutPlacement(std::move(model));
    services_.panel.present(state, reveal);
    reports_.setSummary(localized("Quick Layout opened"));
    log.info("Shortcut Replay/Quick Layout hold opened");
    // A hidden opening is not counted as a screen view; revealQuickLayout records it if the
    // overlay is shown later.
    if (reveal) reports_.recordOverlayScreenView();
    reports_.record("layout.quick.opened", openedParameters("opened"));
}

void QuickLayoutCoordinator::revealQuickLayout() {
    // The open check must come first because placement_ is dereferenced right after it. Returning
    // for a visible session keeps the screen view from being recorded twice.
    if (!isQuickLayoutOpen() || placement_->presentationPhase == Phase::visible) return;
    LayoutPlacementCreator model = *placement_;
    model.presentationPhase = Phase::visible;
    // The session is stored as visible before the panel is revealed, so the panel appears with the
    // matching state.
    storeAndShow(std::move(model));
    services_.panel.reveal();
    reports_.setSummary(localized("Quick Layout opened"));
    reports_.recordOverlayScreenView();
}

// --- Selection and the action key ---

void QuickLayoutCoordinator::moveQuickLayoutSelection(LayoutPlacementDirection direction, LayoutPlacementMoveMode mode) {
    auto model = visibleLayoutPlacement();
    if (!model) return;
    const bool isQuickLayout = model->mode == LayoutPlacementMode::quickLayout;
    // This is a copy of the stored workspace. Changes to its layout take effect only through
    // setWorkspace further down, and the slot path below moves just the session's selection.
    auto workspace = model->hasWorkspace() ? workspaces().storedWorkspace(*model->workspaceContext) : std::nullopt;
    // Once every region of the workspace holds a window, arrows step from slot to slot; splitting
    // further would only make regions nobody holds.
    if (workspace && movesBySlot(*workspace)) {
        (void)workspace->moveSelectionBySlot(model->selection, direction);
        // A board with a single region does not count as started, which leaves the action key free
        // to maximize or restore.
        model->hasStartedLayoutSelection = model->selection.root.regionIDs().size() > 1;
        model->isWorkspaceEstablished = true;
        refreshAwaitedWindowPreview(*model, workspaces());
        storeAndShow(std::move(*model));
        return;
    }
    leaveWorkspaceResizePreview(*model, services_.screens.screens().size() > 1);
    if (isQuickLayout) {
        // Only left and right are published as input, but up and down also mark the session as
        // having received some.
        if (direction == LayoutPlacementDirection::left) reports_.publish(Activity::QuickLayoutInputTaken{Activity::QuickLayoutInput::leftPressed});
        if (direction == LayoutPlacementDirection::right) reports_.publish(Activity::QuickLayoutInputTaken{Activity::QuickLayoutInput::rightPressed});
        markInput(*model);
    }
    // The action key combines only once a first arrow has started the selection.
    const bool combines = mode == LayoutPlacementMoveMode::combining && model->hasStartedLayoutSelection;
    model->hasStartedLayoutSelection = true;
    model->previewMode = Preview::layoutSelection;
    // Windows already placed keep their regions: the selection neither enters nor reshapes them.
    const auto held = model->rememberedRegionIDs();
    if (combines) {
        model->selection.combine(direction, held);
    } else {
        model->selection.moveOrSplit(direction, held);
    }
    refreshAwaitedWindowPreview(*model, workspaces());
    if (workspace) {
        // The workspace keeps the layout being shaped, so that windows placed into it later land
        // in the regions the board shows.
        workspace->layout = model->selection.snapshot();
        workspaces().setWorkspace(std::move(*workspace));
    }
    storeAndShow(std::move(*model));
}

// A press previews maximize or restore, and the release applies it. Both are ignored in the Layout
// Creator, once an arrow has started a selection, after windows have been placed, and when the
// current frame is unknown.
void QuickLayoutCoordinator::quickLayoutActionModifierChanged(bool isPressed) {
    auto model = visibleLayoutPlacement();
    if (!model || model->mode == LayoutPlacementMode::layoutCreator || model->hasStartedLayoutSelection ||
        model->layoutCreatorPlacedWindowCount != 0 || !model->currentWindowFrame) {
        return;
    }
    // During a workspace resize preview just one event passes: the release that a size key asked
    // to suppress. It must get through so that its flag is consumed below.
    if (model->workspaceResizePreview && (isPressed || !model->suppressesNextActionModifierRelease)) return;
    if (isPressed) {
        reports_.publish(Activity::QuickLayoutInputTaken{Activity::QuickLayoutInput::actionModifierPressed});
        markInput(*model);
        model->previewMode = model->maximizeRestoreFrame ? Preview::restorePreviousSize : Preview::maximize;
        storeAndShow(std::move(*model));
        return;
    }
    // Set when a size key was pressed while maximize or restore was previewed. Holding the action
    // key, pressing plus and letting go thus clears the flag and keeps the resized preview, where
    // the release would otherwise reset it to the current size.
    if (model->suppressesNextActionModifierRelease) {
        model->suppressesNextActionModifierRelease = false;
        updateQuickLayoutPlacement(std::move(*model));
        return;
    }
    if (model->previewMode == Preview::maximize || model->previewMode == Preview::restorePreviousSize) {
        applyQuickLayoutPlacement(*model);
        return;
    }
    // Reached by a release with nothing to maximize or restore, for instance after
    // cancelQuickLayoutActionModifier. It goes back to the current size and applies nothing.
    model->previewMode = Preview::currentWindowSize;
    storeAndShow(std::move(*model));
}

// Drops a maximize or restore preview without applying it. The release that follows finds neither
// mode and so leaves the window alone.
void QuickLayoutCoordinator::cancelQuickLayoutActionModifier() {
    auto model = visibleLayoutPlacement();
    if (!model || (model->previewMode != Preview::maximize && model->previewMode != Preview::restorePreviousSize)) return;
    model->previewMode = Preview::currentWindowSize;
    storeAndShow(std::move(*model));
}

// Ends a combining selection. Fewer than two selected regions are no combination, so the session
// stays open with the combined part cleared. Two or more are applied, except when windows have
// already been placed, where the board is only shown again.
void QuickLayoutCoordinator::endQuickLayoutActionModifier() {
    auto model = visibleLayoutPlacement();
    if (!model) return;
    if (model->selection.selectedSet().size() < 2) {
        model->selection.combinedSelection.reset();
        storeAndShow(std::move(*model));
        return;
    }
    if (model->layoutCreatorPlacedWindowCount != 0) {
        storeAndShow(std::move(*model));
        return;
    }
    applyQuickLayoutPlacement(*model);
}

void QuickLayoutCoordinator::moveQuickLayoutToNextDisplay() {
    auto model = visibleLayoutPlacement();
    // A workspace resize preview belongs to the display its workspace is on, so it is not carried
    // along.
    if (!model || model->workspaceResizePreview) return;
    if (model->hasWorkspace()) {
        // The whole workspace moves, with its windows; the workspaces report how it went.
        workspaces().moveWorkspaceToNextDisplayAfterRunningPlacement(*model);
        return;
    }
    const auto next = services_.layoutEngine.nextScreen(model->screen);
    // The next screen can turn out to be the present one. Nothing is changed or reported then.
    if (!next || (model->screen && next->displayID == model->screen->displayID)) return;
    const auto context = services_.layoutEngine.layoutContext(next, settings().windowLayoutGap);
    if (!context) return;
    // Kept before the context is overwritten, since carrying a frame over needs both the old and
    // the new context.
    const WindowLayoutContext previous = model->context;
    model->screen = next;
    model->context = *context;
    // The current, reference and restore frames move together, so that later resize and restore
    // previews stay on the display now shown. Once an arrow has started a selection, only the
    // screen and context change.
    if (!model->hasStartedLayoutSelection && model->currentWindowFrame) {
        model->currentWindowFrame = frameCarriedToDisplay(*model->currentWindowFrame, previous, *context);
        if (model->resizeReferenceFrame) {
            model->resizeReferenceFrame = frameCarriedToDisplay(*model->resizeReferenceFrame, previous, *context);
        }
        if (model->maximizeRestoreFrame) {
            model->maximizeRestoreFrame = frameCarriedToDisplay(*model->maximizeRestoreFrame, previous, *context);
        }
    }
    if (model->mode == LayoutPlacementMode::quickLayout) markInput(*model);
    storeAndShow(std::move(*model));
    reports_.setSummary(localized("Moved Quick Layout to next display"));
    reports_.record("layout.quick.advancedDisplay", {});
}

}  // namespace torvane
