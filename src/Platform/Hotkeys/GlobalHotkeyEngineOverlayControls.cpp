// The control keys of the Quick Layout and Layout Creator overlays, registered only while they
// may be needed, and the bookkeeping of the layout action key.

#include <fmt/format.h>

#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"
#include "Platform/Hotkeys/LayoutCreatorControlHotkeys.hpp"
#include "Platform/Hotkeys/ModifierKeyCodes.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane {
namespace {

// Does not ask for a resolved snapshot, whereas isNoShiftDown does. An unresolved state can
// therefore start a rejection but not end one.
bool isBothShiftDown(const HyperKeyPhysicalShiftSnapshot& shifts) { return shifts.isLeftShiftDown && shifts.isRightShiftDown; }

bool isNoShiftDown(const HyperKeyPhysicalShiftSnapshot& shifts) {
    return shifts.isResolved && !shifts.isLeftShiftDown && !shifts.isRightShiftDown;
}

// Keys that keep a Quick Layout hold alive.
bool keepsHoldAlive(const QuickLayoutControl& control) {
    return control.opensClosedQuickLayout() || control.kind == QuickLayoutControl::Kind::tidyUp;
}

}  // namespace

// Replaces the whole set of Quick Layout keys. Equal configurations return early, which keeps a
// held action key held and avoids registering the same hot keys again.
void GlobalHotkeyEngine::applyQuickLayoutHotkeyConfiguration(const QuickLayoutHotkeyConfiguration& configuration) {
    if (appliedQuickLayoutConfiguration_ == configuration) return;
    // Stored even when the configuration is disabled, so code that reads it must check isEnabled
    // as well, as updateQuickLayoutActionKey does.
    appliedQuickLayoutConfiguration_ = configuration;
    // Must come before the new values are set, because clearing also empties the Vim key codes and
    // the ignored key codes.
    clearQuickLayoutControls();
    quickLayoutActionKey_ = configuration.actionKey;
    isQuickLayoutActionKeyPressed_ = false;
    isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
    quickLayoutVimNavigationKeyCodes_ = vimNavigationKeyCodes(configuration.usesVimNavigationKeys);
    // Vim navigation keys and a custom action key are ordinary keys used on purpose during a hold,
    // so the key event counter is told to leave them out.
    std::set<os::KeyCode> ignored = quickLayoutVimNavigationKeyCodes_;
    if (configuration.actionKey.customKey) ignored.insert(static_cast<os::KeyCode>(configuration.actionKey.customKey->keyCode));
    eventTapKeyEvents_->setAdditionalIgnoredKeyCodes(std::move(ignored));
    if (!configuration.isEnabled) return;

    for (const auto& key : configuration.transientShortcutKeys) {
        quickLayoutTransientShortcutKeyCodes_.insert(static_cast<os::KeyCode>(key.keyCode));
    }
    for (const auto& row : quickLayoutControlHotkeys(configuration.modifiers, configuration.actionKey,
                                                     configuration.usesVimNavigationKeys,
                                                     configuration.transientShortcutKeys)) {
        registerControlRow(quickLayoutControls_, row.keyCode, row.modifiers, row.control, row.physicalShiftRequirement,
                           "Quick Layout");
    }
}

// Follows the same order as the Quick Layout version: compare, store, clear, then set. A disabled
// configuration leaves the controls off with no keys registered.
void GlobalHotkeyEngine::applyLayoutCreatorHotkeyConfiguration(const LayoutCreatorHotkeyConfiguration& configuration) {
    if (appliedLayoutCreatorConfiguration_ == configuration) return;
    appliedLayoutCreatorConfiguration_ = configuration;
    clearLayoutCreatorControls();
    layoutCreatorActionKey_ = configuration.actionKey;
    isLayoutCreatorActionKeyPressed_ = false;
    isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
    if (!configuration.isEnabled) return;

    // Must follow the clearing above, which turns this off.
    isLayoutCreatorControlsEnabled_ = true;
    layoutCreatorVimNavigationKeyCodes_ = vimNavigationKeyCodes(configuration.usesVimNavigationKeys);
    for (const auto& row : layoutCreatorControlHotkeys(configuration.actionKey, configuration.usesVimNavigationKeys)) {
        registerControlRow(layoutCreatorControls_, row.keyCode, row.modifiers, row.action, row.physicalShiftRequirement,
                           "Workspace");
    }
}

// Registers one row of a control table and files it under a fresh number. That number goes to the
// system with the signature and is the key of both maps, so a hot key event can be traced back to
// its control.
template <class Control>
void GlobalHotkeyEngine::registerControlRow(ControlHotkeyRegistry<Control>& registry, std::uint32_t keyCode,
                                            os::CarbonModifiers modifiers, const Control& control,
                                            PhysicalShiftRequirement physicalShiftRequirement, std::string_view label) {
    // Taken before the attempt, so a failed registration uses up a number; gaps in the numbering
    // are normal.
    const std::uint32_t id = takeNumericID();
    const auto hotKey = environment_.hotKeys.registerHotKey(keyCode, modifiers, {hotKeySignature, id});
    if (!hotKey) {
        // The overlay works without this one key; nothing is reported to the user.
        environment_.logger.error(fmt::format("{} control registration failed keyCode={} modifiers={} status={}", label,
                                              keyCode, modifiers, hotKey.error()));
        // Leaves before either map is touched, so the two hold the same numbers.
        return;
    }
    registry.hotkeysByID.insert_or_assign(id, *hotKey);
    // The Shift requirement is kept beside the control because the Carbon modifiers do not say
    // whether the left or the right Shift is down.
    registry.registrationByNumericID.insert_or_assign(id, typename ControlHotkeyRegistry<Control>::Registration{
                                                              control, physicalShiftRequirement});
}

