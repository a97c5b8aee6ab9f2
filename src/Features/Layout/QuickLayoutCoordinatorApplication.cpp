// Applying what a Quick Layout session previews: the one task slot every asynchronous window
// change runs in, the dispatch by preview mode, the three ways of changing one window (at once,
// animated, one resize step) and the outcome reports.

#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Preview = LayoutPlacementPreviewMode;

// Within this many points a window is where it was asked to be.
std::optional<Rect> referenceFrame(const LayoutPlacementCreator& placement) {
    return placement.resizeReferenceFrame ? placement.resizeReferenceFrame : placement.currentWindowFrame;
}

// The frame a result says the window ended at.
std::optional<Rect> resultingFrame(const WindowPlacementResult& result) {
    if (result.observed) return result.observed;
    if (result.status == WindowPlacementStatus::exact) return result.requested;
    return std::nullopt;
}

WindowPlacementResult unavailableAt(const Rect& requested) {
    return WindowPlacementResult{requested, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
}

bool sizeDiffers(const Rect& a, const Rect& b) {
    return std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1;
}

// Per axis: keep the edge the preview kept, else centre the new length on the reference.
double steppedOrigin(double previewStart, double previewEnd, double length, double referenceStart, double referenceEnd) {
    if (std::abs(previewStart - referenceStart) <= 1) return previewStart;
    if (std::abs(previewEnd - referenceEnd) <= 1) return previewEnd - length;
    return (referenceStart + referenceEnd - length) / 2;
}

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
    const auto reference = referenceFrame(placement);
    const auto frame = resultingFrame(result);
    return reference && frame && sizeDiffers(*frame, *reference);
}

// --- The task slot ---

Uuid QuickLayoutCoordinator::scheduleQuickLayoutTask(TaskHandle<void> previous, std::function<Task<void>(Uuid)> operation) {
    const Uuid id = Uuid::random();
    placementID_ = id;
    const std::weak_ptr<int> alive = alive_;
    placementTask_ = spawn(services_.context, [this, alive, previous = std::move(previous), operation = std::move(operation),
                                               id]() -> Task<void> {
        co_await waitUntilEnded(previous);
        if (alive.expired() || placementID_ != id || co_await isCancelled()) co_return;
        co_await operation(id);
        if (!alive.expired()) finishQuickLayoutWindowPlacement(id);
    });
    return id;
}

Uuid QuickLayoutCoordinator::scheduleQuickLayoutWindowPlacement(TaskHandle<void> previous, std::function<void(Uuid)> operation) {
    return scheduleQuickLayoutTask(std::move(previous), [operation = std::move(operation)](Uuid id) -> Task<void> {
        operation(id);
        co_return;
    });
}

TaskHandle<void> QuickLayoutCoordinator::cancelQuickLayoutWindowPlacement() {
    TaskHandle<void> taken = placementTask_;
    workspaceResizeWorker_.reset();
    taken.cancel();
    placementID_.reset();
    return taken;
}

void QuickLayoutCoordinator::clearQuickLayoutWindowPlacementTask() {
    placementTask_ = {};
    placementID_.reset();
}

void QuickLayoutCoordinator::finishQuickLayoutWindowPlacement(Uuid id) {
    if (placementID_ != id) return;
    if (workspaceResizeWorker_ && workspaceResizeWorker_->id == id) workspaceResizeWorker_.reset();
    placementTask_ = {};
    placementID_.reset();
}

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
        applyQuickLayoutWorkspaceResize(*placement.workspaceResizePreview, target, placement, false);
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
        (void)scheduleQuickLayoutTask(std::move(previous), [this, alive, placement, target, duration](Uuid id) -> Task<void> {
            const auto result = co_await animateQuickLayoutWindowPlacement(placement, target, duration);
            if (alive.expired() || !stillCurrent(id) || co_await isCancelled() || !result) co_return;
            reportQuickLayoutWindowPlacement(placement, target, *result);
        });
        return;
    }
    TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
    const bool hasPrevious = previous.isValid() && !previous.isDone();
    if (placement.previewMode != Preview::resizedWindow && !hasPrevious) {
        reportQuickLayoutWindowPlacement(placement, target, placeQuickLayoutWindow(placement, target));
        return;
    }
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    const bool resizes = placement.previewMode == Preview::resizedWindow;
    (void)scheduleQuickLayoutTask(std::move(previous), [this, alive, placement, target, resizes](Uuid id) -> Task<void> {
        std::optional<WindowPlacementResult> result;
        if (resizes) {
            result = co_await resizeQuickLayoutWindow(placement, target);
        } else {
            result = placeQuickLayoutWindow(placement, target);
        }
        if (alive.expired() || !stillCurrent(id) || co_await isCancelled() || !result) co_return;
        reportQuickLayoutWindowPlacement(placement, target, *result);
    });
}

