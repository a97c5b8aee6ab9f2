// Plus, minus and zero: the board's regions once an arrow started a layout, otherwise the window
// itself, one grid step at a time or centred. With the overlay still hidden a window change is
// applied at once and the session stays open, learning the smallest size the window keeps.

#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Phase = LayoutPlacementPresentationPhase;
using Preview = LayoutPlacementPreviewMode;

void markSizeControlInput(LayoutPlacementCreator& placement) {
    if (placement.presentationPhase == Phase::hiddenAwaitingInput) placement.presentationPhase = Phase::hiddenWithInput;
}

// Restoring counts as maximizing here, because both are what the held action key previews.
bool previewsMaximize(const LayoutPlacementCreator& placement) {
    return placement.previewMode == Preview::maximize || placement.previewMode == Preview::restorePreviousSize;
}

// What a direct change did: the placement, the frame before, and whether the window moved.
struct QuickLayoutWindowFrameChange {
    WindowPlacementResult placement;
    // Empty when the window's frame could not be read before the change.
    std::optional<Rect> frameBefore;
    bool changed = false;
};

// A frame that becomes readable counts as a change, while one that can no longer be read does not.
// Differences within one point are ignored, so going from 800 to 800.5 points wide is no change.
bool changedFrom(const std::optional<Rect>& before, const std::optional<Rect>& after) {
    if (!before) return after.has_value();
    if (!after) return false;
    return !before->isApproximatelyEqual(*after, 1);
}

// The smallest size the window kept: a shrinking step it did not follow all the way.
void learnResizeMinimumSize(LayoutPlacementCreator& placement, const QuickLayoutWindowFrameChange& change,
                            const std::optional<Rect>& preview) {
    const auto& result = change.placement;
    // Only a settled result says anything about the window's limits, as a size observed halfway
    // through a resize would be mistaken for a minimum.
    if (!result.settled || !change.frameBefore || !result.observed || !preview) return;
    Size minimum = placement.resizeMinimumSize.value_or(Size{0, 0});
    // With a width of 800 before, a preview of 700 and 760 observed, the step did shrink and the
    // window stopped short, so 760 becomes the minimum width. Had it reached 700.5, that would lie
    // within the one point margin and nothing would be learned. Height is judged separately.
    if (preview->width() < change.frameBefore->width() - 1 && result.observed->width() > preview->width() + 1) {
        minimum.width = std::max(minimum.width, result.observed->width());
    }
    if (preview->height() < change.frameBefore->height() - 1 && result.observed->height() > preview->height() + 1) {
        minimum.height = std::max(minimum.height, result.observed->height());
    }
    // Zero in one dimension means no limit was learned for it. When both are zero the field stays
    // unset, because adjustQuickLayoutSize takes a set value as the sign to skip dead steps.
    if (minimum.width != 0 || minimum.height != 0) placement.resizeMinimumSize = minimum;
}

}  // namespace