// Releases the system's hot keys and forgets the key state without telling the overlay that a held
// action key ended. The applied configuration is kept, so applying an equal one after this returns
// early; registering again takes a different configuration.
void GlobalHotkeyEngine::clearQuickLayoutControls() {
    quickLayoutControls_.removeAll(environment_.hotKeys);
    quickLayoutTransientShortcutKeyCodes_.clear();
    quickLayoutVimNavigationKeyCodes_.clear();
    eventTapKeyEvents_->setAdditionalIgnoredKeyCodes({});
    isQuickLayoutActionKeyPressed_ = false;
    isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
}

void GlobalHotkeyEngine::clearLayoutCreatorControls() {
    layoutCreatorControls_.removeAll(environment_.hotKeys);
    layoutCreatorVimNavigationKeyCodes_.clear();
    isLayoutCreatorControlsEnabled_ = false;
    isLayoutCreatorActionKeyPressed_ = false;
    isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
}

// Gives a control its final form before it is sent. The hold is restarted first for controls that
// keep it alive, so its timer effects are applied before the overlay reacts.
void GlobalHotkeyEngine::deliverQuickLayoutControl(const QuickLayoutControl& control) {
    if (keepsHoldAlive(control)) restartModifierOnlyHold();
    QuickLayoutControl delivered = control;
    // A move made while a tracked action key is held becomes a combining move in the same
    // direction: left with the key down is sent as a combining left. Other kinds are sent as they
    // came.
    if (control.kind == QuickLayoutControl::Kind::move && tracksActionKeyState(quickLayoutActionKey_) &&
        isQuickLayoutActionKeyPressed_) {
        delivered = QuickLayoutControl::move(control.direction, LayoutPlacementMoveMode::combining);
    }
    notifyQuickLayoutControl(delivered);
}

// The same conversion as for Quick Layout, with its own action key state and without touching the
// hold.
void GlobalHotkeyEngine::deliverLayoutCreatorControl(const LayoutCreatorControl& control) {
    LayoutCreatorControl delivered = control;
    if (control.kind == LayoutCreatorControl::Kind::move && tracksActionKeyState(layoutCreatorActionKey_) &&
        isLayoutCreatorActionKeyPressed_) {
        delivered = LayoutCreatorControl::combine(control.direction);
    }
    if (auto callback = onLayoutCreatorControl) callback(delivered);
}

void GlobalHotkeyEngine::updateLayoutCreatorActionKeyFromHotKey(bool isPressed,
                                                                const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    // This route serves custom action keys. A Shift action key is followed in
    // updateLayoutCreatorActionKey.
    if (!layoutCreatorActionKey_.customKey || !isLayoutCreatorControlsEnabled_) return;
    if (isLayoutCreatorActionKeyRejected(physicalShifts)) return;
    isLayoutCreatorActionKeyPressed_ = isPressed;
}

// Changes state as well as answering, so it must run before the pressed flag is set. Both Shifts
// down starts the rejection; releasing the left keeps it; releasing the right ends it, but that
// call still returns true. The next right Shift press is the first to count.
bool GlobalHotkeyEngine::isLayoutCreatorActionKeyRejected(const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    // Both Shift keys down void the right-Shift action key until both are up again.
    if (!layoutCreatorActionKey_.requiresRightShift) return false;
    if (isBothShiftDown(physicalShifts)) isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = true;
    if (!isLayoutCreatorActionKeyRejectedUntilShiftRelease_) return false;
    isLayoutCreatorActionKeyPressed_ = false;
    if (isNoShiftDown(physicalShifts)) isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
    return true;
}

