// The control keys of the Quick Layout and Layout Creator overlays, registered only while they
// may be needed, and the bookkeeping of the layout action key.

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "Platform/Hotkeys/OverlayControlKeys.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"
#include "Platform/Hotkeys/LayoutCreatorControlHotkeys.hpp"
#include "Platform/Hotkeys/ModifierKeyCodes.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane {
namespace {

// Without a custom key either Shift key matches, even when the action key asks for the right one;
// callers that care about the side check the snapshot.
bool isActionKeyOf(const LayoutPlacementActionKey& actionKey, os::KeyCode keyCode) {
    return actionKey.customKey ? actionKey.customKey->keyCode == keyCode : isShiftKeyCode(keyCode);
}

bool isBothShiftDown(const HyperKeyPhysicalShiftSnapshot& shifts) { return shifts.isLeftShiftDown && shifts.isRightShiftDown; }

// An unresolved snapshot does not count as both keys up, so a rejection is not lifted on uncertain
// data.
bool isNoShiftDown(const HyperKeyPhysicalShiftSnapshot& shifts) {
    return shifts.isResolved && !shifts.isLeftShiftDown && !shifts.isRightShiftDown;
}

// Keys that keep a Quick Layout hold alive.
bool keepsHoldAlive(const QuickLayoutControl& control) {
    return control.opensClosedQuickLayout() || control.kind == QuickLayoutControl::Kind::tidyUp;
}

}  // namespace

// Dropping the applied configurations matters as much as clearing the keys: otherwise the next
// apply with an equal configuration would return early and register nothing.
void OverlayControlKeys::forgetAll() {
    clearQuickLayoutControls();
    clearLayoutCreatorControls();
    appliedQuickLayoutConfiguration_.reset();
    appliedLayoutCreatorConfiguration_.reset();
}

// Gives up only the controls whose configuration is about to change and leaves equal ones
// registered. Nothing new is registered here; the emptied optional makes the next apply do it.
void OverlayControlKeys::releaseUnlike(const QuickLayoutHotkeyConfiguration& quickLayout,
                                       const LayoutCreatorHotkeyConfiguration& layoutCreator) {
    if (appliedQuickLayoutConfiguration_ && *appliedQuickLayoutConfiguration_ != quickLayout) {
        clearQuickLayoutControls();
        appliedQuickLayoutConfiguration_.reset();
    }
    if (appliedLayoutCreatorConfiguration_ && *appliedLayoutCreatorConfiguration_ != layoutCreator) {
        clearLayoutCreatorControls();
        appliedLayoutCreatorConfiguration_.reset();
    }
}

