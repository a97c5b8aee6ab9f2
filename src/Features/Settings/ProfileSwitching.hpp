#pragma once

#include <functional>
#include <string_view>

namespace torvane {

class SettingsStore;

// What a change of the active profile does to the running services, around the store's own change.
struct ProfileSwitchActions {
    // Drops the pending group selection and any Quick Layout, Layout Creator or workspace display.
    std::function<void()> resetTransientState;
    // Applies the newly active profile to the running services.
    std::function<void()> applyActiveProfile;
};

// Makes `profileID` the active profile, for the menu, automatic switching and the command router.
// Returns whether that profile is active afterwards. An unknown id changes nothing at all, and
// choosing the profile that is already active keeps everything as it is: the transient state
// (in-memory workspaces among it) is reset only right before a real change.
bool switchToProfile(SettingsStore& store, std::string_view profileID, const ProfileSwitchActions& actions);

}  // namespace torvane
