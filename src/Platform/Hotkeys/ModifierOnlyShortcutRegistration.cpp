/*
 * Brings the engine's modifier-only state in line with the settings. The machine is reset first,
 * then gets its new values, and the event tap follows from whether a registration resulted.
 */
#include "Platform/Hotkeys/ModifierOnlyShortcutRegistration.hpp"

#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"

namespace torvane {

void registerModifierOnlyShortcuts(GlobalHotkeyEngine& engine, const AppSettings& settings, bool isRunningForPreviews) {
    if (isRunningForPreviews) return;
    auto& machine = engine.modifierOnlyStateMachine();
    // Applied before the new registration is stored, so a hold under way ends under the old one.
    engine.applyModifierOnlyEffects(machine.reset());
    const bool navigatesHistory = settings.hyperHistoryNavigationMode != HyperHistoryNavigationMode::off;
    engine.setUsesPhysicalHyperInput(navigatesHistory && settings.usesInternalHyperKey);
    engine.setPhysicalHyperDown(false);

    std::optional<GlobalHotkeyEngine::ModifierOnlyRegistration> registration;
    machine.holdDuration = settings.quickLayoutHoldDuration;
    if (settings.isLayoutEnabled || navigatesHistory) {
        machine.historyNavigationMode = settings.hyperHistoryNavigationMode;
        const ShortcutModifierSet& hyper = settings.appShortcutModifiers;
        // Shift alone is not enough: the registration stays empty and the tap is removed.
        if (hyper.command || hyper.control || hyper.option) {
            registration = GlobalHotkeyEngine::ModifierOnlyRegistration{ShortcutRegistrationOwner::quickLayoutHold(), hyper,
                                                                        settings.quickLayoutHoldDuration, settings.isLayoutEnabled};
        }
    } else {
        machine.historyNavigationMode = HyperHistoryNavigationMode::off;
    }
    // Read before the move, because a moved-from optional still claims to hold a value.
    const bool hasRegistration = registration.has_value();
    engine.setModifierOnlyRegistration(std::move(registration));
    if (hasRegistration) {
        engine.installModifierOnlyEventTap();
    } else {
        engine.removeModifierOnlyEventTap();
    }
}

}  // namespace torvane
