// Firing, the built-in Hyper key's entry, and the input that shortcut replay injects without the
// system's hot keys.

#include <fmt/format.h>

#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"
#include "Platform/Hotkeys/LayoutCreatorControlHotkeys.hpp"
#include "Platform/Hotkeys/ModifierKeyCodes.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane {
namespace {

constexpr std::string_view physicalHyperSource = "Physical Hyper";
constexpr std::string_view injectedInputSource = "Injected input";

bool isActionKeyOf(const LayoutPlacementActionKey& actionKey, os::KeyCode keyCode) {
    return actionKey.customKey ? actionKey.customKey->keyCode == keyCode : isShiftKeyCode(keyCode);
}

}  // namespace

bool GlobalHotkeyEngine::fire(os::KeyCode keyCode, os::EventFlags modifierFlags,
                              const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected,
                              ShortcutModifierMatch match) {
    for (const auto* registration : registrationOrder_) {
        if (!shortcutMatches(registration->shortcut, keyCode, modifierFlags, physicalShifts, match)) continue;
        const ShortcutRegistrationOwner owner = registration->action;
        environment_.logger.info(
            fmt::format("{} hotkey fired: {}", isInjected ? "Injected" : "System", owner.logDescription()));
        if (auto callback = onEvent) callback(owner);
        return true;
    }
    return false;
}

void GlobalHotkeyEngine::handleHyperKeyEvent(const HyperKeyTriggerEvent& event,
                                             const std::function<bool()>& isAnyNonModifierKeyPressed) {
    if (!usesPhysicalHyperInput_ || !modifierOnlyRegistration_) return;
    switch (event.kind) {
        case HyperKeyTriggerEvent::Kind::down: {
            if (isPhysicalHyperDown_) return;  // a repeated press
            isPhysicalHyperDown_ = true;
            const HyperKeyPhysicalShiftSnapshot& shifts = event.physicalShifts;
            // With Shift held (or not known to be up) a tap steps forward; an unresolved Shift
            // state never counts as a tap.
            const bool withShift = shifts.isLeftShiftDown || shifts.isRightShiftDown || !shifts.isResolved;
            applyModifierOnlyEffects(modifierOnlyStateMachine_.handleModifierFlags({
                .matchesHyperOnly = true,
                .containsHyperLayer = true,
                .isShiftModifierChange = false,
                .startKeyEventSequence = eventTapKeyEvents_->keyEventSequence(),
                .isAnyNonModifierKeyPressed = isAnyNonModifierKeyPressed,
                .source = physicalHyperSource,
                .now = event.timestamp,
                .allowsHistoryTap = shifts.isResolved && !isLayoutCreatorControlsEnabled_,
                .historyDirection = withShift ? WindowHistoryDirection::forward : WindowHistoryDirection::back,
            }));
            return;
        }
        case HyperKeyTriggerEvent::Kind::up:
            if (!isPhysicalHyperDown_) return;
            isPhysicalHyperDown_ = false;
            if (isLayoutCreatorControlsEnabled_) modifierOnlyStateMachine_.discardHistoryTap();
            applyModifierOnlyEffects(modifierOnlyStateMachine_.handleHyperReleased(physicalHyperSource, event.timestamp));
            return;
        case HyperKeyTriggerEvent::Kind::cancelled:
            resetPhysicalHyperState();
            return;
    }
}

void GlobalHotkeyEngine::injectHyperKeyDown() {
    if (usesPhysicalHyperInput_) {
        handleHyperKeyEvent(HyperKeyTriggerEvent::down(uptimeSeconds(), {false, false, true}), [] { return false; });
        return;
    }
    // Replay drives the machine even without a registration; only the hold callbacks need one.
    applyModifierOnlyEffects(modifierOnlyStateMachine_.handleModifierFlags({
        .matchesHyperOnly = true,
        .containsHyperLayer = true,
        .isShiftModifierChange = false,
        .startKeyEventSequence = eventTapKeyEvents_->keyEventSequence(),
        .isAnyNonModifierKeyPressed = [] { return false; },
        .source = injectedInputSource,
        .now = uptimeSeconds(),
        .allowsHistoryTap = !isLayoutCreatorControlsEnabled_,
        .historyDirection = WindowHistoryDirection::back,
    }));
}

void GlobalHotkeyEngine::injectHyperKeyUp() {
    if (usesPhysicalHyperInput_) {
        handleHyperKeyEvent(HyperKeyTriggerEvent::up(uptimeSeconds()), [this] { return isAnyNonModifierKeyPressed(); });
        return;
    }
    if (isLayoutCreatorControlsEnabled_) modifierOnlyStateMachine_.discardHistoryTap();
    applyModifierOnlyEffects(modifierOnlyStateMachine_.handleHyperReleased(injectedInputSource, uptimeSeconds()));
}