void OverlayControlKeys::applyQuickLayoutHotkeyConfiguration(const QuickLayoutHotkeyConfiguration& configuration) {
    // An empty optional differs from every configuration, so the first apply always goes through.
    // The configuration is stored even if single keys fail to register, which means applying it
    // again does not retry them.
    if (appliedQuickLayoutConfiguration_ == configuration) return;
    appliedQuickLayoutConfiguration_ = configuration;
    // Must come before the sets below are filled, because it empties the navigation and ignored
    // key codes as well as the hot keys.
    clearQuickLayoutControls();
    quickLayoutActionKey_ = configuration.actionKey;
    isQuickLayoutActionKeyPressed_ = false;
    isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
    quickLayoutVimNavigationKeyCodes_ = vimNavigationKeyCodes(configuration.usesVimNavigationKeys);
    // The ignored codes are the navigation keys plus the custom action key, if there is one. This
    // replaces the empty set that the clear has just installed.
    std::set<os::KeyCode> ignored = quickLayoutVimNavigationKeyCodes_;
    if (configuration.actionKey.customKey) ignored.insert(static_cast<os::KeyCode>(configuration.actionKey.customKey->keyCode));
    services_.eventTapKeyEvents.setAdditionalIgnoredKeyCodes(std::move(ignored));
    // A disabled configuration gets this far with its action key and key code sets stored, but
    // without transient keys or hot keys. The methods that match controls therefore check
    // `isEnabled` themselves.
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

void OverlayControlKeys::applyLayoutCreatorHotkeyConfiguration(const LayoutCreatorHotkeyConfiguration& configuration) {
    // Works like the Quick Layout counterpart, except that the navigation key codes are stored
    // only for an enabled configuration.
    if (appliedLayoutCreatorConfiguration_ == configuration) return;
    appliedLayoutCreatorConfiguration_ = configuration;
    clearLayoutCreatorControls();
    layoutCreatorActionKey_ = configuration.actionKey;
    isLayoutCreatorActionKeyPressed_ = false;
    isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
    if (!configuration.isEnabled) return;

    // The other Layout Creator methods test this flag instead of the configuration;
    // `clearLayoutCreatorControls` takes it back.
    isLayoutCreatorControlsEnabled_ = true;
    layoutCreatorVimNavigationKeyCodes_ = vimNavigationKeyCodes(configuration.usesVimNavigationKeys);
    for (const auto& row : layoutCreatorControlHotkeys(configuration.actionKey, configuration.usesVimNavigationKeys)) {
        registerControlRow(layoutCreatorControls_, row.keyCode, row.modifiers, row.action, row.physicalShiftRequirement,
                           "Workspace");
    }
}

// Takes a new number for each row and hands it to the system with the hot key, so that a later
// press can be traced to its control. A failed row uses up its number but enters neither map.
template <class Control>
void OverlayControlKeys::registerControlRow(ControlHotkeyRegistry<Control>& registry, std::uint32_t keyCode,
                                            os::CarbonModifiers modifiers, const Control& control,
                                            PhysicalShiftRequirement physicalShiftRequirement, std::string_view label) {
    const std::uint32_t id = services_.takeNumericID();
    const auto hotKey = services_.hotKeys.registerHotKey(keyCode, modifiers, {services_.hotKeySignature, id});
    if (!hotKey) {
        // The overlay works without this one key; nothing is reported to the user.
        services_.logger.error(fmt::format("{} control registration failed keyCode={} modifiers={} status={}", label,
                                              keyCode, modifiers, hotKey.error()));
        return;
    }
    // Both maps use the same id and must be filled together: one keeps the hot key, the other says
    // what it does and which physical Shift state it requires.
    registry.hotkeysByID.insert_or_assign(id, *hotKey);
    registry.registrationByNumericID.insert_or_assign(id, typename ControlHotkeyRegistry<Control>::Registration{
                                                              control, physicalShiftRequirement});
}

// Leaves the applied configuration alone, so a caller that wants the same configuration registered
// again must reset that too. A pressed action key is forgotten without a notification.
void OverlayControlKeys::clearQuickLayoutControls() {
    quickLayoutControls_.removeAll(services_.hotKeys);
    quickLayoutTransientShortcutKeyCodes_.clear();
    quickLayoutVimNavigationKeyCodes_.clear();
    services_.eventTapKeyEvents.setAdditionalIgnoredKeyCodes({});
    isQuickLayoutActionKeyPressed_ = false;
    isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
}

void OverlayControlKeys::clearLayoutCreatorControls() {
    layoutCreatorControls_.removeAll(services_.hotKeys);
    layoutCreatorVimNavigationKeyCodes_.clear();
    isLayoutCreatorControlsEnabled_ = false;
    isLayoutCreatorActionKeyPressed_ = false;
    isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
}

void OverlayControlKeys::deliverQuickLayoutControl(const QuickLayoutControl& control) {
    // The hold timer starts over before the control is reported, so a control that keeps the hold
    // alive has done so by the time the callback runs.
    if (keepsHoldAlive(control)) services_.restartModifierOnlyHold();
    QuickLayoutControl delivered = control;
    // A tracked action key is not part of the hot key's modifiers, so its pressed state is added
    // here: a move delivered while it is down becomes a combining move in the same direction.
    if (control.kind == QuickLayoutControl::Kind::move && tracksActionKeyState(quickLayoutActionKey_) &&
        isQuickLayoutActionKeyPressed_) {
        delivered = QuickLayoutControl::move(control.direction, LayoutPlacementMoveMode::combining);
    }
    notifyQuickLayoutControl(delivered);
}

// Differs from the Quick Layout version in two ways: it leaves the hold timer alone, and a move
// with the action key down becomes a separate combine control.
void OverlayControlKeys::deliverLayoutCreatorControl(const LayoutCreatorControl& control) {
    LayoutCreatorControl delivered = control;
    if (control.kind == LayoutCreatorControl::Kind::move && tracksActionKeyState(layoutCreatorActionKey_) &&
        isLayoutCreatorActionKeyPressed_) {
        delivered = LayoutCreatorControl::combine(control.direction);
    }
    // The callback is copied first, so it stays alive even if the call replaces the stored one.
    if (auto callback = services_.onLayoutCreatorControl) callback(delivered);
}

// Serves custom action keys only; Shift as action key is followed in
// `updateLayoutCreatorActionKey`.
void OverlayControlKeys::updateLayoutCreatorActionKeyFromHotKey(bool isPressed,
                                                                const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (!layoutCreatorActionKey_.customKey || !isLayoutCreatorControlsEnabled_) return;
    // This test also updates the rejection and may clear the pressed state, so it has to run
    // before the new state is written.
    if (isLayoutCreatorActionKeyRejected(physicalShifts)) return;
    isLayoutCreatorActionKeyPressed_ = isPressed;
}

bool OverlayControlKeys::isLayoutCreatorActionKeyRejected(const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    // Both Shift keys down void the right-Shift action key until both are up again.
    if (!layoutCreatorActionKey_.requiresRightShift) return false;
    // Latches the rejection. With both Shift keys down it is set; after the left one goes up the
    // right one alone still counts as rejected; only a snapshot with both up lifts it.
    if (isBothShiftDown(physicalShifts)) isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = true;
    if (!isLayoutCreatorActionKeyRejectedUntilShiftRelease_) return false;
    isLayoutCreatorActionKeyPressed_ = false;
    // Lifting the rejection still returns true, so the event that releases the last Shift key does
    // not set the pressed state itself.
    if (isNoShiftDown(physicalShifts)) isLayoutCreatorActionKeyRejectedUntilShiftRelease_ = false;
    return true;
}

// Works out the new pressed state from one key event and reports only changes. The order matters:
// first whether the event counts at all, then the rejection of both Shift keys, then the rule for
// the kind of action key.
void OverlayControlKeys::updateQuickLayoutActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                    const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    const auto hyperModifiers = services_.hyperModifiers();
    if (!appliedQuickLayoutConfiguration_ || !appliedQuickLayoutConfiguration_->isEnabled || !hyperModifiers) {
        return;
    }
    using Phase = ModifierOnlyHotkeyStateMachine::Phase;
    // A key already taken as pressed is followed further even when Hyper is no longer held;
    // otherwise its release would be missed and the state would stick.
    const Phase phase = services_.modifierOnlyStateMachine.phase();
    // Outside a hold the action key counts only while Hyper is held.
    if ((phase == Phase::idle || phase == Phase::interrupted) && !isQuickLayoutActionKeyPressed_ &&
        !holdsAll(modifierFlags, eventFlagMask(*hyperModifiers))) {
        return;
    }
    const LayoutPlacementActionKey& actionKey = quickLayoutActionKey_;
    if (actionKey.requiresRightShift && isBothShiftDown(physicalShifts)) {
        isQuickLayoutActionKeyRejectedUntilShiftRelease_ = true;
    }
    if (isQuickLayoutActionKeyRejectedUntilShiftRelease_) {
        // Clearing the state while reading it makes the cancel notice go out once, on the first
        // rejected event; later ones find it already false.
        const bool wasPressed = std::exchange(isQuickLayoutActionKeyPressed_, false);
        if (isNoShiftDown(physicalShifts)) {
            isQuickLayoutActionKeyRejectedUntilShiftRelease_ = false;
            if (wasPressed) {
                notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(false));
                notifyQuickLayoutControl(QuickLayoutControl::actionModifierEnded());
            }
        } else if (wasPressed) {
            notifyQuickLayoutControl(QuickLayoutControl::actionModifierCancelled());
        }
        return;
    }

    const bool hasShift = (modifierFlags & os::EventFlag::shift) != 0;
    // Starts from the current state, so an event from an unrelated key ends up unchanged and sends
    // nothing.
    bool isPressed = isQuickLayoutActionKeyPressed_;
    if (actionKey.customKey) {
        if (keyCode == actionKey.customKey->keyCode) isPressed = isDown;
    } else if (!isShiftKeyCode(keyCode)) {
        // Unchanged.
    } else if (actionKey.requiresRightShift) {
        isPressed = isMet(PhysicalShiftRequirement::rightOnly, physicalShifts);
    } else if (services_.usesPhysicalHyperInput) {
        // The physical keys decide here and the Shift flag is not consulted. An unresolved
        // snapshot counts as not pressed.
        isPressed = physicalShifts.isResolved && (physicalShifts.isLeftShiftDown || physicalShifts.isRightShiftDown);
    } else if (actionKey.usesPhysicalShiftDetection) {
        // Works as a toggle while the flag is set: the first Shift event presses, the next one
        // releases. This way a release is noticed even if the flag stays set across it. An event
        // without the flag always means released.
        isPressed = hasShift && !isQuickLayoutActionKeyPressed_;
    } else {
        isPressed = hasShift;
    }
    // Repeated events for a key that is already down stop here, so auto-repeat does not keep
    // restarting the hold timer.
    if (isPressed == isQuickLayoutActionKeyPressed_) return;
    isQuickLayoutActionKeyPressed_ = isPressed;
    if (isPressed) {
        services_.restartModifierOnlyHold();
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(true));
    } else {
        // A release sends two notices in this order, first the change and then the end; a
        // rejection sends a single cancel instead.
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierChanged(false));
        notifyQuickLayoutControl(QuickLayoutControl::actionModifierEnded());
    }
}

