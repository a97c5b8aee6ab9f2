/*
 * Turns the sheet's controls into store calls and keeps the selected row in line with their
 * outcome. Activating, duplicating and creating share one order: leave rename mode, reset the
 * transient state, change the store, then apply the profile to the running services. The apply
 * step comes last because it works from what the store holds by then. Deleting skips the transient
 * reset and applies only if the active profile was the one removed.
 */
#include "Features/Settings/ProfileManagementSheetState.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The store is kept by reference and must outlive this object. The selection starts on the active
// profile.
ProfileManagementSheetState::ProfileManagementSheetState(SettingsStore& store, ProfileSwitchActions actions)
    : store_(store), actions_(std::move(actions)), selectedProfileID_(store.activeProfileID()) {}

bool ProfileManagementSheetState::canDelete() const {
    if (!selectedProfileID_) return false;
    // The selected id may name a profile that has since gone, so it is looked up in a list read
    // now.
    const auto profiles = store_.profileSummaries();
    return profiles.size() >= 2 &&
           std::ranges::any_of(profiles, [&](const SettingsProfileSummary& profile) { return profile.id == *selectedProfileID_; });
}

void ProfileManagementSheetState::apply() const {
    if (actions_.applyActiveProfile) actions_.applyActiveProfile();
}

void ProfileManagementSheetState::activate(const std::string& profileID) {
    renamingProfileID_.reset();
    // The selection moves before the store has answered, so it stays on this row even if the
    // activation fails; only the apply step depends on success.
    selectedProfileID_ = profileID;
    if (actions_.resetTransientState) actions_.resetTransientState();
    if (store_.profiles().activateProfile(profileID)) apply();
}

void ProfileManagementSheetState::startRenaming(const std::string& profileID) {
    activate(profileID);
    // Set after activate(), which clears rename mode and would wipe the id again.
    renamingProfileID_ = profileID;
}

void ProfileManagementSheetState::commitRename(const std::string& profileID, const std::string& proposedName) {
    static_cast<void>(store_.profiles().renameProfile(profileID, proposedName));
    // Rename mode ends even if the store turned the name down. The comparison keeps a late commit
    // for one row from closing the name field of another.
    if (renamingProfileID_ == profileID) renamingProfileID_.reset();
}

void ProfileManagementSheetState::cancelRename() { renamingProfileID_.reset(); }

void ProfileManagementSheetState::edit(const std::string& profileID) {
    renamingProfileID_.reset();
    const auto profiles = store_.profileSummaries();
    const auto found = std::ranges::find(profiles, profileID, &SettingsProfileSummary::id);
    // Stores a copy of the summary, independent of the local list. An unknown id leaves any
    // profile already open as it is.
    if (found != profiles.end()) profileToEdit_ = *found;
}

void ProfileManagementSheetState::commitDetails(const std::string& name, SettingsProfileIcon icon) {
    if (profileToEdit_) static_cast<void>(store_.profiles().updateProfile(profileToEdit_->id, name, icon));
    profileToEdit_.reset();
}

void ProfileManagementSheetState::duplicateSelected() {
    renamingProfileID_.reset();
    // With nothing selected, the active profile is the one copied.
    const std::string source = selectedProfileID_.value_or(store_.activeProfileID());
    if (actions_.resetTransientState) actions_.resetTransientState();
    const auto copy = store_.profiles().duplicateProfile(source);
    // Without a copy the selection stays and nothing is applied, though the transient state has
    // been reset by then.
    if (!copy) return;
    selectedProfileID_ = *copy;
    apply();
}

void ProfileManagementSheetState::createEmpty() {
    renamingProfileID_.reset();
    if (actions_.resetTransientState) actions_.resetTransientState();
    selectedProfileID_ = store_.profiles().createProfile(localized("New Profile"), false);
    apply();
}

void ProfileManagementSheetState::deleteSelected() {
    renamingProfileID_.reset();
    if (!selectedProfileID_ || !canDelete()) return;
    // Read before the deletion, after which the store may name a different active profile.
    const bool wasActive = *selectedProfileID_ == store_.activeProfileID();
    if (!store_.profiles().deleteProfile(*selectedProfileID_)) return;
    selectedProfileID_ = store_.activeProfileID();
    // Removing an inactive profile leaves the running settings as they are, so there is nothing to
    // apply.
    if (wasActive) apply();
}

void ProfileManagementSheetState::activeProfileChanged() { selectedProfileID_ = store_.activeProfileID(); }

}  // namespace torvane
