/*
 * Keeps at most one waiting Quick Layout opening and turns each event into a new state plus a
 * description of effects, without calling Quick Layout itself. `begin` creates the opening, later
 * events edit or drop it, and `run` consumes it and packs what was collected into a replay. An
 * event that finds nothing pending returns empty effects, whose `handled` is false, so the caller
 * treats it as usual.
 */
#include "Features/Switching/DeferredQuickLayoutOpening.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::begin(std::optional<SelectedWindow> target,
                                                                    bool revealsImmediately) {
    // The fresh id makes a task scheduled for an earlier opening fail the check in `run`. Controls
    // and a release collected by that earlier opening are discarded with it.
    opening_ = DeferredQuickLayoutOpening{Uuid::random(), std::move(target), revealsImmediately, {}, false};
    DeferredQuickLayoutEffects effects;
    effects.scheduledOpeningID = opening_->id;
    return effects;
}

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::requestOpening(std::optional<SelectedWindow> target,
                                                                             bool reveal) {
    if (!opening_) return {};
    // A request without a target keeps the window chosen earlier.
    if (target) opening_->target = std::move(target);
    // After a release the overlay must stay hidden, so a late revealing request cannot undo what
    // `holdReleased` set.
    if (reveal && !opening_->releasePending) opening_->revealsImmediately = true;
    return DeferredQuickLayoutEffects{.handled = true};
}

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::holdConfirmed() {
    if (!opening_) return {};
    if (!opening_->releasePending) opening_->revealsImmediately = true;
    return DeferredQuickLayoutEffects{.handled = true};
}

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::control(QuickLayoutControl control) {
    if (!opening_) return {};
    if (control.kind != QuickLayoutControl::Kind::cancel) {
        opening_->controls.push_back(std::move(control));
        return DeferredQuickLayoutEffects{.handled = true};
    }
    // Controls queued before the cancel are lost with the opening; none of them is replayed.
    opening_.reset();
    DeferredQuickLayoutEffects effects{.handled = true, .cancelsPlacementTask = true};
    effects.summary = localized("Quick Layout cancelled");
    effects.telemetry = TelemetrySignal{"layout.quick.cancelled", {{"clearedLayoutCreator", false}}};
    return effects;
}

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::holdReleased() {
    if (!opening_) return {};
    // A hold released before any control key asked for nothing, so the opening is abandoned and
    // its task cancelled.
    if (opening_->controls.empty()) {
        opening_.reset();
        return DeferredQuickLayoutEffects{.handled = true, .cancelsPlacementTask = true};
    }
    opening_->releasePending = true;
    opening_->revealsImmediately = false;
    return DeferredQuickLayoutEffects{.handled = true};
}

bool DeferredQuickLayoutOpeningReducer::drop() {
    const bool wasPending = opening_.has_value();
    opening_.reset();
    return wasPending;
}

DeferredQuickLayoutEffects DeferredQuickLayoutOpeningReducer::run(Uuid id, Uuid placementID,
                                                                  std::optional<Uuid> currentPlacementID) {
    // A mismatch in either check leaves the pending opening untouched, since it may belong to a
    // newer task.
    if (!opening_ || opening_->id != id) return {};
    if (currentPlacementID != placementID) return {};
    DeferredQuickLayoutOpening opening = std::move(*opening_);
    // Emptied before the replay is carried out, so events that arrive while Quick Layout opens are
    // not queued on an opening that has already run.
    opening_.reset();

    DeferredQuickLayoutReplay replay{std::move(opening.target), opening.revealsImmediately && !opening.releasePending,
                                     std::nullopt, {}, opening.releasePending};
    auto controls = std::move(opening.controls);
    auto next = controls.begin();
    // With A, B, C queued and A able to open a closed Quick Layout, A becomes the direct control
    // and B, C the handled ones; otherwise all three are handled. The increment keeps the
    // moved-from A out of the second list.
    if (next != controls.end() && next->opensClosedQuickLayout()) replay.directControl = std::move(*next++);
    replay.handledControls.assign(std::make_move_iterator(next), std::make_move_iterator(controls.end()));

    DeferredQuickLayoutEffects effects{.handled = true, .clearsPlacementTask = true};
    effects.opening = std::move(replay);
    return effects;
}

}  // namespace torvane