void OverlayControlKeys::updateLayoutActionKeys(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    // One custom action key is enough to go on, and then both overlays are updated, including one
    // whose action key is Shift.
    if (!quickLayoutActionKey_.customKey && !layoutCreatorActionKey_.customKey) return;
    updateLayoutCreatorActionKey(keyCode, isDown, modifierFlags, physicalShifts);
    updateQuickLayoutActionKey(keyCode, isDown, modifierFlags, physicalShifts);
}

void OverlayControlKeys::updateLayoutCreatorActionKey(os::KeyCode keyCode, bool isDown, os::EventFlags modifierFlags,
                                                      const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    if (!isLayoutCreatorControlsEnabled_) return;
    // Comes before any change of the pressed state, because a rejected event must leave it false.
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
        // The same toggle as for Quick Layout: with the flag set, a Shift event turns the state
        // over, and without it the state becomes false.
        isLayoutCreatorActionKeyPressed_ =
            (modifierFlags & os::EventFlag::shift) != 0 && !isLayoutCreatorActionKeyPressed_;
    }
}

void OverlayControlKeys::notifyQuickLayoutControl(const QuickLayoutControl& control) {
    if (auto callback = services_.onQuickLayoutControl) callback(control);
}

// MARK: Injected input

bool OverlayControlKeys::isLayoutActionKey(os::KeyCode keyCode) const {
    // The two overlays are tested separately, since each may have its own action key and only an
    // enabled one counts.
    if (appliedQuickLayoutConfiguration_ && appliedQuickLayoutConfiguration_->isEnabled &&
        isActionKeyOf(quickLayoutActionKey_, keyCode)) {
        return true;
    }
    return isLayoutCreatorControlsEnabled_ && isActionKeyOf(layoutCreatorActionKey_, keyCode);
}