WindowPlacementResult QuickLayoutCoordinator::placeQuickLayoutWindow(const LayoutPlacementCreator& placement,
                                                                     const SelectedWindow& target) {
    const auto frame = placement.previewFrame();
    if (!frame) return WindowPlacementResult{};
    const auto member = workspaceMemberTransactionRequest(placement, target);
    if (member.isBlocked) return unavailableAt(*frame);
    if (!member.request) {
        return services_.placementCoordinator.apply(target, WindowPlacementCommand::frame(*frame), placement.context);
    }
    auto& transaction = services_.memberTransaction;
    WorkspaceWindowTransactionResult outcome;
    if (auto prepared = transaction.prepare({*member.request})) {
        outcome = transaction.applyFrames(*prepared);
    } else {
        outcome.failure = prepared.error();
    }
    return memberPlacementResult(*frame, target, outcome);
}

WindowPlacementResult QuickLayoutCoordinator::memberPlacementResult(const Rect& requested, const SelectedWindow& target,
                                                                    const WorkspaceWindowTransactionResult& outcome) {
    if (outcome.failure) return unavailableAt(requested);
    auto frame = observedFrame(target.id(), outcome.steps);
    if (!frame) frame = services_.windowProvider.currentFrame(target.window);
    if (!frame) return WindowPlacementResult{requested, std::nullopt, std::nullopt, WindowPlacementStatus::aligned, true};
    if (frame->isApproximatelyEqual(requested, placedFrameTolerance)) {
        return WindowPlacementResult{requested, frame, std::nullopt, WindowPlacementStatus::exact, true};
    }
    return WindowPlacementResult{requested, frame, frame, WindowPlacementStatus::aligned, true};
}

std::optional<Rect> QuickLayoutCoordinator::anchoredMemberBounds(const LayoutPlacementCreator& placement,
                                                                 const SelectedWindow& target) const {
    if (!placement.maximizeRestoreWorkspaceAnchor) return std::nullopt;
    const auto member = workspaces().workspacePlacement(*placement.maximizeRestoreWorkspaceAnchor, target);
    return member ? member->member.fingerprint.bounds : std::nullopt;
}

QuickLayoutCoordinator::MemberPlacement QuickLayoutCoordinator::workspaceMemberTransactionRequest(
    const LayoutPlacementCreator& placement, const SelectedWindow& target) {
    const auto& anchor = placement.maximizeRestoreWorkspaceAnchor;
    if (!anchor || !workspaces().workspaceRestoreFrame(*anchor, target, placement.context)) return {};
    const Preview mode = placement.previewMode;
    if (mode != Preview::maximize && mode != Preview::restorePreviousSize) return {};
    const auto frame = placement.previewFrame();
    auto current = services_.windowProvider.currentFrame(target.window);
    if (!current) current = target.window.bounds;
    // A frame that cannot be read says nothing about where the member stands: it stays a member,
    // and nothing is placed.
    if (!current || !frame) return {.request = std::nullopt, .isBlocked = true};
    bool holds = false;
    if (mode == Preview::maximize) {
        const auto bounds = anchoredMemberBounds(placement, target);
        holds = bounds && current->isApproximatelyEqual(*bounds, 1);
    } else {
        const auto evaluation = maximizeRestoreStore_.evaluate(target, placement.context, *current);
        holds = evaluation.kind == WindowMaximizeRestoreEvaluation::Kind::restorable &&
                evaluation.origin.workspace == *anchor;
    }
    if (!holds) {
        workspaces().removeMembershipAfterRestoreInvalidation(*anchor);
        return {};
    }
    return {.request = WorkspaceWindowTransactionRequest{WorkspaceWindowTransactionRole::workspaceMember, target,
                                                         WorkspaceWindowTransactionDestination::exactFrame(*frame), true,
                                                         placement.context.availableFrame()},
            .isBlocked = false};
}

