#pragma once

#include <string_view>

#include "Settings/ProfileSettings.hpp"

namespace torvane {

class SettingsStore;

// What installing the managed profile did.
enum class RegressionProfileInstallation {
    installed,  // the profile was added or rewritten, and the document saved
    unchanged,  // the document already held exactly this profile: nothing was stored or saved
    // The settings file could not be read when the store loaded it. Saving now would set the
    // user's file aside for a document of defaults, so nothing is stored until the error is gone.
    refusedAfterLoadError,
};

// "installed", "unchanged", "refusedAfterLoadError".
std::string_view rawValue(RegressionProfileInstallation installation);

// The managed profile that regression runs switch to, so that a case runs against known settings
// and never against the user's.
struct RegressionSettingsConfiguration {
    static constexpr std::string_view profileID = "torvane-regression";
    static constexpr std::string_view profileName = "Regression";

    // The baseline the managed profile returns to before and after every run. The fixture apps'
    // bindings join it once the fixture apps exist.
    static ProfileSettings makeBaselineSettings();

    // Writes the managed profile with `settings` into the store's document (appended when absent,
    // replaced in place otherwise), follows it in the effective settings when it is the active
    // profile, and saves.
    static RegressionProfileInstallation installProfile(const ProfileSettings& settings, SettingsStore& store);
};

}  // namespace torvane
