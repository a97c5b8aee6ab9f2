#pragma once

#include <optional>
#include <string>

#include "Features/Settings/ProfileSwitching.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

class SettingsStore;

// The profile management sheet's own state (the selected row, the row being renamed in place, the
// profile whose details are open) and the operations of its controls. Every change goes through
// the store, which saves; every change of the active profile is applied to the running services.
// Main thread.
class ProfileManagementSheetState {
public:
    ProfileManagementSheetState(SettingsStore& store, ProfileSwitchActions actions);

    const std::optional<std::string>& selectedProfileID() const { return selectedProfileID_; }
    const std::optional<std::string>& renamingProfileID() const { return renamingProfileID_; }
    const std::optional<SettingsProfileSummary>& profileToEdit() const { return profileToEdit_; }
    // Something is selected, it exists, and it is not the last profile.
    bool canDelete() const;

    // A click on a row: selects it and makes it active (again, when it already is).
    void activate(const std::string& profileID);
    // A double click on a row's name: activates it and opens its name for editing.
    void startRenaming(const std::string& profileID);
    // Return in the name field: the store cleans the name; the row leaves rename mode.
    void commitRename(const std::string& profileID, const std::string& proposedName);
    // Escape in the name field: nothing is stored.
    void cancelRename();
    // The row's info button: opens the details sheet.
    void edit(const std::string& profileID);
    // The details sheet's Done: the name exactly as typed, and the icon.
    void commitDetails(const std::string& name, SettingsProfileIcon icon);
    void dismissDetails() { profileToEdit_.reset(); }
    void duplicateSelected();
    void createEmpty();
    void deleteSelected();
    // The active profile changed elsewhere (the menu, automatic switching): the selection follows.
    void activeProfileChanged();

private:
    void apply() const;

    SettingsStore& store_;
    ProfileSwitchActions actions_;
    std::optional<std::string> selectedProfileID_;
    std::optional<std::string> renamingProfileID_;
    std::optional<SettingsProfileSummary> profileToEdit_;
};

}  // namespace torvane
