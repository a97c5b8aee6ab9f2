#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Features/Telemetry/AppVariant.hpp"

namespace torvane {

class SettingsStore;

namespace os {
class UserDefaults;
}

// The switch to the managed regression profile at the start of a run and back to the user's
// profile at its end, as the composition root hands them to the regression controller. Main thread.
class RegressionRuntime {
public:
    struct Dependencies {
        SettingsStore& settingsStore;
        // The store's own user defaults, where the persisted active profile lives.
        os::UserDefaults& userDefaults;
        AppVariant variant;
        std::function<void()> resetTransientState;
        std::function<void()> applyActiveProfile;
    };

    explicit RegressionRuntime(Dependencies dependencies);

    // Switches to the managed profile at its baseline and returns the id of the profile active
    // before, which stays the persisted active profile during the run. Nothing in release builds,
    // or when the managed profile cannot be activated.
    std::optional<std::string> beginRuntime();
    // Puts the managed profile back at its baseline and switches back to `previousProfileID`. With
    // no id (a release build, or a run whose begin failed) no profile is switched.
    void endRuntime(const std::optional<std::string>& previousProfileID);

private:
    bool isDevelopmentVariant() const;
    void installBaseline();

    Dependencies dependencies_;
};

}  // namespace torvane