// Sends the key press to one of three places: the selected regions once an arrow has started a
// layout, the workspace's regions for a member window, or else the window itself. Only the last
// two act at once while the overlay is hidden.
void QuickLayoutCoordinator::adjustQuickLayoutSize(QuickLayoutSizeAdjustment adjustment) {
    auto model = visibleLayoutPlacement();
    if (!model || model->mode == LayoutPlacementMode::layoutCreator || model->layoutCreatorPlacedWindowCount != 0) return;
    if (model->hasStartedLayoutSelection) {
        resizeQuickLayoutSelectedRegions(adjustment, std::move(*model));
        return;
    }
    if (!model->currentWindowFrame) return;
    // Read now because the model is moved away before the value is needed.
    const bool wasVisible = model->presentationPhase == Phase::visible;
    // Must be set before the workspace call, which takes a copy of the model and stores that copy
    // as the session.
    if (previewsMaximize(*model)) model->suppressesNextActionModifierRelease = true;
    // True means the press has been dealt with, even if no region could change.
    if (previewWorkspaceRegionResize(adjustment, *model)) {
        if (!wasVisible) applyStoredWorkspaceResizePreview();
        return;
    }
    // The reference is taken at the first size step and then kept. Later presses change only the
    // step count measured from it, so rounding and refused sizes do not build up from press to
    // press.
    model->resizeReferenceFrame = model->resizeReferenceFrame ? model->resizeReferenceFrame : model->currentWindowFrame;
    // A step count left from an earlier resize is valid only while that resize is still previewed;
    // after any other preview counting starts at zero.
    const int k = model->previewMode == Preview::resizedWindow ? model->resizeStepDelta : 0;
    const int d = adjustment == QuickLayoutSizeAdjustment::larger ? 1 : -1;
    const Rect a = model->resizedFrame(k);
    int candidate = k + d;
    Rect b = model->resizedFrame(candidate);
    // A window at its smallest size ignores the first steps up from a smaller preview: skip them,
    // but never further than one grid's worth. Those steps give the minimum size at origins a few
    // points apart, which applying takes for no change at all (within 12 pt): a step counts only
    // when it moves the frame further than that.
    const bool skipsDeadSteps = adjustment == QuickLayoutSizeAdjustment::larger && model->resizeMinimumSize;
    const auto unchanged = [&](const Rect& frame) {
        return skipsDeadSteps ? frame.isApproximatelyEqual(a, placedFrameTolerance) : frame == a;
    };
    const int cells = cellCount(model->resizeGridDensity);
    // With k at -2 and 6 cells, the first candidate is -1 and the search ends at 4 at the latest.
    if (skipsDeadSteps) {
        while (unchanged(b) && candidate < k + cells) b = model->resizedFrame(++candidate);
    }
    // If the frame still does not change, the old count stays. Otherwise presses against a limit
    // would pile up and have to be undone before the opposite key showed any effect.
    model->resizeStepDelta = unchanged(b) ? k : candidate;
    model->previewMode = Preview::resizedWindow;
    markSizeControlInput(*model);
    // storeAndShow consumes the model, and the direct change needs the very step and reference
    // that were stored, since it compares them with the session afterwards.
    const LayoutPlacementCreator stored = *model;
    storeAndShow(std::move(*model));
    if (!wasVisible) applyQuickLayoutWindowFrameDirectly(stored);
}

void QuickLayoutCoordinator::centerQuickLayoutWindow() {
    auto model = visibleLayoutPlacement();
    if (!model || model->mode == LayoutPlacementMode::layoutCreator || model->layoutCreatorPlacedWindowCount != 0) return;
    if (model->hasStartedLayoutSelection) {
        // Passing no adjustment selects LayoutRegionResizePlan::make instead of a single step.
        resizeQuickLayoutSelectedRegions(std::nullopt, std::move(*model));
        return;
    }
    if (!model->currentWindowFrame) return;
    const bool wasVisible = model->presentationPhase == Phase::visible;
    const bool maximizing = previewsMaximize(*model);
    if (maximizing) model->suppressesNextActionModifierRelease = true;
    if (previewWorkspaceRegionResize(std::nullopt, *model)) {
        if (!wasVisible) applyStoredWorkspaceResizePreview();
        return;
    }
    // While maximize or restore is previewed, the preview frame is not the size to keep, so the
    // current frame is centred. In other modes the previewed size is kept, including one reached
    // by plus or minus.
    const auto sized = maximizing ? model->currentWindowFrame : model->previewFrame();
    if (!sized) return;
    markSizeControlInput(*model);
    // The centred frame becomes the new reference and both step counts return to zero, so the next
    // plus or minus starts from the centre. The learned minimum goes as well, and steps up are not
    // skipped again until a new one is learned.
    model->resizeReferenceFrame = centered(*sized, model->context);
    model->resizeMinimumSize.reset();
    model->confirmedResizeStepDelta = 0;
    model->resizeStepDelta = 0;
    model->previewMode = Preview::centeredWindow;
    const LayoutPlacementCreator stored = *model;
    storeAndShow(std::move(*model));
    if (!wasVisible) applyQuickLayoutWindowFrameDirectly(stored);
}

