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

bool quickLayoutWindowSizeChanged(const LayoutPlacementCreator& placement, const WindowPlacementResult& result) {
    if (placement.previewMode != Preview::resizedWindow) return false;
    const auto reference = quickLayoutReferenceFrame(placement);
    const auto frame = quickLayoutResultingFrame(result);
    return reference && frame && quickLayoutSizeDiffers(*frame, *reference);
}

// --- The task slot ---

Uuid QuickLayoutCoordinator::scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) {
    return slot_.schedule(std::move(previous), [operation = std::move(operation)](Uuid id) -> Task<void> {
        operation(id);
        co_return;
    });
}

TaskHandle<void> QuickLayoutCoordinator::cancelQuickLayoutWindowPlacement() {
    resizer_.dropWorker();
    return slot_.cancel();
}

void QuickLayoutCoordinator::clearQuickLayoutWindowPlacementTask() { slot_.clear(); }

// --- Applying ---

bool QuickLayoutCoordinator::animatesPlacement() const {
    return settings().animatesQuickLayoutPlacement && !(services_.reducesMotion && services_.reducesMotion());
}

void QuickLayoutCoordinator::applyQuickLayoutPlacement(const LayoutPlacementCreator& placement) {
    if (!visibleLayoutPlacement() || !placement.target) return;
    const SelectedWindow target = *placement.target;
    if (!placement.workspaceResizePreview && placement.previewMode == Preview::resizedWindow && placement.currentWindowFrame) {
        const auto preview = placement.previewFrame();
        if (preview && preview->isApproximatelyEqual(*placement.currentWindowFrame, placedFrameTolerance)) {
            reportQuickLayoutUnchanged(target, false, localized("Window unchanged"), "resizeUnchanged");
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
    const std::weak_ptr<int> alive = alive_;
    if (animatesPlacement()) {
        TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
        const double duration = settings().quickLayoutAnimationDuration;
        (void)slot_.schedule(std::move(previous), [this, alive, placement, target, duration](Uuid id) -> Task<void> {
            const auto result = co_await placer_.animate(placement, target, duration);
            if (alive.expired() || !slot_.isCurrent(id) || co_await isCancelled() || !result) co_return;
            reportQuickLayoutWindowPlacement(placement, target, *result);
        });
        return;
    }
    TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
    const bool hasPrevious = previous.isValid() && !previous.isDone();
    if (placement.previewMode != Preview::resizedWindow && !hasPrevious) {
        reportQuickLayoutWindowPlacement(placement, target, placer_.place(placement, target));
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
        reportQuickLayoutWindowPlacement(placement, target, *result);
    });
}







// --- Reports ---

void QuickLayoutCoordinator::focusAfterPlacement(const SelectedWindow& target) {
    if (target.owner.isActive && target.window.isFocused) {
        workspaces().refreshLayoutCreatorFocusedPreview(target);
    } else if (switching_) {
        switching_->focusWindow(target);
    }
}

void QuickLayoutCoordinator::reportQuickLayoutUnchanged(const SelectedWindow& target, bool keepsSession,
                                                        std::string summary, std::string result) {
    if (!keepsSession) {
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    }
    focusAfterPlacement(target);
    reports_.publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
    reports_.setSummary(std::move(summary));
    reports_.record("layout.quick.applied", {{"result", TelemetryValue(std::move(result))}});
}

void QuickLayoutCoordinator::publishQuickLayoutApplied(const LayoutPlacementCreator& placement,
                                                       const WindowPlacementResult& result) {
    if (!isPlaced(result.status)) {
        const auto reference = quickLayoutReferenceFrame(placement);
        if (placement.previewMode != Preview::resizedWindow || !reference || !result.observed ||
            !quickLayoutSizeDiffers(*result.observed, *reference)) {
            return;
        }
    }
    auto kind = Activity::QuickLayoutPlacement::other;
    switch (placement.previewMode) {
        case Preview::currentWindowSize:
        case Preview::restorePreviousSize: kind = Activity::QuickLayoutPlacement::restored; break;
        case Preview::maximize: kind = Activity::QuickLayoutPlacement::maximized; break;
        case Preview::layoutSelection: kind = quickLayoutHalfPlacement(placement.selection); break;
        case Preview::resizedWindow:
        case Preview::centeredWindow:
        case Preview::workspaceResize: break;
    }
    reports_.publish(Activity::QuickLayoutApplied{kind});
}

void QuickLayoutCoordinator::reportQuickLayoutWindowPlacement(const LayoutPlacementCreator& placement,
                                                              const SelectedWindow& target,
                                                              const WindowPlacementResult& result) {
    const bool keepsMembership = placer_.updateMaximizeRestoreRecords(placement, target, result);
    const std::string& title = target.window.title;
    const auto applied = [this](std::string value) {
        reports_.record("layout.quick.applied", {{"result", TelemetryValue(std::move(value))}});
    };
    if (result.status == WindowPlacementStatus::unavailable) {
        // A window still there whose frame could not be written was refused by its window
        // manager; one gone or unreadable says nothing of it.
        reports_.publish(Activity::QuickLayoutCancelled{.windowNotPlaced = services_.windowProvider.currentFrame(target.window).has_value()});
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        reports_.setSummary(localized("Could not place ") + title);
        applied("failed");
        return;
    }
    const bool sizeChanged = quickLayoutWindowSizeChanged(placement, result);
    if (placement.previewMode == Preview::resizedWindow && !sizeChanged) {
        reportQuickLayoutUnchanged(target, false, localized("Window unchanged"), "resizeUnchanged");
        return;
    }
    if (const auto frame = quickLayoutResultingFrame(result); !keepsMembership && frame) {
        if (!(placement.currentWindowFrame && isWithinOnePoint(*placement.currentWindowFrame, *frame))) {
            workspaces().removeMembershipForQuickLayout(target);
        }
    }
    publishQuickLayoutApplied(placement, result);
    std::string summary;
    std::string value;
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
        reports_.publish(Activity::QuickLayoutCancelled{.windowNotPlaced = leftInPlace});
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        const std::string message = localized("Window cannot fit that region");
        services_.panel.showNotice(message, "exclamationmark.triangle.fill", false, placement.context.availableFrame());
        reports_.setSummary(message);
        applied("couldNotFit");
        return;
    }
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    focusAfterPlacement(target);
    reports_.setSummary(std::move(summary));
    applied(std::move(value));
}


}  // namespace torvane
