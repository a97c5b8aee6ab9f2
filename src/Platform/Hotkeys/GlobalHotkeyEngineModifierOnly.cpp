// The engine side of the modifier-only shortcut: the listen-only tap and the key monitors that
// feed the state machine, the intervening-key policy, the hold timer and the machine's effects.

#include <fmt/format.h>

#include <algorithm>

#include "Foundation/Task.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"
#include "Platform/Hotkeys/HyperKeyEventMarker.hpp"
#include "Platform/Hotkeys/ModifierKeyCodes.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane {
namespace {

using Effect = ModifierOnlyHotkeyStateMachine::Effect;

// Button releases, drags and pointer movement are left out on purpose: handleModifierOnlyTapEvent
// ends a history tap for the types listed here and ignores those others.
bool isMouseDownOrScroll(os::EventType type) {
    return type == os::EventType::leftMouseDown || type == os::EventType::rightMouseDown ||
           type == os::EventType::otherMouseDown || type == os::EventType::scrollWheel;
}

}  // namespace

// Only stores the value; the state machine and the hold timer keep running. Effects look the
// registration up when they are applied, so a hold that began under the old registration reports
// its end to the new one, or to nobody if the new one is empty. To tell the old owner about a
// cancel, call cancelModifierOnlyHold before replacing the registration.
void GlobalHotkeyEngine::setModifierOnlyRegistration(std::optional<ModifierOnlyRegistration> registration) {
    modifierOnlyRegistration_ = std::move(registration);
}

// Ends a hold that is waiting for its timer or already running. In other phases it does nothing,
// so a caller need not check the phase first.
void GlobalHotkeyEngine::cancelModifierOnlyHold() {
    using Phase = ModifierOnlyHotkeyStateMachine::Phase;
    const Phase phase = modifierOnlyStateMachine_.phase();
    if (phase != Phase::pending && phase != Phase::holding) return;
    applyModifierOnlyEffects(modifierOnlyStateMachine_.cancel());
}

void GlobalHotkeyEngine::restartModifierOnlyHold() {
    applyModifierOnlyEffects(modifierOnlyStateMachine_.restartHold(eventTapKeyEvents_->keyEventSequence()));
}

// The flag is cleared before the effects run, because those may call out to owners. A Hyper
// release that arrives afterwards finds the flag false and is dropped by handleHyperKeyEvent, and
// the next press counts as a fresh one instead of a repeat.
void GlobalHotkeyEngine::resetPhysicalHyperState() {
    isPhysicalHyperDown_ = false;
    applyModifierOnlyEffects(modifierOnlyStateMachine_.reset());
}

// MARK: The tap

void GlobalHotkeyEngine::installModifierOnlyEventTap() {
    // Installing twice is harmless: the tap already in place stays, with its context.
    if (eventTap_) return;
    // The context carries a raw engine pointer, and the tap's closure holds the context only
    // weakly. The engine keeps the one lasting strong reference in eventTapContext_, so dropping
    // that is enough to turn late callbacks into no-ops.
    auto context = std::make_shared<Context>(Context{this, eventTapKeyEvents_, physicalShiftSnapshots_, &environment_.executor});
    const auto tap = environment_.eventTaps.createSessionEventTap(
        os::EventTapPlacement::headInsert, os::EventTapOptions::listenOnly, modifierOnlyEventTapMask,
        [weakContext = std::weak_ptr<Context>(context)](const os::KeyEvent& event) {
            return modifierOnlyEventTapCallback(event, weakContext);
        });
    // On failure eventTap_ stays empty, so a later call tries again, and the local context dies on
    // return.
    if (!tap) {
        environment_.logger.error("Modifier-only CGEvent tap could not be installed");
        return;
    }
    environment_.eventTaps.setEnabled(*tap, true);
    eventTap_ = *tap;
    eventTapContext_ = std::move(context);
    environment_.logger.info("Modifier-only CGEvent tap installed");
}

