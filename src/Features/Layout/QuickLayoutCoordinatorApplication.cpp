// Applying what a Quick Layout session previews: the dispatch by preview mode into the task slot
// and the window placer, and the outcome reports.

#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Preview = LayoutPlacementPreviewMode;

}  // namespace

// Replays one left or one right arrow on a fresh board with no held regions and compares the
// outcome with the given selection. The root, the selected region and the next region must all
// agree, so equal-looking halves reached by other steps count as other when any of these IDs
// differ.
AppSwitchCoordinatorActivity::QuickLayoutPlacement quickLayoutHalfPlacement(const LayoutPlacementSelection& selection) {
    const auto matchesOneStep = [&](LayoutPlacementDirection direction) {
        LayoutPlacementSelection fresh;
        fresh.moveOrSplit(direction, {});
        return selection.root == fresh.root && selection.selectedRegionID == fresh.selectedRegionID &&
               selection.nextRegionID == fresh.nextRegionID;
    };
    if (matchesOneStep(LayoutPlacementDirection::left)) return Activity::QuickLayoutPlacement::leftHalf;
    if (matchesOneStep(LayoutPlacementDirection::right)) return Activity::QuickLayoutPlacement::rightHalf;
    return Activity::QuickLayoutPlacement::other;
}

// Answers false outside the resized preview, and also when either the reference or the resulting
// frame is unknown. Centring a window is therefore reported as a move, whatever size it ends up
// with.
bool quickLayoutWindowSizeChanged(const LayoutPlacementCreator& placement, const WindowPlacementResult& result) {
    if (placement.previewMode != Preview::resizedWindow) return false;
    const auto reference = quickLayoutReferenceFrame(placement);
    const auto frame = quickLayoutResultingFrame(result);
    return reference && frame && quickLayoutSizeDiffers(*frame, *reference);
}

// --- The task slot ---

Uuid QuickLayoutCoordinator::scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) {
    // The operation is moved into the closure because the task can run after this call has
    // returned.
    return slot_.schedule(std::move(previous), [operation = std::move(operation)](Uuid id) -> Task<void> {
        operation(id);
        co_return;
    });
}

// The worker is dropped before the slot is cancelled. Callers pass the returned handle to the next
// schedule call, or check it to learn whether the old placement is still running.
TaskHandle<void> QuickLayoutCoordinator::cancelQuickLayoutWindowPlacement() {
    resizer_.dropWorker();
    return slot_.cancel();
}

void QuickLayoutCoordinator::clearQuickLayoutWindowPlacementTask() { slot_.clear(); }

// --- Applying ---

bool QuickLayoutCoordinator::animatesPlacement() const {
    // An unset reducesMotion callback counts as no wish for reduced motion, so the setting alone
    // decides.
    return settings().animatesQuickLayoutPlacement && !(services_.reducesMotion && services_.reducesMotion());
}

// Takes the first route that fits: an unchanged resize, a workspace resize, a placement inside a
// workspace, an animated placement, then a direct one. The order matters, since a workspace resize
// preview must reach the resizer before the more general workspace check sees it.
void QuickLayoutCoordinator::applyQuickLayoutPlacement(const LayoutPlacementCreator& placement) {
    if (!visibleLayoutPlacement() || !placement.target) return;
    const SelectedWindow target = *placement.target;
    // A resized preview that lies within placedFrameTolerance of the current frame ends here
    // without touching the window. With a tolerance of 12 points, a preview 8 points off is
    // reported as unchanged.
    if (!placement.workspaceResizePreview && placement.previewMode == Preview::resizedWindow && placement.currentWindowFrame) {
        const auto preview = placement.previewFrame();
        if (preview && preview->isApproximatelyEqual(*placement.currentWindowFrame, placedFrameTolerance)) {
            outcome_.reportUnchanged(target, false, localized("Window unchanged"), "resizeUnchanged");
            return;
        }
    }
    if (placement.workspaceResizePreview) {
        resizer_.apply(*placement.workspaceResizePreview, target, placement, false);
        return;
    }
    if (placement.hasWorkspace()) {
        // The workspaces place the window, report the outcome and keep the overlay.
        workspaces().placeWindowInWorkspaceAfterRunningPlacement(placement, target);
        return;
    }
    // The tasks below capture this, so each also holds a weak pointer to alive_. It has to be
    // tested before members are used after a wait, because the coordinator may be gone by then.
    const std::weak_ptr<int> alive = alive_;
    if (animatesPlacement()) {
        // The old task is cancelled first and its handle goes to the new one. The session is
        // cleared and the panel hidden before the animation is scheduled, so the overlay does not
        // cover the moving window.
        TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
        const double duration = settings().quickLayoutAnimationDuration;
        (void)slot_.schedule(std::move(previous), [this, alive, placement, target, duration](Uuid id) -> Task<void> {
            const auto result = co_await placer_.animate(placement, target, duration);
            // The expiry test comes first because slot_ is itself a member. A result from a
            // superseded or cancelled task is dropped without a report, as is an empty one.
            if (alive.expired() || !slot_.isCurrent(id) || co_await isCancelled() || !result) co_return;
            outcome_.report(placement, target, *result);
        });
        return;
    }
    TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
    // A cancelled placement may still be unwinding. In that case even a plain placement goes
    // through the slot behind it; otherwise it is placed and reported within this call. A resize
    // needs a task either way, because it is awaited.
    const bool hasPrevious = previous.isValid() && !previous.isDone();
    if (placement.previewMode != Preview::resizedWindow && !hasPrevious) {
        outcome_.report(placement, target, placer_.place(placement, target));
        return;
    }
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    const bool resizes = placement.previewMode == Preview::resizedWindow;
    (void)slot_.schedule(std::move(previous), [this, alive, placement, target, resizes](Uuid id) -> Task<void> {
        std::optional<WindowPlacementResult> result;
        if (resizes) {
            result = co_await placer_.resize(placement, target);
        } else {
            result = placer_.place(placement, target);
        }
        if (alive.expired() || !slot_.isCurrent(id) || co_await isCancelled() || !result) co_return;
        outcome_.report(placement, target, *result);
    });
}

}  // namespace torvane
