/*
 * Changes the settings store and then brings the running services in line through callbacks,
 * skipping those that are empty.
 */
#include "Features/Settings/AdvancedSettingsActions.hpp"

namespace torvane {

void AdvancedSettingsActions::setShortcutReplayEnabled(bool isEnabled) const {
    dependencies_.store.setShortcutReplayEnabled(isEnabled);
    // The setting is already stored here, so a replay still playing ends after the switch is off.
    if (!isEnabled && dependencies_.isReplayPlaying && dependencies_.isReplayPlaying() && dependencies_.stopReplay) {
        dependencies_.stopReplay();
    }
}

void AdvancedSettingsActions::reveal() const {
    if (dependencies_.revealFile) dependencies_.revealFile(dependencies_.store.file().settingsFileURL());
}

void AdvancedSettingsActions::applyActiveProfile() const {
    if (dependencies_.profileSwitch.resetTransientState) dependencies_.profileSwitch.resetTransientState();
    if (dependencies_.profileSwitch.applyActiveProfile) dependencies_.profileSwitch.applyActiveProfile();
}

std::optional<SettingsFileValidation> AdvancedSettingsActions::reload() const {
    // A failed reload returns before the profile is applied, so the running services keep their
    // state and the caller gets no validation result.
    if (!dependencies_.store.reloadSettingsFile()) return std::nullopt;
    applyActiveProfile();
    return validate();
}

void AdvancedSettingsActions::resetDefaults() const {
    if (dependencies_.clearPendingShortcutGroupSelection) dependencies_.clearPendingShortcutGroupSelection();
    dependencies_.store.resetToDefaults();
    applyActiveProfile();
}

}  // namespace torvane
