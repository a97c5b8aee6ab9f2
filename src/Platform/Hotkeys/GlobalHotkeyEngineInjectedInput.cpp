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

}  // namespace

bool GlobalHotkeyEngine::fire(os::KeyCode keyCode, os::EventFlags modifierFlags,
                              const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected,
                              ShortcutModifierMatch match) {
    const auto* registration = shortcuts_.firstMatch(keyCode, modifierFlags, physicalShifts, match);
    if (!registration) return false;
    const ShortcutRegistrationOwner owner = registration->action;
    // The owner's description is made only for a line some sink keeps.
    if (environment_.logger.records(LogLevel::info)) {
        environment_.logger.info("{} hotkey fired: {}", isInjected ? "Injected" : "System", owner.logDescription());
    }
    if (auto callback = onEvent) callback(owner);
    return true;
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
                .allowsHistoryTap = shifts.isResolved && !overlayControls_.isLayoutCreatorControlsEnabled(),
                .historyDirection = withShift ? WindowHistoryDirection::forward : WindowHistoryDirection::back,
            }));
            return;
        }
        case HyperKeyTriggerEvent::Kind::up:
            if (!isPhysicalHyperDown_) return;
            isPhysicalHyperDown_ = false;
            if (overlayControls_.isLayoutCreatorControlsEnabled()) modifierOnlyStateMachine_.discardHistoryTap();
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
        .allowsHistoryTap = !overlayControls_.isLayoutCreatorControlsEnabled(),
        .historyDirection = WindowHistoryDirection::back,
    }));
}

void GlobalHotkeyEngine::injectHyperKeyUp() {
    if (usesPhysicalHyperInput_) {
        handleHyperKeyEvent(HyperKeyTriggerEvent::up(uptimeSeconds()), [this] { return isAnyNonModifierKeyPressed(); });
        return;
    }
    if (overlayControls_.isLayoutCreatorControlsEnabled()) modifierOnlyStateMachine_.discardHistoryTap();
    applyModifierOnlyEffects(modifierOnlyStateMachine_.handleHyperReleased(injectedInputSource, uptimeSeconds()));
}

bool GlobalHotkeyEngine::handleKeyDown(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                       const HyperKeyPhysicalShiftSnapshot& physicalShifts, bool isInjected) {
    if (keyCode == os::vk::f18) return false;
    // Any key press ends a possible history tap.
    modifierOnlyStateMachine_.discardHistoryTap();
    if (isShiftKeyCode(keyCode)) {
        overlayControls_.updateLayoutCreatorActionKey(keyCode, true, modifierFlags, physicalShifts);
        overlayControls_.updateQuickLayoutActionKey(keyCode, true, modifierFlags, physicalShifts);
        return isInjected && claimsInjectedActionKey(keyCode, true);
    }
    if (!isInjected) {
        handleModifierOnlyKeyDown(keyCode, modifierFlags, physicalShifts);
        // The system's hot key takes its exact chord; a chord with a modifier more goes on to the
        // app, so firing the shortcut for it too would make one press do two things.
        return fire(keyCode, modifierFlags, physicalShifts, false, ShortcutModifierMatch::exact);
    }
    if (claimsInjectedActionKey(keyCode, true)) {
        overlayControls_.updateLayoutCreatorActionKey(keyCode, true, modifierFlags, physicalShifts);
        overlayControls_.updateQuickLayoutActionKey(keyCode, true, modifierFlags, physicalShifts);
        return true;
    }
    handleModifierOnlyKeyDown(keyCode, modifierFlags, physicalShifts);
    if (const auto control = overlayControls_.injectedLayoutCreatorControl(keyCode, modifierFlags, physicalShifts)) {
        overlayControls_.deliverLayoutCreatorControl(*control);
        return true;
    }
    if (const auto control = overlayControls_.injectedQuickLayoutControl(keyCode, modifierFlags, physicalShifts)) {
        overlayControls_.deliverQuickLayoutControl(*control);
        return true;
    }
    return fire(keyCode, modifierFlags, physicalShifts, true);
}

bool GlobalHotkeyEngine::isLayoutSessionActive() const {
    // The Quick Layout session lives while the Hyper key is held (its hold opens it), the Layout
    // Creator's while its controls are on.
    return modifierOnlyStateMachine_.phase() != ModifierOnlyHotkeyStateMachine::Phase::idle ||
           overlayControls_.isLayoutCreatorControlsEnabled();
}

bool GlobalHotkeyEngine::claimsInjectedActionKey(os::KeyCode keyCode, bool isDown) {
    // Only a key whose press was claimed has its release claimed: a Shift that reached the app
    // must also leave it.
    if (!isDown) return claimedInjectedActionKeys_.erase(keyCode) > 0;
    if (!overlayControls_.isLayoutActionKey(keyCode) || !isLayoutSessionActive()) return false;
    claimedInjectedActionKeys_.insert(keyCode);
    return true;
}

bool GlobalHotkeyEngine::consumeInjectedKey(os::KeyCode keyCode, os::EventFlags modifierFlags,
                                            const HyperKeyPhysicalShiftSnapshot& physicalShifts) {
    handleModifierOnlyKeyUp(keyCode);
    if (!claimsInjectedActionKey(keyCode, false)) return false;
    overlayControls_.updateLayoutCreatorActionKey(keyCode, false, modifierFlags, physicalShifts);
    overlayControls_.updateQuickLayoutActionKey(keyCode, false, modifierFlags, physicalShifts);
    return true;
}

}  // namespace torvane
