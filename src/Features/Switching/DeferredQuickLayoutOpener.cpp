// A Quick Layout opening that waits for the placement task before it, wired to Quick Layout: the
// reducer decides, this carries its effects out.

#include "Features/Switching/DeferredQuickLayoutOpener.hpp"

namespace torvane {

// No stale check comes first here, because the reducer overwrites whatever opening it held and
// `carryOut` then stores the new placement id. The result is dropped since `begin` leaves
// `handled` false.
void DeferredQuickLayoutOpener::beginDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool revealsImmediately,
                                                           TaskHandle<void> cancelledTask) {
    (void)carryOut(deferredQuickLayoutOpening_.begin(std::move(target), revealsImmediately), std::move(cancelledTask));
}

bool DeferredQuickLayoutOpener::requestDeferredQuickLayoutOpening(std::optional<SelectedWindow> target, bool reveal) {
    // Without this, an opening whose task is gone would take the request and answer true, and
    // nothing would ever open.
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.requestOpening(std::move(target), reveal));
}

bool DeferredQuickLayoutOpener::queueDeferredQuickLayoutControl(QuickLayoutControl control) {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.control(std::move(control)));
}

bool DeferredQuickLayoutOpener::revealDeferredQuickLayoutOpeningImmediately() {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.holdConfirmed());
}

bool DeferredQuickLayoutOpener::releaseDeferredQuickLayoutOpening() {
    dropStaleDeferredQuickLayoutOpening();
    return carryOut(deferredQuickLayoutOpening_.holdReleased());
}

void DeferredQuickLayoutOpener::runDeferredQuickLayoutOpening(Uuid id, Uuid placementID) {
    (void)carryOut(deferredQuickLayoutOpening_.run(id, placementID, services_.quickLayout.quickLayoutWindowPlacementID()));
}

// Not a plain read: a stale opening is forgotten on the way, so two calls can differ although no
// event came between them.
std::optional<DeferredQuickLayoutOpening> DeferredQuickLayoutOpener::deferredQuickLayoutOpening() {
    dropStaleDeferredQuickLayoutOpening();
    return deferredQuickLayoutOpening_.opening();
}

void DeferredQuickLayoutOpener::dropStaleDeferredQuickLayoutOpening() {
    // Quick Layout may cancel or replace its placement task without going through the
    // coordinator; an opening whose task is no longer current would otherwise swallow every
    // control key and release that follows.
    if (!deferredQuickLayoutOpening_.isPending()) return;
    // An empty current id also differs from the stored one, so a placement that was cancelled and
    // not replaced counts as stale too.
    if (services_.quickLayout.quickLayoutWindowPlacementID() == deferredQuickLayoutOpeningPlacementID_) return;
    deferredQuickLayoutOpening_.drop();
    deferredQuickLayoutOpeningPlacementID_.reset();
}

bool DeferredQuickLayoutOpener::carryOut(DeferredQuickLayoutEffects effects, TaskHandle<void> cancelledTask) {
    const bool handled = effects.handled;
    auto& quickLayout = services_.quickLayout;
    if (const auto openingID = effects.scheduledOpeningID) {
        const std::weak_ptr<int> alive = alive_;
        // The cancelled task is handed over so that the placement waits for its end. The returned
        // id is what `dropStaleDeferredQuickLayoutOpening` later compares with the current one.
        deferredQuickLayoutOpeningPlacementID_ = quickLayout.scheduleQuickLayoutWindowPlacement(
            std::move(cancelledTask), [this, alive, openingID = *openingID](Uuid placementID) {
                // `this` is captured raw, so the token has to be tested before any member is
                // touched.
                if (!alive.expired()) runDeferredQuickLayoutOpening(openingID, placementID);
            });
    }
    if (effects.cancelsPlacementTask) {
        // The reducer has already dropped its opening by now, so the id that belonged to it goes
        // as well.
        deferredQuickLayoutOpeningPlacementID_.reset();
        (void)quickLayout.cancelQuickLayoutWindowPlacement();
    }
    // Reached from `run`, inside the placement task itself, so the handle is cleared rather than
    // cancelled. It has to happen before `openQuickLayout` below, so that Quick Layout no longer
    // holds this task when it is asked to open.
    if (effects.clearsPlacementTask) {
        deferredQuickLayoutOpeningPlacementID_.reset();
        quickLayout.clearQuickLayoutWindowPlacementTask();
    }
    if (effects.summary) services_.feed.setLastActionSummary(std::move(*effects.summary));
    if (effects.telemetry && services_.telemetry) services_.telemetry(std::move(*effects.telemetry));
    if (!effects.opening) return handled;

    DeferredQuickLayoutReplay& replay = *effects.opening;
    quickLayout.openQuickLayout(std::move(replay.target), replay.reveal);
    // What arrived meanwhile applies only to a Quick Layout that did open; a refusal has said why.
    const auto isOpen = [&] {
        return quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::quickLayout &&
               quickLayout.quickLayoutPlacement().has_value();
    };
    if (!isOpen()) return handled;
    if (replay.directControl) quickLayout.dispatchQuickLayoutControl(*replay.directControl);
    // Replayed in order of arrival and before the release, so the keys pressed during the hold act
    // before it ends.
    for (const auto& control : replay.handledControls) quickLayout.handleQuickLayoutControl(control);
    if (replay.replaysRelease) quickLayout.handleQuickLayoutHoldRelease(ShortcutRegistrationOwner::quickLayoutHold());
    return handled;
}

// Reducer and id are emptied before the cancel, so nothing is pending any more when Quick Layout
// ends the task. The returned handle is of the kind `beginDeferredQuickLayoutOpening` takes as its
// cancelled task.
TaskHandle<void> DeferredQuickLayoutOpener::cancelQuickLayoutWindowPlacement() {
    deferredQuickLayoutOpening_.drop();
    deferredQuickLayoutOpeningPlacementID_.reset();
    return services_.quickLayout.cancelQuickLayoutWindowPlacement();
}

}  // namespace torvane