// Finds the control for an injected key by looking it up in the same table that the hot keys are
// registered from. It only reads the action key state, which must be up to date before the call.
std::optional<LayoutCreatorControl> OverlayControlKeys::injectedLayoutCreatorControl(
    os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    if (!isLayoutCreatorControlsEnabled_) return std::nullopt;
    // The lookup below builds its modifiers from Command and Shift alone, so Control or Option
    // would otherwise be dropped silently and match a row by mistake.
    if ((modifierFlags & (os::EventFlag::control | os::EventFlag::option)) != 0) return std::nullopt;
    const LayoutPlacementActionKey& actionKey = layoutCreatorActionKey_;
    const bool holdsShift = (modifierFlags & os::EventFlag::shift) != 0;
    if (actionKey.requiresRightShift && holdsShift && !isMet(PhysicalShiftRequirement::rightOnly, physicalShifts)) {
        return std::nullopt;
    }
    // A tracked action key is judged by its recorded state; for the others the Shift flag of this
    // event is enough.
    const bool isActionActive = tracksActionKeyState(actionKey) ? isLayoutCreatorActionKeyPressed_ : holdsShift;
    os::CarbonModifiers modifiers = (modifierFlags & os::EventFlag::command) != 0 ? os::CarbonModifier::cmdKey : 0;
    // Shift enters the lookup only as the action key. Command and Shift with an active Shift
    // action key look up as `cmdKey | shiftKey`; with a custom action key the same flags look up
    // as `cmdKey`.
    if (isActionActive && !actionKey.customKey) modifiers |= os::CarbonModifier::shiftKey;
    // Navigation rows are requested only if this key is one of the stored navigation keys, a set
    // that is empty when they are off.
    for (const auto& row : layoutCreatorControlHotkeys(actionKey, layoutCreatorVimNavigationKeyCodes_.contains(keyCode))) {
        if (row.keyCode != keyCode || row.modifiers != modifiers || !isMet(row.physicalShiftRequirement, physicalShifts)) {
            continue;
        }
        // The row of the action key itself changes state and carries no control to return.
        if (row.action.kind == LayoutCreatorHotkeyAction::Kind::actionKey) return std::nullopt;
        return row.action.control;
    }
    return std::nullopt;
}