// Can be called with no tap installed; each part is then skipped or has nothing to do.
void GlobalHotkeyEngine::removeModifierOnlyEventTap() {
    // Cleared before the tap goes away: work that has already locked the context keeps it alive
    // past the reset below, and the null pointer is what stops it from reaching the engine.
    if (eventTapContext_) eventTapContext_->engine = nullptr;
    if (eventTap_) {
        environment_.eventTaps.invalidate(*eventTap_);
        eventTap_.reset();
        environment_.logger.info("Modifier-only CGEvent tap removed");
    }
    eventTapContext_.reset();
}

// Hands the event back unchanged on every path, even when the context is gone. The weak context is
// checked here and again inside the posted work, since the tap may be removed between the two.
std::optional<os::KeyEvent> GlobalHotkeyEngine::modifierOnlyEventTapCallback(const os::KeyEvent& event,
                                                                             const std::weak_ptr<Context>& weakContext) {
    // Only listens: copies what it needs, counts key events (so work after it already sees the
    // count), reads the Shift state, and leaves the rest to the main executor.
    const auto context = weakContext.lock();
    if (!context) return event;
    const os::EventType type = event.type;
    const os::KeyCode keyCode = event.keyCode;
    // Mouse, scroll and modifier changes take this path, and so do the notices that the system has
    // disabled the tap. None of them is counted as a key event.
    if (type != os::EventType::keyDown && type != os::EventType::keyUp) {
        // Compared here because the posted work gets copied values and not the event itself.
        const bool isOwnHyperEvent = event.sourceUserData == hyperKeyEventMarker;
        const os::EventFlags flags = event.flags;
        const auto physicalShifts = context->physicalShiftSnapshots->read();
        context->executor->post([weakContext, type, keyCode, flags, physicalShifts, isOwnHyperEvent] {
            const auto alive = weakContext.lock();
            if (alive && alive->engine) {
                alive->engine->handleModifierOnlyTapEvent(type, keyCode, flags, physicalShifts, isOwnHyperEvent);
            }
        });
        return event;
    }
    if (keyCode == os::vk::f18) return event;
    // Counted at once and not in the posted work, so a hold timer that expires before that work
    // runs still sees the key. Quick Layout control keys are left out of the count because using
    // them must not look like typing during the hold.
    if (!isQuickLayoutControlKeyCode(keyCode)) context->eventTapKeyEvents->recordKeyEvent(keyCode);
    const os::EventFlags flags = event.flags;
    // Read at the time of the event; by the time the posted work runs, a Shift key may have moved.
    const auto physicalShifts = context->physicalShiftSnapshots->read();
    const bool isDown = type == os::EventType::keyDown;
    context->executor->post([weakContext, isDown, keyCode, flags, physicalShifts] {
        const auto alive = weakContext.lock();
        if (!alive || !alive->engine) return;
        if (isDown) {
            alive->engine->handleTapKeyDown(keyCode, flags, physicalShifts);
            return;
        }
        alive->engine->overlayControls_.updateLayoutActionKeys(keyCode, false, flags, physicalShifts);
        // The update above can run a callback that removes the tap and so clears the engine
        // pointer, which is why it is tested a second time.
        if (alive->engine) alive->engine->handleModifierOnlyKeyUp(keyCode);
    });
    return event;
}