// Changes only the board, and the window is not touched even while the overlay is hidden. Without
// a plan the selection stays as it is, but the press still counts as input.
void QuickLayoutCoordinator::resizeQuickLayoutSelectedRegions(std::optional<QuickLayoutSizeAdjustment> adjustment,
                                                              LayoutPlacementCreator placement) {
    // Copied before the selection is replaced below, so that the same regions can be selected
    // again on the new layout.
    const LayoutRegionIDSet regions = placement.selection.selectedSet();
    const auto& selection = placement.selection;
    const auto plan =
        adjustment ? LayoutRegionResizePlan::step(selection.root, selection.selectedRegionID, selection.nextRegionID, regions,
                                                  cellCount(placement.resizeGridDensity),
                                                  *adjustment == QuickLayoutSizeAdjustment::larger)
                   : LayoutRegionResizePlan::make(selection.root, selection.selectedRegionID, selection.nextRegionID, regions);
    markSizeControlInput(placement);
    placement.previewMode = Preview::layoutSelection;
    if (plan) {
        placement.selection = LayoutPlacementSelection::from(plan->snapshot);
        placement.selection.selectSlot(regions);
    }
    storeAndShow(std::move(placement));
}

// --- A workspace member: its workspace's regions ---

bool QuickLayoutCoordinator::previewWorkspaceRegionResize(std::optional<QuickLayoutSizeAdjustment> adjustment,
                                                          LayoutPlacementCreator placement) {
    // The return value tells the caller whether the press was handled here. False means the target
    // has to be resized as a plain window.
    if (!placement.target) return false;
    const SelectedWindow& target = *placement.target;
    std::optional<WindowWorkspace> workspace;
    Uuid memberID;
    LayoutRegionIDSet regions;
    LayoutPlacementSnapshot layout;
    std::optional<LayoutPlacementAxis> previousAxis;
    // Later presses go on from the layout previewed so far, while its workspace is still there.
    if (const auto& preview = placement.workspaceResizePreview) {
        workspace = workspaces().storedWorkspace(preview->workspaceContext);
        // The context may meanwhile hold another workspace, so the ID has to match as well. If it
        // does not, the preview is given up and the target's membership is looked up afresh.
        if (workspace && workspace->id == preview->workspaceID) {
            memberID = preview->focusedMemberID;
            regions = preview->focusedRegionIDs;
            layout = preview->snapshot;
            previousAxis = preview->axis;
        } else {
            workspace.reset();
        }
    }
    if (!workspace) {
        // A window alone in its workspace is resized as a plain window.
        workspace = workspaces().workspaceHolding(target);
        if (!workspace || workspace->placements.size() < 2) return false;
        const auto member = workspace->placement(target);
        if (!member) return false;
        memberID = member->id();
        regions = member->regionIDs;
        layout = workspace->layout;
    }
    const auto plan =
        adjustment ? LayoutRegionResizePlan::step(layout.root, layout.selectedRegionID, layout.nextRegionID, regions,
                                                  cellCount(placement.resizeGridDensity),
                                                  *adjustment == QuickLayoutSizeAdjustment::larger)
                   : LayoutRegionResizePlan::make(layout.root, layout.selectedRegionID, layout.nextRegionID, regions);
    std::optional<LayoutPlacementAxis> axis;
    if (plan) {
        layout = plan->snapshot;
        axis = plan->axis;
    } else {
        // With no plan the layout stays, but the preview is still shown. It keeps the axis of the
        // earlier press, or derives one from the layout on the first press.
        axis = previousAxis ? previousAxis : workspaceResizeAxis(layout.root, regions);
    }
    // With no axis there is nothing to preview. Returning true still keeps the caller from
    // resizing the member as a plain window.
    if (!axis) return true;

    LayoutRegionID selected = layout.selectedRegionID;
    // The selected region should be one the member holds. If the layout selects A while the member
    // holds B and C, the first of those in the layout's region order is taken.
    if (!regions.contains(selected)) {
        for (const LayoutRegionID id : layout.root.regionIDs()) {
            if (!regions.contains(id)) continue;
            selected = id;
            break;
        }
    }
    auto selection = LayoutPlacementSelection::from({layout.root, selected, layout.nextRegionID});
    selection.selectSlot(regions);
    markSizeControlInput(placement);
    placement.previewMode = Preview::workspaceResize;
    placement.selection = std::move(selection);
    // Holds all that the next press needs to go on from here and that the resizer needs to apply
    // the change.
    placement.workspaceResizePreview = WorkspaceResizePreview{workspace->id, workspace->context, memberID, regions, layout, *axis};
    // The target's own region is the one being previewed, and a workspace preview stays on its display.
    placement.rememberedPlacements.clear();
    for (auto& remembered : workspaces().rememberedWorkspacePlacements(*workspace)) {
        if (remembered.target.window.id != target.window.id) placement.rememberedPlacements.push_back(std::move(remembered));
    }
    // moveQuickLayoutToNextDisplay refuses during this preview, and leaveWorkspaceResizePreview
    // sets the flag again from the number of screens.
    placement.canAdvanceToNextDisplay = false;
    storeAndShow(std::move(placement));
    return true;
}

