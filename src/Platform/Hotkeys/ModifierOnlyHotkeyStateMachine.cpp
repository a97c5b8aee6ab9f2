/*
 * Turns modifier changes, key presses and timer expiries into a list of effects that the owner
 * carries out in order. A matching press creates a candidate and asks for a timer; the expiry
 * comes back with the candidate's id and either fires the hold, postpones it or spoils it. Phase
 * and candidate change together: `enter` drops the candidate, while a start or restart stores one
 * along with the pending phase. A first tap outlives its candidate in `lastTap_`, where the next
 * press and release look for it.
 */
#include "Platform/Hotkeys/ModifierOnlyHotkeyStateMachine.hpp"

#include <ostream>
#include <utility>

namespace torvane {
namespace {

using Effect = ModifierOnlyHotkeyStateMachine::Effect;
using Phase = ModifierOnlyHotkeyStateMachine::Phase;

// Times come from nanosecond clocks turned into seconds; two instants within a nanosecond are the
// same instant, so the edges of the tap and double-tap windows do not depend on rounding.
constexpr double sameInstant = 1e-9;

}  // namespace

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::handleModifierFlags(const ModifierFlagsInput& input) {
    if (!input.allowsHistoryTap) discardHistoryTap();
    // Shift may go up or down during a hold without ending it. The tap check above still runs
    // first, so such a change can cost the press its history tap.
    if (input.isShiftModifierChange && (phase_ == Phase::pending || phase_ == Phase::holding)) return {};

    if (input.matchesHyperOnly) {
        // A repeated match is not a new start, and after an interruption the layer must be
        // released before a match counts again.
        if (phase_ != Phase::idle) return {};
        if (input.isAnyNonModifierKeyPressed && input.isAnyNonModifierKeyPressed()) {
            return {Effect::recordIgnored("non-modifier key is still pressed", input.source)};
        }
        // With a first tap released at 10.0, a press at 10.3 still pairs, while one at 10.31
        // forgets it and counts as a first tap itself.
        if (lastTap_ && input.now - lastTap_->releasedAt > doubleTapWindow + sameInstant) lastTap_.reset();
        Candidate candidate{
            .id = Uuid::random(),
            .startKeyEventSequence = input.startKeyEventSequence,
            .continuingKeyCodes = {},
            .revealDeadlineReached = false,
            .tapStartedAt = historyNavigationMode != HyperHistoryNavigationMode::off && input.allowsHistoryTap
                                ? std::optional<double>(input.now)
                                : std::nullopt,
            .historyDirection = lastTap_ ? lastTap_->direction : input.historyDirection,
        };
        // Copied before the candidate is moved away, because the timer effect must carry the same
        // id.
        const Uuid id = candidate.id;
        candidate_ = std::move(candidate);
        phase_ = Phase::pending;
        return {Effect::emitHoldStart(), Effect::scheduleHold(id)};
    }

    if (input.containsHyperLayer) {
        // The layer is held, but with the wrong Shift state.
        discardHistoryTap();
        // Only a pending hold is spoiled here: a fired hold goes on, and idle stays idle.
        if (phase_ != Phase::pending) return {};
        enter(Phase::interrupted);
        return {Effect::cancelHoldTimer()};
    }

    return handleHyperReleased(input.source, input.now);
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::handleHyperReleased(std::string_view source, double now) {
    switch (phase_) {
        case Phase::idle:
            return {};
        case Phase::interrupted:
            enter(Phase::idle);
            return {Effect::cancelHoldTimer()};
        case Phase::holding:
            enter(Phase::idle);
            return {Effect::cancelHoldTimer(), Effect::emitHoldRelease(source)};
        case Phase::pending:
            break;
    }

    // Taken out before `enter` clears `candidate_`; its press time and direction decide the tap
    // below.
    const Candidate candidate = std::move(*candidate_);
    enter(Phase::idle);
    Effects effects{Effect::cancelHoldTimer(), Effect::emitHoldRelease(source)};

    bool isTap = false;
    if (historyNavigationMode != HyperHistoryNavigationMode::off && candidate.tapStartedAt) {
        const double held = now - *candidate.tapStartedAt;
        // With a hold of 0.5 s, a press of 0.2 s is a tap and one of 0.25 s is not. With a hold of
        // 0.15 s, the 0.2 s press fails the second test.
        isTap = held < tapLimit - sameInstant && held < holdDuration - sameInstant;
    }
    // A press that was too long or lost its tap also breaks a waiting double tap.
    if (!isTap) {
        lastTap_.reset();
        return effects;
    }
    // Only the first tap of a pair stops here. In a mode that is neither off nor double tap, each
    // tap falls through and navigates at once.
    if (historyNavigationMode == HyperHistoryNavigationMode::doubleTap && !lastTap_) {
        lastTap_ = LastTap{now, candidate.historyDirection};
        return effects;
    }
    lastTap_.reset();
    effects.push_back(candidate.historyDirection == WindowHistoryDirection::forward ? Effect::navigateHistoryForward()
                                                                                     : Effect::navigateHistoryBack());
    return effects;
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::holdTimerFired(const Uuid& candidateID,
                                                                                      std::uint64_t keyEventSequence,
                                                                                      bool isNonModifierKeyPressed) {
    // An expiry from before a restart carries an old id and is dropped, so it cannot fire the
    // newer candidate early.
    if (phase_ != Phase::pending || candidate_->id != candidateID) return {};
    discardHistoryTap();
    const bool sawNoKeyEvent = keyEventSequence == candidate_->startKeyEventSequence;
    // The only key still down is one that may continue the hold, so the expiry is remembered and
    // `continuingKeyReleased` fires the hold later.
    if (sawNoKeyEvent && !candidate_->continuingKeyCodes.empty()) {
        candidate_->revealDeadlineReached = true;
        return {};
    }
    // A moved counter means a key event came in since the start, which spoils the hold even if
    // that key is up again by now.
    if (!sawNoKeyEvent) isNonModifierKeyPressed = true;
    if (!isNonModifierKeyPressed) {
        enter(Phase::holding);
        return {Effect::emitHold()};
    }
    enter(Phase::interrupted);
    return {Effect::recordIgnored("hold candidate was interrupted before timer fired", "timer")};
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::handleInterveningKeyDown(
    std::uint32_t keyCode, ModifierOnlyInterveningKeyPolicy policy, bool isHyperHeld, std::uint64_t keyEventSequence) {
    discardHistoryTap();
    // The history tap is already gone at this point, even when the key changes nothing else.
    if (!isHyperHeld || phase_ == Phase::interrupted || phase_ == Phase::holding) return {};
    if (phase_ == Phase::idle) {
        // A key pressed while the layer is held spoils the next exact-Hyper start.
        enter(Phase::interrupted);
        return {};
    }
    switch (policy) {
        case ModifierOnlyInterveningKeyPolicy::quickLayoutControl:
            return restart(*candidate_, keyEventSequence);
        case ModifierOnlyInterveningKeyPolicy::interrupt:
            enter(Phase::interrupted);
            return {Effect::cancelHoldTimer(), Effect::emitHoldCancel("interrupted")};
        case ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus: {
            // An auto-repeat of the one continuing key must not keep restarting the timer.
            if (candidate_->continuingKeyCodes == std::set<std::uint32_t>{keyCode}) return {};
            Candidate candidate = *candidate_;
            // Only the newest key is tracked: if 5 goes down while 4 is held, the set becomes {5},
            // and the release of 4 then changes nothing.
            candidate.continuingKeyCodes = {keyCode};
            return restart(std::move(candidate), keyEventSequence);
        }
    }
    return {};
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::continuingKeyReleased(
    std::uint32_t keyCode, ModifierOnlyInterveningKeyPolicy policy, std::uint64_t keyEventSequence) {
    if (policy != ModifierOnlyInterveningKeyPolicy::continueQuickLayoutAfterFocus || phase_ != Phase::pending) return {};
    if (candidate_->continuingKeyCodes.erase(keyCode) == 0) return {};
    // Moves the baseline up to this release, so that a timer still running does not take the key
    // events before it for an interruption.
    candidate_->startKeyEventSequence = keyEventSequence;
    // Without an expired deadline the running timer decides as usual.
    if (candidate_->revealDeadlineReached && candidate_->continuingKeyCodes.empty()) {
        enter(Phase::holding);
        return {Effect::emitHold()};
    }
    return {};
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::restartHold(std::uint64_t keyEventSequence) {
    discardHistoryTap();
    if (phase_ != Phase::pending) return {};
    return restart(*candidate_, keyEventSequence);
}

void ModifierOnlyHotkeyStateMachine::discardHistoryTap() {
    if (candidate_) candidate_->tapStartedAt.reset();
    lastTap_.reset();
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::reset() {
    discardHistoryTap();
    // Read before `enter` overwrites the phase.
    const bool isUnderWay = phase_ == Phase::pending || phase_ == Phase::holding;
    enter(Phase::idle);
    if (isUnderWay) return {Effect::cancelHoldTimer(), Effect::emitHoldCancel("cancelled")};
    return {Effect::cancelHoldTimer()};
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::cancel() {
    discardHistoryTap();
    if (phase_ == Phase::idle) return {};
    // Goes to interrupted, not idle, so that modifiers still held cannot start a new candidate
    // before they are released.
    enter(Phase::interrupted);
    return {Effect::cancelHoldTimer(), Effect::emitHoldCancel("cancelled")};
}

ModifierOnlyHotkeyStateMachine::Effects ModifierOnlyHotkeyStateMachine::restart(Candidate candidate,
                                                                               std::uint64_t keyEventSequence) {
    // The fresh id makes any expiry of the previous timer stale. No start effect is sent, since
    // the gesture is the same one; continuing keys stay in the candidate.
    candidate.id = Uuid::random();
    candidate.startKeyEventSequence = keyEventSequence;
    candidate.revealDeadlineReached = false;
    const Uuid id = candidate.id;
    candidate_ = std::move(candidate);
    phase_ = Phase::pending;
    return {Effect::scheduleHold(id)};
}

// Not usable for pending, which needs a candidate: this would leave the phase without one, and
// later code dereferences `candidate_` unchecked.
void ModifierOnlyHotkeyStateMachine::enter(Phase phase) {
    phase_ = phase;
    candidate_.reset();
}

std::string_view rawValue(ModifierOnlyHotkeyStateMachine::Phase phase) {
    switch (phase) {
        case Phase::pending: return "pending";
        case Phase::idle: return "idle";
        case Phase::interrupted: return "interrupted";
        case Phase::holding: return "holding";
    }
    return "";
}

std::string_view rawValue(ModifierOnlyHotkeyStateMachine::Effect::Kind kind) {
    using Kind = Effect::Kind;
    switch (kind) {
        case Kind::scheduleHold: return "scheduleHold";
        case Kind::recordIgnored: return "recordIgnored";
        case Kind::emitHoldRelease: return "emitHoldRelease";
        case Kind::emitHoldCancel: return "emitHoldCancel";
        case Kind::navigateHistoryBack: return "navigateHistoryBack";
        case Kind::navigateHistoryForward: return "navigateHistoryForward";
        case Kind::emitHoldStart: return "emitHoldStart";
        case Kind::cancelHoldTimer: return "cancelHoldTimer";
        case Kind::emitHold: return "emitHold";
    }
    return "";
}

// Appends only the fields that the kind fills in, for example `recordIgnored(reason, source)`, or
// the bare name for `emitHold`.
std::ostream& operator<<(std::ostream& stream, const ModifierOnlyHotkeyStateMachine::Effect& effect) {
    stream << rawValue(effect.kind);
    switch (effect.kind) {
        case Effect::Kind::scheduleHold: return stream << "(" << effect.candidateID.text() << ")";
        case Effect::Kind::recordIgnored: return stream << "(" << effect.reason << ", " << effect.source << ")";
        case Effect::Kind::emitHoldRelease:
        case Effect::Kind::emitHoldCancel: return stream << "(" << effect.source << ")";
        default: return stream;
    }
}

}  // namespace torvane