// Runs on the executor after the tap callback. It handles the disabled notices first, then clicks
// and scrolls, and goes on only for modifier changes.
void GlobalHotkeyEngine::handleModifierOnlyTapEvent(os::EventType type, os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts,
                                                    bool isOwnHyperEvent) {
    if (type == os::EventType::tapDisabledByTimeout || type == os::EventType::tapDisabledByUserInput) {
        // The tap may have been removed after this notice was posted; then there is nothing to
        // turn back on.
        if (!eventTap_) return;
        environment_.eventTaps.setEnabled(*eventTap_, true);
        environment_.logger.info("Modifier-only CGEvent tap re-enabled");
        return;
    }
    if (isMouseDownOrScroll(type)) {
        // A click or a scroll during a Hyper press is never a history tap.
        modifierOnlyStateMachine_.discardHistoryTap();
        return;
    }
    if (type != os::EventType::flagsChanged) return;
    // With the built-in Hyper key, the press and release arrive through handleHyperKeyEvent.
    // Events carrying the marker are skipped so that the same press is not handled twice.
    if (usesPhysicalHyperInput_ && isOwnHyperEvent) return;
    // The built-in Hyper key's tap tracks the physical Shift keys, and it may sit after this tap in
    // the chain: the snapshot read in the callback may not know this very change yet, and would
    // undo what the key monitors (which come after every tap) made of it. By now the tap knows.
    const HyperKeyPhysicalShiftSnapshot shifts = usesPhysicalHyperInput_ ? physicalShiftSnapshots_->read() : physicalShifts;
    // A modifier change has no up or down of its own, so the Shift flag stands in for it. With one
    // Shift released while the other is still held, this passes true.
    overlayControls_.updateQuickLayoutActionKey(keyCode, (modifierFlags & os::EventFlag::shift) != 0, modifierFlags, shifts);
    if (usesPhysicalHyperInput_) {
        // A change of another modifier means the Hyper press is more than a tap. Shift is let
        // through because it selects the direction of the history tap.
        if (!isShiftKeyCode(keyCode)) modifierOnlyStateMachine_.discardHistoryTap();
        return;
    }
    feedModifierFlags(keyCode, modifierFlags, "CGEvent tap");
}

void GlobalHotkeyEngine::handleTapKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                          const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    overlayControls_.updateLayoutActionKeys(keyCode, true, modifierFlags, physicalShifts);
    handleModifierOnlyKeyDown(keyCode, modifierFlags, physicalShifts);
}

// MARK: The key monitors

std::optional<os::KeyEvent> GlobalHotkeyEngine::handleMonitorEvent(const os::KeyEvent& event) {
    switch (event.type) {
        case os::EventType::keyDown:
            // handleKeyDown returns true for a monitored key only when a shortcut with exactly
            // this chord fired. The empty result then keeps the key from going on to the app.
            if (handleKeyDown(event.keyCode, os::deviceIndependentFlags(event.flags), physicalShiftSnapshots_->read(), false)) {
                return std::nullopt;
            }
            break;
        case os::EventType::keyUp:
            // The press of this key is ignored by handleKeyDown and by the tap callback, so its
            // release must be ignored too.
            if (event.keyCode != os::vk::f18) handleModifierOnlyKeyUp(event.keyCode);
            break;
        case os::EventType::flagsChanged:
            handleMonitoredFlagsChanged(event);
            break;
        default:
            break;
    }
    return event;
}

// The monitor's counterpart of the tap's modifier handling. Unlike the tap path it also updates
// the Layout Creator's action key.
void GlobalHotkeyEngine::handleMonitoredFlagsChanged(const os::KeyEvent& event) {
    if (usesPhysicalHyperInput_ && event.sourceUserData == hyperKeyEventMarker) return;
    const os::KeyCode keyCode = event.keyCode;
    const os::EventFlags flags = os::deviceIndependentFlags(event.flags);
    const bool hasShift = (flags & os::EventFlag::shift) != 0;
    const auto physicalShifts = physicalShiftSnapshots_->read();
    overlayControls_.updateQuickLayoutActionKey(keyCode, hasShift, flags, physicalShifts);
    overlayControls_.updateLayoutCreatorActionKey(keyCode, hasShift, flags, physicalShifts);
    if (usesPhysicalHyperInput_) {
        if (!isShiftKeyCode(keyCode)) modifierOnlyStateMachine_.discardHistoryTap();
        return;
    }
    // The tap may have fed the same change already; the machine's state makes this copy a no-op.
    feedModifierFlags(keyCode, flags, "AppKit monitor");
}

