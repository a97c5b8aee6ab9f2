#include "Features/Regression/RegressionSettingsConfiguration.hpp"

#include <algorithm>

#include "Settings/SettingsStore.hpp"

namespace torvane {

std::string_view rawValue(RegressionProfileInstallation installation) {
    switch (installation) {
        case RegressionProfileInstallation::installed: return "installed";
        case RegressionProfileInstallation::unchanged: return "unchanged";
        case RegressionProfileInstallation::refusedAfterLoadError: return "refusedAfterLoadError";
    }
    return "";
}

ProfileSettings RegressionSettingsConfiguration::makeBaselineSettings() {
    AppSettings settings = AppSettings::defaults();
    settings.bindings.clear();
    settings.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::cycleAllWindows;
    settings.windowLayoutGap = WindowLayoutGap::none;
    settings.usesInternalHyperKey = false;
    settings.cycleAppWindowsShortcut.reset();
    settings.cycleWorkspaceWindowsShortcut.reset();
    settings.windowHistoryBackShortcut.reset();
    settings.windowHistoryForwardShortcut.reset();
    settings.appShortcutModifiers = ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = false};
    settings.isSecondHyperLayerEnabled = false;
    settings.isLayoutEnabled = true;
    settings.animatesQuickLayoutPlacement = false;
    settings.showsFocusedWindowFlash = false;
    settings.isShortcutReplayEnabled = true;
    return ProfileSettings(settings);
}

RegressionProfileInstallation RegressionSettingsConfiguration::installProfile(const ProfileSettings& settings,
                                                                              SettingsStore& store) {
    if (store.lastLoadError()) return RegressionProfileInstallation::refusedAfterLoadError;
    const SettingsProfile profile{.id = std::string(profileID),
                                  .name = std::string(profileName),
                                  .icon = SettingsProfileIcon::flame,
                                  .settings = settings};
    SettingsDocument document = store.document();
    const auto found = std::find_if(document.profiles.begin(), document.profiles.end(),
                                    [](const SettingsProfile& candidate) { return candidate.id == profileID; });
    if (found == document.profiles.end()) {
        document.profiles.push_back(profile);
    } else if (*found == profile) {
        return RegressionProfileInstallation::unchanged;
    } else {
        *found = profile;
    }
    const AppGlobalSettings global = document.global;
    store.storeDocument(std::move(document));
    if (store.activeProfileID() == profileID) store.setSettings(AppSettings(settings, global));
    store.save();
    return RegressionProfileInstallation::installed;
}

}  // namespace torvane