bool GlobalHotkeyEngine::handleKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                       const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected) {
    if (keyCode == os::vk::f18) return false;
    // Any key press ends a possible history tap.
    modifierOnlyStateMachine_.discardHistoryTap();
    if (isShiftKeyCode(keyCode)) {
        updateLayoutCreatorActionKey(keyCode, true, modifierFlags, physicalShifts);
        updateQuickLayoutActionKey(keyCode, true, modifierFlags, physicalShifts);
        return isInjected && isLayoutActionKey(keyCode);
    }
    if (!isInjected) {
        handleModifierOnlyKeyDown(keyCode, modifierFlags, physicalShifts);
        // The system's hot key takes its exact chord; a chord with a modifier more goes on to the
        // app, so firing the shortcut for it too would make one press do two things.
        return fire(keyCode, modifierFlags, physicalShifts, false, ShortcutModifierMatch::exact);
    }
    if (isLayoutActionKey(keyCode)) {
        updateLayoutCreatorActionKey(keyCode, true, modifierFlags, physicalShifts);
        updateQuickLayoutActionKey(keyCode, true, modifierFlags, physicalShifts);
        return true;
    }
    handleModifierOnlyKeyDown(keyCode, modifierFlags, physicalShifts);
    if (const auto control = injectedLayoutCreatorControl(keyCode, modifierFlags, physicalShifts)) {
        deliverLayoutCreatorControl(*control);
        return true;
    }
    if (const auto control = injectedQuickLayoutControl(keyCode, modifierFlags, physicalShifts)) {
        deliverQuickLayoutControl(*control);
        return true;
    }
    return fire(keyCode, modifierFlags, physicalShifts, true);
}

bool GlobalHotkeyEngine::consumeInjectedKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                            const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    handleModifierOnlyKeyUp(keyCode);
    if (!isLayoutActionKey(keyCode)) return false;
    updateLayoutCreatorActionKey(keyCode, false, modifierFlags, physicalShifts);
    updateQuickLayoutActionKey(keyCode, false, modifierFlags, physicalShifts);
    return true;
}

bool GlobalHotkeyEngine::isLayoutActionKey(os::KeyCode keyCode) const {
    if (appliedQuickLayoutConfiguration_ && appliedQuickLayoutConfiguration_->isEnabled &&
        isActionKeyOf(quickLayoutActionKey_, keyCode)) {
        return true;
    }
    return isLayoutCreatorControlsEnabled_ && isActionKeyOf(layoutCreatorActionKey_, keyCode);
}

std::optional<LayoutCreatorControl> GlobalHotkeyEngine::injectedLayoutCreatorControl(
    os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    if (!isLayoutCreatorControlsEnabled_) return std::nullopt;
    if ((modifierFlags & (os::EventFlag::control | os::EventFlag::option)) != 0) return std::nullopt;
    const LayoutPlacementActionKey& actionKey = layoutCreatorActionKey_;
    const bool holdsShift = (modifierFlags & os::EventFlag::shift) != 0;
    if (actionKey.requiresRightShift && holdsShift && !isMet(PhysicalShiftRequirement::rightOnly, physicalShifts)) {
        return std::nullopt;
    }
    const bool isActionActive = tracksActionKeyState(actionKey) ? isLayoutCreatorActionKeyPressed_ : holdsShift;
    os::CarbonModifiers modifiers = (modifierFlags & os::EventFlag::command) != 0 ? os::CarbonModifier::cmdKey : 0;
    if (isActionActive && !actionKey.customKey) modifiers |= os::CarbonModifier::shiftKey;
    for (const auto& row : layoutCreatorControlHotkeys(actionKey, layoutCreatorVimNavigationKeyCodes_.contains(keyCode))) {
        if (row.keyCode != keyCode || row.modifiers != modifiers || !isMet(row.physicalShiftRequirement, physicalShifts)) {
            continue;
        }
        if (row.action.kind == LayoutCreatorHotkeyAction::Kind::actionKey) return std::nullopt;
        return row.action.control;
    }
    return std::nullopt;
}

std::optional<QuickLayoutControl> GlobalHotkeyEngine::injectedQuickLayoutControl(
    os::KeyCode keyCode, os::EventFlags modifierFlags, const HyperKeyPhysicalShiftSnapshot& physicalShifts) const {
    if (!appliedQuickLayoutConfiguration_ || !appliedQuickLayoutConfiguration_->isEnabled || !modifierOnlyRegistration_) {
        return std::nullopt;
    }
    const auto modifiers = os::carbonModifiers(modifierFlags);
    for (const auto& row : quickLayoutControlHotkeys(modifierOnlyRegistration_->modifiers, quickLayoutActionKey_,
                                                     quickLayoutVimNavigationKeyCodes_.contains(keyCode),
                                                     appliedQuickLayoutConfiguration_->transientShortcutKeys)) {
        if (row.keyCode != keyCode || row.modifiers != modifiers || !isMet(row.physicalShiftRequirement, physicalShifts)) {
            continue;
        }
        if (row.control.kind == QuickLayoutControl::Kind::move && tracksActionKeyState(quickLayoutActionKey_) &&
            isQuickLayoutActionKeyPressed_) {
            return QuickLayoutControl::move(row.control.direction, LayoutPlacementMoveMode::combining);
        }
        return row.control;
    }
    return std::nullopt;
}

}  // namespace torvane