// Works out the new state of the action key from one key or modifier change and reports it when it
// differs. Several callers may report the same change, so the result is compared with the stored
// state before anything is sent.
void GlobalHotkeyEngine::updateQuickLayoutActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (!appliedQuickLayoutConfiguration_ || !appliedQuickLayoutConfiguration_->isEnabled || !modifierOnlyRegistration_) {
        return;
    }
    using Phase = ModifierOnlyHotkeyStateMachine::Phase;
    const Phase phase = modifierOnlyStateMachine_.phase();
    // Outside a hold the action key counts only while Hyper is held.
    if ((phase == Phase::idle || phase == Phase::interrupted) && !isQuickLayoutActionKeyPressed_ &&
        !holdsAll(modifierFlags, eventFlagMask(modifierOnlyRegistration_->modifiers))) {
        return;
    }
    const LayoutPlacementActionKey& actionKey = quickLayoutActionKey_;
    if (actionKey.requiresRightShift && isBothShiftDown(physicalShifts)) {
        isQuickLayoutActionKeyRejectedUntilShiftRelease_ = true;
    }
    if (isQuickLayoutActionKeyRejectedUntilShiftRelease_) {
        // The press is dropped at once, and the exchange remembers whether the overlay had been
        // told of it. Later calls during the same rejection then find nothing to report.
        const bool wasPressed = std::exchange(isQuickLayoutActionKeyPressed_, false);
        if (isNoShiftDown(physicalShifts)) {
            isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
            if (wasPressed) {
                notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(false));
                notifyQuickLayoutControl(QuickLayoutControl::actionModifierEnded());
            }
        } else if (wasPressed) {
            // Reported as cancelled and not as ended, so the overlay can tell a voided press from
            // a normal release.
            notifyQuickLayoutControl(QuickLayoutControl::actionModifierCancelled());
        }
        return;
    }

    const bool hasShift = (modifierFlags & os::EventFlag::shift) != 0;
    bool isPressed = isQuickLayoutActionKeyPressed_;
    if (actionKey.customKey) {
        // With a Shift action key, a change of some other key says nothing new and keeps the
        // stored state.
        if (keyCode == actionKey.customKey->keyCode) isPressed = isDown;
    } else if (!isShiftKeyCode(keyCode)) {
        // Unchanged.
    } else if (actionKey.requiresRightShift) {
        isPressed = isMet(PhysicalShiftRequirement::rightOnly, physicalShifts);
    } else if (usesPhysicalHyperInput_) {
        // Read from the physical keys and not from the flags. An unresolved snapshot counts as not
        // pressed.
        isPressed = physicalShifts.isResolved && (physicalShifts.isLeftShiftDown || physicalShifts.isRightShiftDown);
    } else if (actionKey.usesPhysicalShiftDetection) {
        isPressed = hasShift && !isQuickLayoutActionKeyPressed_;
    } else {
        isPressed = hasShift;
    }
    // Stops a change that leaves the state as it was, such as a second report of a custom key's
    // press, from restarting the hold or notifying again.
    if (isPressed == isQuickLayoutActionKeyPressed_) return;
    isQuickLayoutActionKeyPressed_ = isPressed;
    if (isPressed) {
        // Pressing the action key is part of using Quick Layout, so the hold begins again instead
        // of running out. A release does not extend it.
        restartModifierOnlyHold();
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(true));
    } else {
        // A release sends two notices in this order: the modifier is off, then the action is over.
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(false));
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierEnded());
    }
}

void GlobalHotkeyEngine::updateLayoutActionKeys(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    // Called for ordinary key presses and releases. Shift action keys change through modifier
    // events instead, so without a custom key on either overlay there is nothing to do.
    if (!quickLayoutActionKey_.customKey && !layoutCreatorActionKey_.customKey) return;
    updateLayoutCreatorActionKey(keyCode, isDown, modifierFlags, physicalShifts);
    updateQuickLayoutActionKey(keyCode, isDown, modifierFlags, physicalShifts);
}

// Keeps the state that deliverLayoutCreatorControl reads. Unlike the Quick Layout version it sends
// no notice; the effect shows in the next move.
void GlobalHotkeyEngine::updateLayoutCreatorActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                      const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (!isLayoutCreatorControlsEnabled_) return;
    // Comes before the key is looked at, so that a change of either Shift can start or end the
    // rejection.
    if (isLayoutCreatorActionKeyRejected(physicalShifts)) return;
    const LayoutPlacementActionKey& actionKey = layoutCreatorActionKey_;
    if (actionKey.customKey) {
        if (keyCode == actionKey.customKey->keyCode) isLayoutCreatorActionKeyPressed_ = isDown;
    } else if (!actionKey.usesPhysicalShiftDetection && !actionKey.requiresRightShift) {
        // Plain Shift is read from the Shift rows of the table instead.
    } else if (!isShiftKeyCode(keyCode)) {
        // Unchanged.
    } else if (actionKey.requiresRightShift) {
        isLayoutCreatorActionKeyPressed_ = isMet(PhysicalShiftRequirement::rightOnly, physicalShifts);
    } else {
        // The Shift flag does not say which side moved, so each Shift change with the flag still
        // set flips the state. Left down gives pressed, right down as well gives not pressed, and
        // right up again gives pressed. With no Shift left the flag is clear and the result is
        // false.
        isLayoutCreatorActionKeyPressed_ =
            (modifierFlags & os::EventFlag::shift) != 0 && !isLayoutCreatorActionKeyPressed_;
    }
}

// Calls a copy, so the overlay may replace or clear the callback from inside it. With no callback
// set the control is dropped.
void GlobalHotkeyEngine::notifyQuickLayoutControl(const QuickLayoutControl& control) {
    if (auto callback = onQuickLayoutControl) callback(control);
}

void GlobalHotkeyEngine::restartModifierOnlyHold() {
    applyModifierOnlyEffects(modifierOnlyStateMachine_.restartHold(eventTapKeyEvents_->keyEventSequence()));
}

}  // namespace torvane
