#pragma once

#include <filesystem>
#include <functional>

#include "Features/Settings/ProfileSwitching.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The Advanced page's maintenance actions on the settings file and the profile. After a reload or
// a reset the whole active profile is applied to the running services, as after a profile switch
// (transient state reset first), so the Hyper key, its modifiers, the Dock icon, the shortcuts and
// a playing replay follow what the window shows, and a reloaded file that names another active
// profile takes effect. Main thread.
class AdvancedSettingsActions {
public:
    struct Dependencies {
        SettingsStore& store;
        std::function<void()> clearPendingShortcutGroupSelection;
        ProfileSwitchActions profileSwitch;
        std::function<bool()> isReplayPlaying;
        std::function<void()> stopReplay;
        // Shows the file selected in the desktop's file manager; the result is not looked at.
        std::function<void(const std::filesystem::path& file)> revealFile;
    };

    explicit AdvancedSettingsActions(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    void setUsesPreciseWindowFocus(bool usesPreciseFocus) const { dependencies_.store.setUsesPreciseWindowFocus(usesPreciseFocus); }
    // Turning replay off stops a replay that plays.
    void setShortcutReplayEnabled(bool isEnabled) const;
    void reveal() const;
    SettingsFileValidation validate() const { return dependencies_.store.file().validateSettingsFile(); }
    // Nothing changes when the file cannot be read; else the profile is applied and the file
    // validated again.
    std::optional<SettingsFileValidation> reload() const;
    void restartOnboarding() const { dependencies_.store.setHasCompletedOnboarding(false); }
    void resetDefaults() const;

private:
    void applyActiveProfile() const;

    Dependencies dependencies_;
};

}  // namespace torvane
