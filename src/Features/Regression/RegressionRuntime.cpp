#include "Features/Regression/RegressionRuntime.hpp"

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

void RegressionRuntime::endRuntime(const std::optional<std::string>& previousProfileID) {
    auto& store = dependencies_.settingsStore;
    store.regressionDestinationApplications().clear();
    if (isDevelopmentVariant()) installBaseline();
    if (!previousProfileID) return;
    static_cast<void>(switchToProfile(store, *previousProfileID,
                                      {dependencies_.resetTransientState, dependencies_.applyActiveProfile}));
}

}  // namespace torvane
