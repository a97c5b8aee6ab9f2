// A Quick Layout opening that waits for the placement task before it, wired to Quick Layout: the
// reducer decides, this carries its effects out.

#include "Features/Switching/AppSwitchCoordinator.hpp"

namespace torvane {

// Hands the reducer a new opening together with the task it displaces. Of the callers here, this
// one alone passes a cancelledTask, which carryOut forwards when it schedules the placement.
// Whether the reducer handled the request is of no interest to this caller.
void AppSwitchCoordinator::beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately,
                                                           TaskHandle<void> cancelledTask) {
    (void)carryOut(deferredQuickLayoutOpening_.begin(std::move(target), revealsImmediately), std::move(cancelledTask));
}

bool AppSwitchCoordinator::requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal) {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.requestOpening(std::move(target), reveal));
}

bool AppSwitchCoordinator::queueDeferredQuickLayoutControl(QuickLayoutControl control) {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.control(std::move(control)));
}

bool AppSwitchCoordinator::revealDeferredQuickLayoutOpeningImmediately() {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.holdConfirmed());
}

bool AppSwitchCoordinator::releaseDeferredQuickLayoutOpening() {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.holdReleased());
}

// Called back by the scheduled placement task. The reducer gets the placement ID the task was
// started with and the one Quick Layout holds at this moment, so a task that was replaced in
// between can be told from the current one.
void AppSwitchCoordinator::runDeferredQuickLayoutOpening(Uuid id, Uuid placementID) {
    (void)carryOut(deferredQuickLayoutOpening_.run(id, placementID, services_.quickLayout.quickLayoutWindowPlacementID()));
}

std::optional<DeferredQuickLayoutOpening> AppSwitchCoordinator::deferredQuickLayoutOpening() {
    dropStaleDeferredQuickLayoutOpening();
    return deferredQuickLayoutOpening_.opening();
}

void AppSwitchCoordinator::dropStaleDeferredQuickLayoutOpening() {
    // Quick Layout may cancel or replace its placement task without going through the
    // coordinator; an opening whose task is no longer current would otherwise swallow every
    // control key and release that follows.
    if (!deferredQuickLayoutOpening_.isPending()) return;
    // Example: the opening was scheduled as placement A. While Quick Layout still reports A the
    // opening stays; once it reports B, or none, the opening is dropped.
    if (services_.quickLayout.quickLayoutWindowPlacementID() == deferredQuickLayoutOpeningPlacementID_) return;
    // The reducer is reset directly and not through carryOut, so the placement task that Quick
    // Layout holds by now, which belongs to someone else, is left alone.
    deferredQuickLayoutOpening_.drop();
    deferredQuickLayoutOpeningPlacementID_.reset();
}

bool AppSwitchCoordinator::carryOut(DeferredQuickLayoutEffects effects, TaskHandle<void> cancelledTask) {
    const bool handled = effects.handled;
    auto& quickLayout = services_.quickLayout;
    // The ID returned by the scheduling is kept, because dropStaleDeferredQuickLayoutOpening
    // compares it with Quick Layout's current one.
    if (const auto openingID = effects.scheduledOpeningID) {
        const std::weak_ptr<int> alive = alive_;
        deferredQuickLayoutOpeningPlacementID_ = quickLayout.scheduleQuickLayoutWindowPlacement(
            std::move(cancelledTask), [this, alive, openingID = *openingID](Uuid placementID) {
                // The weak token is tested before this is touched, since the callback may run
                // after the coordinator is gone.
                if (!alive.expired()) runDeferredQuickLayoutOpening(openingID, placementID);
            });
    }
    if (effects.cancelsPlacementTask) {
        deferredQuickLayoutOpeningPlacementID_.reset();
        (void)quickLayout.cancelQuickLayoutWindowPlacement();
    }
    if (effects.clearsPlacementTask) {
        deferredQuickLayoutOpeningPlacementID_.reset();
        quickLayout.clearQuickLayoutWindowPlacementTask();
    }
    if (effects.summary) setLastActionSummary(std::move(*effects.summary));
    if (effects.telemetry && services_.telemetry) services_.telemetry(std::move(*effects.telemetry));
    if (!effects.opening) return handled;

    // effects is a by-value parameter, so this reference stays valid through the calls below, even
    // if they change the reducer.
    DeferredQuickLayoutReplay& replay = *effects.opening;
    quickLayout.openQuickLayout(std::move(replay.target), replay.reveal);
    // What arrived meanwhile applies only to a Quick Layout that did open; a refusal has said why.
    const auto isOpen = [&] {
        return quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::quickLayout &&
               quickLayout.quickLayoutPlacement().has_value();
    };
    if (!isOpen()) return handled;
    // The release is replayed last, so that the controls reach Quick Layout before the hold ends.
    if (replay.directControl) quickLayout.dispatchQuickLayoutControl(*replay.directControl);
    for (const auto& control : replay.handledControls) quickLayout.handleQuickLayoutControl(control);
    if (replay.replaysRelease) quickLayout.handleQuickLayoutHoldRelease(ShortcutRegistrationOwner::quickLayoutHold());
    return handled;
}

}  // namespace torvane