// Turns raw flags into the machine's input. If Hyper is Control, Option and Command, holding those
// three gives matchesHyperOnly and containsHyperLayer both true; adding Shift makes
// matchesHyperOnly false while containsHyperLayer stays true. If Shift belongs to Hyper, the three
// alone satisfy neither.
void GlobalHotkeyEngine::feedModifierFlags(os::KeyCode keyCode, os::EventFlags modifierFlags, std::string_view source) {
    if (!modifierOnlyRegistration_) return;
    const ShortcutModifierSet& hyper = modifierOnlyRegistration_->modifiers;
    const bool containsHyperLayer = holdsAll(modifierFlags, eventFlagMask(hyper));
    const bool holdsShift = (modifierFlags & os::EventFlag::shift) != 0;
    // Tells the machine which key moved, not what is held: letting go of Shift with the other
    // modifiers down can also leave Hyper alone, and without this it would look like a new Hyper
    // press. For the same reason such a change cannot start a history tap unless Shift is part of
    // Hyper.
    const bool isShiftChange = isShiftKeyCode(keyCode);
    ModifierOnlyHotkeyStateMachine::ModifierFlagsInput input{
        .matchesHyperOnly = containsHyperLayer && holdsShift == hyper.shift,
        .containsHyperLayer = containsHyperLayer,
        .isShiftModifierChange = isShiftChange,
        .startKeyEventSequence = eventTapKeyEvents_->keyEventSequence(),
        .isAnyNonModifierKeyPressed = [this] { return isAnyNonModifierKeyPressed(); },
        .source = source,
        .now = uptimeSeconds(),
        .allowsHistoryTap = !overlayControls_.isLayoutCreatorControlsEnabled() && (!isShiftChange || hyper.shift),
        .historyDirection = WindowHistoryDirection::back,
    };
    applyModifierOnlyEffects(modifierOnlyStateMachine_.handleModifierFlags(input));
}

// MARK: Keys during a hold

void GlobalHotkeyEngine::handleModifierOnlyKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                   const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (!modifierOnlyRegistration_) return;
    const auto policy = interveningKeyPolicy(keyCode, modifierFlags, physicalShifts);
    // Kept for the release, when the modifiers may already be up and the same lookup could give
    // another answer. A repeated press overwrites the entry.
    lastInterveningKeyPolicyByKeyCode_.insert_or_assign(keyCode, policy);
    // In built-in mode the flags are not consulted; isPhysicalHyperDown_ follows the trigger
    // events instead.
    const bool isHyperHeld = usesPhysicalHyperInput_
                                 ? isPhysicalHyperDown_
                                 : holdsAll(modifierFlags, eventFlagMask(modifierOnlyRegistration_->modifiers));
    applyModifierOnlyEffects(modifierOnlyStateMachine_.handleInterveningKeyDown(keyCode, policy, isHyperHeld,
                                                                                eventTapKeyEvents_->keyEventSequence()));
}

void GlobalHotkeyEngine::handleModifierOnlyKeyUp(os::KeyCode keyCode) {
    // A release with no remembered press, such as one that began before there was a registration,
    // is treated as an interrupting key.
    auto policy = ModifierOnlyInterveningKeyPolicy::interrupt;
    if (const auto found = lastInterveningKeyPolicyByKeyCode_.find(keyCode); found != lastInterveningKeyPolicyByKeyCode_.end()) {
        policy = found->second;
        lastInterveningKeyPolicyByKeyCode_.erase(found);
    }
    applyModifierOnlyEffects(
        modifierOnlyStateMachine_.continuingKeyReleased(keyCode, policy, eventTapKeyEvents_->keyEventSequence()));
}

// Quick Layout's own controls win over registered shortcuts. Extra modifiers are allowed in the
// lookup, so a shortcut pressed with one modifier more still applies its policy; a key that
// matches nothing interrupts the hold.
ModifierOnlyInterveningKeyPolicy GlobalHotkeyEngine::interveningKeyPolicy(
    os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    if (overlayControls_.isQuickLayoutControlKey(keyCode, modifierFlags, physicalShifts)) return ModifierOnlyInterveningKeyPolicy::quickLayoutControl;
    const auto* registration =
        shortcuts_.firstMatch(keyCode, modifierFlags, physicalShifts, ShortcutModifierMatch::allowingExtraModifiers);
    return registration ? registration->interveningKeyPolicy : ModifierOnlyInterveningKeyPolicy::interrupt;
}

bool GlobalHotkeyEngine::isAnyNonModifierKeyPressed() const {
    return torvane::isAnyNonModifierKeyPressed(environment_.keyEvents);
}