Task<std::optional<WindowPlacementResult>> QuickLayoutCoordinator::animateQuickLayoutWindowPlacement(
    LayoutPlacementCreator placement, SelectedWindow target, double duration) {
    const auto frame = placement.previewFrame();
    if (!frame) co_return WindowPlacementResult{};
    const auto reference = referenceFrame(placement);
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
        if (co_await isCancelled()) co_return std::nullopt;
        co_return memberPlacementResult(*frame, target, outcome);
    }
    const auto current = services_.windowProvider.currentFrame(target.window);
    if (duration > 0 && current && !current->isApproximatelyEqual(*frame, placedFrameTolerance)) {
        std::vector<WindowFrameAnimationItem> items{
            WindowFrameAnimationItem{target, *current, *frame, WindowFrameAnimationOperation::frame()}};
        const auto animation = co_await services_.frameAnimator.animate(std::move(items), duration);
        if (animation == WindowFrameAnimationResult::cancelled || co_await isCancelled()) co_return std::nullopt;
        if (animation == WindowFrameAnimationResult::completed) {
            const auto after = services_.windowProvider.currentFrame(target.window);
            if (after && after->isApproximatelyEqual(*frame, placedFrameTolerance)) {
                co_return WindowPlacementResult{*frame, after, std::nullopt, WindowPlacementStatus::exact, true};
            }
        }
    }
    co_return services_.placementCoordinator.apply(target, WindowPlacementCommand::frame(*frame), placement.context);
}

Task<std::optional<WindowPlacementResult>> QuickLayoutCoordinator::resizeQuickLayoutWindow(LayoutPlacementCreator placement,
                                                                                           SelectedWindow target) {
    const auto reference = referenceFrame(placement);
    const auto preview = placement.previewFrame();
    if (!reference || !preview) co_return std::nullopt;
    const Rect p = *preview;
    const Rect r = *reference;
    const auto unavailable = WindowPlacementResult{p, std::nullopt, std::nullopt, WindowPlacementStatus::unavailable, true};
    const auto current = services_.windowProvider.currentFrame(target.window);
    if (!current) co_return unavailable;
    if (p.isApproximatelyEqual(*current, placedFrameTolerance)) {
        co_return WindowPlacementResult{p, current, std::nullopt, WindowPlacementStatus::exact, true};
    }
    if (!services_.windowProvider.isResizable(target.window)) co_return unavailable;
    const Rect written = keptInside(
        roundedToWholePoints(Rect(steppedOrigin(p.minX(), p.maxX(), p.width(), r.minX(), r.maxX()),
                                  steppedOrigin(p.minY(), p.maxY(), p.height(), r.minY(), r.maxY()), p.width(), p.height())),
        placement.context.availableFrame());
    if (!services_.windowProvider.setFrame(written, target.window)) co_return unavailable;
    WindowResizePlacement settling{target, p, r, placement.context, std::nullopt};
    co_return co_await services_.placementCoordinator.settleAndVerify(std::move(settling));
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
    publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
    setSummary(std::move(summary));
    record("layout.quick.applied", {{"result", TelemetryValue(std::move(result))}});
}