void QuickLayoutCoordinator::applyStoredWorkspaceResizePreview() {
    // Works from the stored session rather than the caller's model, because
    // previewWorkspaceRegionResize wrote its result there and left the caller's copy without it.
    if (!isQuickLayoutOpen() || !placement_->target || !placement_->workspaceResizePreview) return;
    const LayoutPlacementCreator stored = *placement_;
    resizer_.apply(*stored.workspaceResizePreview, *stored.target, stored, true);
}

// --- Changing the window while the overlay is hidden ---

void QuickLayoutCoordinator::applyQuickLayoutWindowFrameDirectly(const LayoutPlacementCreator& placement) {
    // Serves only the resized and centred previews, and only while the overlay is hidden; a
    // visible session waits to be applied by other input.
    const bool applies = placement.previewMode == Preview::resizedWindow ||
                         placement.previewMode == Preview::centeredWindow;
    if (placement.presentationPhase == Phase::visible || !applies || !placement.target) return;
    const SelectedWindow target = *placement.target;
    const std::optional<double> duration =
        animatesPlacement() ? std::optional<double>(settings().quickLayoutAnimationDuration) : std::nullopt;
    // Each press cancels the change still under way and queues its own behind it, so quick presses
    // do not write to the window at the same time.
    TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
    const std::weak_ptr<int> alive = alive_;
    (void)slot_.schedule(std::move(previous), [this, alive, placement, target, duration](Uuid id) -> Task<void> {
        const auto preview = placement.previewFrame();
        if (!preview) co_return;
        // Read inside the task, since earlier presses may have moved the window after the session
        // recorded its current frame.
        const auto before = services_.windowProvider.currentFrame(target.window);
        QuickLayoutWindowFrameChange change;
        change.frameBefore = before;
        // A preview this close to the real frame is not written at all. The result is filled in as
        // exact and changed stays false, which leads to the unchanged report below.
        if (before && preview->isApproximatelyEqual(*before, placedFrameTolerance)) {
            change.placement = WindowPlacementResult{*preview, before, std::nullopt, WindowPlacementStatus::exact, true};
        } else {
            std::optional<WindowPlacementResult> result;
            if (placement.previewMode == Preview::resizedWindow) {
                // Falls back to the current frame when no size step has set a reference, and gives
                // up when neither is known.
                const auto reference = placement.resizeReferenceFrame ? placement.resizeReferenceFrame : placement.currentWindowFrame;
                if (!reference) co_return;
                // Named first: g++ 12 destroys a temporary built inside a `co_await` expression twice.
                WindowResizePlacement resize{target, *preview, *reference, placement.context, duration};
                result = co_await services_.placementCoordinator.animatePlacement(std::move(resize));
            } else if (duration) {
                result = co_await placer_.animate(placement, target, *duration);
            } else {
                result = placer_.place(placement, target);
            }
            // Tested right after the wait, because the next lines use services_ again.
            if (alive.expired() || !result) co_return;
            change.placement = *result;
            // When the placement observed no frame, the window is asked once more, so that a real
            // move is not taken for none.
            const auto after = result->observed ? result->observed : services_.windowProvider.currentFrame(target.window);
            change.changed = changedFrom(before, after);
        }
        // By now the window may already have changed. A superseded task still leaves the session
        // and the reports to the newer one.
        if (alive.expired() || !slot_.isCurrent(id) || co_await isCancelled()) co_return;

        // Keep the stored session in step with what the window did.
        if (placement.previewMode == Preview::resizedWindow && placement_ && placement_->previewMode == Preview::resizedWindow &&
            placement_->resizeStepDelta == placement.resizeStepDelta &&
            placement_->resizeReferenceFrame == placement.resizeReferenceFrame) {
            // The step and reference compared above must still match. If another press has moved
            // the session on, its own task brings it up to date and this one must not overwrite
            // it.
            LayoutPlacementCreator kept = *placement_;
            // Has to run before the step count is rolled back below, since the preview must be
            // that of the step just tried.
            learnResizeMinimumSize(kept, change, kept.previewFrame());
            if (change.changed) {
                kept.confirmedResizeStepDelta = placement.resizeStepDelta;
            } else {
                // Goes back to the last step that moved the window. With -2 confirmed and -3 tried
                // in vain, the count returns to -2, so the next plus tries -1 instead of repeating
                // -2.
                kept.resizeStepDelta = kept.confirmedResizeStepDelta;
            }
            placement_ = std::move(kept);
        }

        const std::string& title = target.window.title;
        const auto applied = [this](std::string value) {
            reports_.record("layout.quick.applied", {{"result", TelemetryValue(std::move(value))}});
        };
        // Tested before the unchanged case, because a window that could not be placed usually has
        // not moved either and would be reported as merely unchanged.
        if (change.placement.status == WindowPlacementStatus::unavailable) {
            // A window still there whose frame could not be written was refused by its window manager.
            reports_.publish(Activity::QuickLayoutCancelled{.windowNotPlaced = services_.windowProvider.currentFrame(target.window).has_value()});
            reports_.setSummary(localized("Could not place ") + title);
            applied("failed");
            co_return;
        }
        if (!change.changed) {
            reports_.publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
            reports_.setSummary(localized("Window unchanged"));
            applied("resizeUnchanged");
            co_return;
        }
        // When the records do not account for this change, the window no longer fills its place in
        // a workspace and its membership is removed.
        if (!placer_.updateMaximizeRestoreRecords(placement, target, change.placement)) {
            workspaces().removeMembershipForQuickLayout(target);
        }
        outcome_.publishApplied(placement, change.placement);
        // Size is tested before position, so a change that both resizes and moves the window is
        // reported as resized. Centring skips this branch and ends as moved or as not fitting.
        if (quickLayoutWindowSizeChanged(placement, change.placement)) {
            reports_.setSummary(localized("Resized ") + title);
            applied("resized");
        } else if (isPlaced(change.placement.status)) {
            reports_.setSummary(localized("Moved ") + title);
            applied("moved");
        } else {
            reports_.setSummary(localized("Window cannot fit that region"));
            applied("couldNotFit");
        }
    });
}

}  // namespace torvane
