/*
 * Pushes the active profile's settings out in one fixed pass: Dock icon, Hyper key, shortcuts,
 * then replay. The two callbacks are optional, and an empty one is skipped.
 */
#include "Features/Settings/ProfileRuntimeController.hpp"

#include "Features/ShortcutReplay/ShortcutReplayControlling.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HyperKeyEventTapping.hpp"
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

void ProfileRuntimeController::applyActiveProfile() {
    // Taken as a copy, so the whole pass works from one set of values even if a service called on
    // the way changes the store.
    const AppSettings settings = dependencies_.settingsStore.settings();
    if (dependencies_.applyDockIconVisibility) dependencies_.applyDockIconVisibility(settings.showsDockIcon);

    auto& hyperKey = dependencies_.hyperKeyController;
    dependencies_.hyperKeyEventTap.setModifiers(effectiveHyperModifierSet(settings.appShortcutModifiers));
    // An enabled key re-activates with the old wish first, so its layers are checked even when
    // nothing about the key changes.
    if (!hyperKey.isRecovering()) hyperKey.refresh();
    hyperKey.setSource(settings.builtInHyperKeySource);
    hyperKey.setEnabled(settings.usesInternalHyperKey);
    // Asked again rather than remembered from above, so that a recovery begun in between is
    // respected.
    if (!hyperKey.isRecovering()) {
        if (settings.usesInternalHyperKey) {
            hyperKey.activate();
        } else {
            hyperKey.deactivate();
        }
    }

    if (dependencies_.registerShortcuts) dependencies_.registerShortcuts();
    // A playing replay goes on across a switch if the new settings still allow replay.
    if (!settings.isShortcutReplayEnabled && dependencies_.shortcutReplay.isPlaying()) dependencies_.shortcutReplay.stop();
}

}  // namespace torvane