void GlobalHotkeyEngine::refreshContinuationIgnoredKeyCodes() {
    eventTapKeyEvents_->setContinuationIgnoredKeyCodes(shortcuts_.continuationKeyCodes());
}

// MARK: Effects and the hold timer

void GlobalHotkeyEngine::applyModifierOnlyEffects(const ModifierOnlyHotkeyStateMachine::Effects& effects) {
    for (const auto& effect : effects) {
        // A callback may change the registration, so it is looked at afresh for every effect.
        const auto registration = modifierOnlyRegistration_;
        const bool reportsHold = registration && registration->isHoldEnabled;
        const auto notify = [&](const OwnerCallback& callback, const std::string& line) {
            // With hold reporting off, the machine still runs through its phases and the timer
            // still works, but neither the log line nor the callback happens.
            if (!reportsHold) return;
            environment_.logger.info(line);
            // A copy is called, so a callback that replaces itself does not destroy the function
            // that is running.
            if (auto call = callback) call(registration->action);
        };
        const auto owner = [&] { return registration ? registration->action.logDescription() : std::string(); };
        switch (effect.kind) {
            case Effect::Kind::scheduleHold:
                // The candidate ID comes back in holdTimerExpired, which lets the machine tell
                // this timer from one set for an earlier press. The default duration covers input
                // fed without a registration.
                holdTimer_.schedule(effect.candidateID, registration ? registration->holdDuration
                                                                     : ModifierOnlyHotkeyStateMachine::initialHoldDuration);
                break;
            case Effect::Kind::recordIgnored:
                environment_.logger.info(fmt::format("Modifier-only {} ignored: {}", effect.source, effect.reason));
                break;
            case Effect::Kind::emitHoldStart:
                notify(onModifierOnlyHoldStartEvent, fmt::format("Modifier-only hold started: {}", owner()));
                break;
            case Effect::Kind::emitHold:
                notify(onModifierOnlyHoldEvent, fmt::format("Modifier-only hold fired: {}", owner()));
                break;
            case Effect::Kind::emitHoldRelease:
                notify(onModifierOnlyHoldReleaseEvent,
                       fmt::format("Modifier-only {} hold released: {}", effect.source, owner()));
                break;
            case Effect::Kind::emitHoldCancel:
                notify(onModifierOnlyHoldCancelEvent,
                       fmt::format("Modifier-only {} hold cancelled: {}", effect.source, owner()));
                break;
            case Effect::Kind::navigateHistoryBack:
            case Effect::Kind::navigateHistoryForward:
                // Checked again although the press already checked it: the Layout Creator's
                // controls may have come on between the press and the release.
                if (registration && !overlayControls_.isLayoutCreatorControlsEnabled()) {
                    if (auto call = onEvent) {
                        call(effect.kind == Effect::Kind::navigateHistoryBack ? ShortcutRegistrationOwner::windowHistoryBack()
                                                                              : ShortcutRegistrationOwner::windowHistoryForward());
                    }
                }
                break;
            case Effect::Kind::cancelHoldTimer:
                holdTimer_.cancel();
                break;
        }
    }
}

// Passes on two signs of other keys. The poll finds keys still down, while the key count also
// shows one that was pressed and released during the wait. With a non-ignored letter tapped
// halfway through, the poll finds nothing but the count has moved.
void GlobalHotkeyEngine::holdTimerExpired(const Uuid& candidateID) {
    const std::uint64_t keyEventSequence = eventTapKeyEvents_->keyEventSequence();
    // Keys that belong to Quick Layout do not spoil the hold while they are still down.
    const auto isIgnored = [&](os::KeyCode code) { return overlayControls_.isHoldKeepingKey(code); };
    const bool isPressed = std::ranges::any_of(nonModifierKeyCodes(), [&](os::KeyCode code) {
        // Asks for the hardware state, which does not depend on whether the tap or a monitor has
        // delivered the key yet.
        return !isIgnored(code) && environment_.keyEvents.keyState(os::EventSourceStateID::hidSystemState, code);
    });
    applyModifierOnlyEffects(modifierOnlyStateMachine_.holdTimerFired(candidateID, keyEventSequence, isPressed));
}

}  // namespace torvane
