/*
 * Switches the active profile after two early exits, one for an unknown id and one for the profile
 * already active.
 */
#include "Features/Settings/ProfileSwitching.hpp"

#include <algorithm>

#include "Settings/SettingsStore.hpp"

namespace torvane {

bool switchToProfile(SettingsStore& store, std::string_view profileID, const ProfileSwitchActions& actions) {
    const auto& profiles = store.document().profiles;
    const bool exists = std::any_of(profiles.begin(), profiles.end(),
                                    [&](const SettingsProfile& profile) { return profile.id == profileID; });
    if (!exists) return false;
    if (store.activeProfileID() == profileID) return true;
    if (actions.resetTransientState) actions.resetTransientState();
    // The reset has already run here, so a refused activation still costs the transient state, but
    // nothing is applied.
    if (!store.profiles().activateProfile(profileID)) return false;
    if (actions.applyActiveProfile) actions.applyActiveProfile();
    return true;
}

}  // namespace torvane