void QuickLayoutCoordinator::publishQuickLayoutApplied(const LayoutPlacementCreator& placement,
                                                       const WindowPlacementResult& result) {
    if (!isPlaced(result.status)) {
        const auto reference = referenceFrame(placement);
        if (placement.previewMode != Preview::resizedWindow || !reference || !result.observed ||
            !sizeDiffers(*result.observed, *reference)) {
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
    publish(Activity::QuickLayoutApplied{kind});
}

void QuickLayoutCoordinator::reportQuickLayoutWindowPlacement(const LayoutPlacementCreator& placement,
                                                              const SelectedWindow& target,
                                                              const WindowPlacementResult& result) {
    const bool keepsMembership = updateMaximizeRestoreRecords(placement, target, result);
    const std::string& title = target.window.title;
    const auto applied = [this](std::string value) {
        record("layout.quick.applied", {{"result", TelemetryValue(std::move(value))}});
    };
    if (result.status == WindowPlacementStatus::unavailable) {
        // A window still there whose frame could not be written was refused by its window
        // manager; one gone or unreadable says nothing of it.
        publish(Activity::QuickLayoutCancelled{.windowNotPlaced = services_.windowProvider.currentFrame(target.window).has_value()});
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        setSummary(localized("Could not place ") + title);
        applied("failed");
        return;
    }
    const bool sizeChanged = quickLayoutWindowSizeChanged(placement, result);
    if (placement.previewMode == Preview::resizedWindow && !sizeChanged) {
        reportQuickLayoutUnchanged(target, false, localized("Window unchanged"), "resizeUnchanged");
        return;
    }
    if (const auto frame = resultingFrame(result); !keepsMembership && frame) {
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
        publish(Activity::QuickLayoutCancelled{.windowNotPlaced = leftInPlace});
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
        const std::string message = localized("Window cannot fit that region");
        services_.panel.showNotice(message, "exclamationmark.triangle.fill", false, placement.context.availableFrame());
        setSummary(message);
        applied("couldNotFit");
        return;
    }
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    focusAfterPlacement(target);
    setSummary(std::move(summary));
    applied(std::move(value));
}

bool QuickLayoutCoordinator::updateMaximizeRestoreRecords(const LayoutPlacementCreator& placement,
                                                          const SelectedWindow& target,
                                                          const WindowPlacementResult& result) {
    const Preview mode = placement.previewMode;
    const auto memberBounds = anchoredMemberBounds(placement, target);
    const bool anchored = memberBounds.has_value();
    if (anchored && result.status == WindowPlacementStatus::unavailable) return true;
    if (!isPlaced(result.status)) {
        if (mode == Preview::resizedWindow) {
            const auto reference = referenceFrame(placement);
            if (reference && result.observed && sizeDiffers(*result.observed, *reference)) {
                maximizeRestoreStore_.removeRecords(target);
            }
        } else if (mode == Preview::maximize || mode == Preview::restorePreviousSize) {
            maximizeRestoreStore_.removeRecords(target);
        }
        return false;
    }
    switch (mode) {
        case Preview::maximize: {
            // A member goes back to its regions, any other window to where the session found it.
            const auto restoreFrame = anchored ? memberBounds : placement.currentWindowFrame;
            if (!restoreFrame) {
                maximizeRestoreStore_.removeRecords(target);
                return false;
            }
            const auto origin = anchored ? WindowMaximizeRestoreOrigin::anchored(*placement.maximizeRestoreWorkspaceAnchor)
                                         : WindowMaximizeRestoreOrigin::ordinary();
            maximizeRestoreStore_.recordMaximizedWindow(target, *restoreFrame, result.observed, placement.context, origin);
            return anchored;
        }
        case Preview::restorePreviousSize:
            if (anchored && result.observed) {
                (void)workspaces().updateWorkspaceMemberFrame(*placement.maximizeRestoreWorkspaceAnchor, target,
                                                              *result.observed);
            }
            maximizeRestoreStore_.removeRecords(target);
            return anchored;
        case Preview::resizedWindow:
        case Preview::currentWindowSize:
        case Preview::centeredWindow:
        case Preview::workspaceResize:
        case Preview::layoutSelection:
            if (!result.requested.isApproximatelyEqual(placement.context.availableFrame(), placedFrameTolerance)) {
                maximizeRestoreStore_.removeRecords(target);
            }
            return false;
    }
    return false;
}

}  // namespace torvane