// Unlike the Layout Creator lookup, this compares all modifiers converted from the flags, so the
// row must match them exactly. The first matching row wins.
std::optional<QuickLayoutControl> OverlayControlKeys::injectedQuickLayoutControl(
    os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    const auto hyperModifiers = services_.hyperModifiers();
    if (!appliedQuickLayoutConfiguration_ || !appliedQuickLayoutConfiguration_->isEnabled || !hyperModifiers) {
        return std::nullopt;
    }
    const auto modifiers = os::carbonModifiers(modifierFlags);
    for (const auto& row : injectedQuickLayoutRows(*hyperModifiers, quickLayoutVimNavigationKeyCodes_.contains(keyCode))) {
        if (row.keyCode != keyCode || row.modifiers != modifiers || !isMet(row.physicalShiftRequirement, physicalShifts)) {
            continue;
        }
        // Applies the same change to a combining move as `deliverQuickLayoutControl`, but does not
        // restart the hold timer.
        if (row.control.kind == QuickLayoutControl::Kind::move && tracksActionKeyState(quickLayoutActionKey_) &&
            isQuickLayoutActionKeyPressed_) {
            return QuickLayoutControl::move(row.control.direction, LayoutPlacementMoveMode::combining);
        }
        return row.control;
    }
    return std::nullopt;
}

// Matches rows just as `injectedQuickLayoutControl` does, so the two must be changed together; it
// only answers whether there is a match.
bool OverlayControlKeys::isQuickLayoutControlKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                                 const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    const auto hyperModifiers = services_.hyperModifiers();
    if (!appliedQuickLayoutConfiguration_ || !appliedQuickLayoutConfiguration_->isEnabled || !hyperModifiers) {
        return false;
    }
    const auto modifiers = os::carbonModifiers(modifierFlags);
    // Refers to the cached table, so it must not be kept beyond a later call that may rebuild the
    // rows.
    const auto& rows = injectedQuickLayoutRows(*hyperModifiers, quickLayoutVimNavigationKeyCodes_.contains(keyCode));
    return std::ranges::any_of(rows, [&](const QuickLayoutControlHotkey& row) {
        return row.keyCode == keyCode && row.modifiers == modifiers && isMet(row.physicalShiftRequirement, physicalShifts);
    });
}

// Keeps the built tables so that each key event does not build them again. The applied
// configuration is dereferenced unchecked; callers make sure it is present.
const std::vector<QuickLayoutControlHotkey>& OverlayControlKeys::injectedQuickLayoutRows(
    const ShortcutModifierSet& hyperModifiers, bool usesVimNavigationKeys) const {
    const auto& transientShortcutKeys = appliedQuickLayoutConfiguration_->transientShortcutKeys;
    // One slot with and one without navigation keys, so alternating between the two kinds of key
    // does not rebuild the table each time.
    auto& kept = injectedQuickLayoutRows_[usesVimNavigationKeys ? 1 : 0];
    // Everything the rows are built from is compared here; a new input to the table must join this
    // test, or stale rows would be returned.
    if (!kept || kept->hyperModifiers != hyperModifiers || kept->actionKey != quickLayoutActionKey_ ||
        kept->transientShortcutKeys != transientShortcutKeys) {
        kept = QuickLayoutRows{hyperModifiers, quickLayoutActionKey_, transientShortcutKeys,
                               quickLayoutControlHotkeys(hyperModifiers, quickLayoutActionKey_, usesVimNavigationKeys,
                                                         transientShortcutKeys)};
    }
    return kept->rows;
}

// Goes by the key code alone, without modifiers or the enabled state, so it accepts more than
// `isQuickLayoutControlKey` does.
bool OverlayControlKeys::isHoldKeepingKey(os::KeyCode code) const {
    return isQuickLayoutControlKeyCode(code) || quickLayoutVimNavigationKeyCodes_.contains(code) ||
           quickLayoutTransientShortcutKeyCodes_.contains(code) ||
           (quickLayoutActionKey_.customKey && quickLayoutActionKey_.customKey->keyCode == code);
}

}  // namespace torvane
