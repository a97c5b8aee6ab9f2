#include "Features/Settings/ProfileRuntimeController.hpp"

#include "Features/ShortcutReplay/ShortcutReplayControlling.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

void ProfileRuntimeController::applyActiveProfile() {
    const AppSettings settings = dependencies_.settingsStore.settings();
    if (dependencies_.applyDockIconVisibility) dependencies_.applyDockIconVisibility(settings.showsDockIcon);
    if (dependencies_.applyHyperKey) dependencies_.applyHyperKey(settings);
    if (dependencies_.registerShortcuts) dependencies_.registerShortcuts();
    if (!settings.isShortcutReplayEnabled && dependencies_.shortcutReplay.isPlaying()) dependencies_.shortcutReplay.stop();
}

}  // namespace torvane
