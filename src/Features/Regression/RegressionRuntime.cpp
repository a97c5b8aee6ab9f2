#include "Features/Regression/RegressionRuntime.hpp"

#include <algorithm>

#include "Features/Regression/RegressionSettingsConfiguration.hpp"
#include "Features/Settings/ProfileSwitching.hpp"
#include "OS/UserDefaults.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {
constexpr std::string_view activeProfileIDDefaultsKey = "activeProfileID";
}

RegressionRuntime::RegressionRuntime(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

bool RegressionRuntime::isDevelopmentVariant() const {
    return dependencies_.variant == AppVariant::debug || dependencies_.variant == AppVariant::visualInspection;
}

void RegressionRuntime::installBaseline() {
    static_cast<void>(RegressionSettingsConfiguration::installProfile(RegressionSettingsConfiguration::makeBaselineSettings(),
                                                                      dependencies_.settingsStore));
}

std::optional<std::string> RegressionRuntime::beginRuntime() {
    if (!isDevelopmentVariant()) return std::nullopt;
    auto& store = dependencies_.settingsStore;
    store.regressionDestinationApplications().clear();
    installBaseline();
    const std::string previousProfileID = store.activeProfileID();
    if (!switchToProfile(store, RegressionSettingsConfiguration::profileID,
                         {dependencies_.resetTransientState, dependencies_.applyActiveProfile})) {
        return std::nullopt;
    }
    dependencies_.userDefaults.setValue(activeProfileIDDefaultsKey, previousProfileID);
    return previousProfileID;
}

bool RegressionRuntime::prepareRuntime(const RegressionSettingsOverrides& overrides) {
    if (dependencies_.clearTemporaryShortcuts) dependencies_.clearTemporaryShortcuts();
    return applyCase(overrides);
}

bool RegressionRuntime::applyCase(const RegressionSettingsOverrides& overrides) {
    if (!isDevelopmentVariant()) return false;
    auto& store = dependencies_.settingsStore;
    if (store.activeProfileID() != RegressionSettingsConfiguration::profileID) return false;
    store.regressionDestinationApplications() = RegressionSettingsConfiguration::destinationApplications(overrides);
    static_cast<void>(RegressionSettingsConfiguration::installProfile(
        RegressionSettingsConfiguration::makeSettings(overrides, dependencies_.folderReferences), store));
    // The profile is already active: this confirms it, and the services take the new settings and
    // register the case's shortcuts again.
    if (dependencies_.resetTransientState) dependencies_.resetTransientState();
    const bool isActive = store.profiles().activateProfile(RegressionSettingsConfiguration::profileID);
    if (isActive && dependencies_.applyActiveProfile) dependencies_.applyActiveProfile();
    return isActive;
}

void RegressionRuntime::endRuntime(const std::optional<std::string>& previousProfileID) {
    auto& store = dependencies_.settingsStore;
    store.regressionDestinationApplications().clear();
    if (isDevelopmentVariant()) installBaseline();
    if (!previousProfileID) return;
    const ProfileSwitchActions actions{dependencies_.resetTransientState, dependencies_.applyActiveProfile};
    if (switchToProfile(store, *previousProfileID, actions)) return;
    if (store.activeProfileID() != RegressionSettingsConfiguration::profileID) return;
    // The user's profile went away during the run. Staying on the managed profile would keep the
    // fixture shortcuts, with the Hyper key off, while the persisted id names a profile that is
    // gone: the first of the user's own profiles takes over, and is stored as the active one.
    const auto& profiles = store.document().profiles;
    const auto fallback = std::find_if(profiles.begin(), profiles.end(), [](const SettingsProfile& profile) {
        return profile.id != RegressionSettingsConfiguration::profileID;
    });
    if (fallback == profiles.end()) return;
    const std::string fallbackID = fallback->id;
    static_cast<void>(switchToProfile(store, fallbackID, actions));
}

}  // namespace torvane
