#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Features/Regression/RegressionSettingsOverrides.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

class SettingsStore;

namespace os {
class FolderReferences;
class UserDefaults;
}  // namespace os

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
        // Drops every temporary shortcut, so none leaks from one case into the next.
        std::function<void()> clearTemporaryShortcuts;
        // Makes the references of the cases' destination folders.
        const os::FolderReferences& folderReferences;
    };

    explicit RegressionRuntime(Dependencies dependencies);

    // Switches to the managed profile at its baseline and returns the id of the profile active
    // before, which stays the persisted active profile during the run. Nothing in release builds,
    // or when the managed profile cannot be activated.
    std::optional<std::string> beginRuntime();
    // Before each case: drops the temporary shortcuts and applies the case's settings (`applyCase`).
    bool prepareRuntime(const RegressionSettingsOverrides& overrides);
    // Installs a case's settings into the managed profile and applies them to the running services.
    // False, with nothing changed, in release builds or while the managed profile is not active.
    bool applyCase(const RegressionSettingsOverrides& overrides);
    // Puts the managed profile back at its baseline and switches back to `previousProfileID`. With
    // no id (a release build, or a run whose begin failed) no profile is switched. When that
    // profile was deleted during the run, the first profile that is not the managed one takes its
    // place, so the run's fixture shortcuts never outlive it.
    void endRuntime(const std::optional<std::string>& previousProfileID);

private:
    bool isDevelopmentVariant() const;
    void installBaseline();

    Dependencies dependencies_;
};

}  // namespace torvane
