/*
 * Reads and edits the list of settings profiles. An edit takes a copy of the document, finds the
 * profile in that copy, changes it and hands the whole copy to storeDocument; saving and recording
 * come only after that. Duplicating and creating select the new profile once it is stored, and
 * deleting the active one selects a neighbour. Calls that find nothing to change return early,
 * before any store, save or record.
 */
#include <algorithm>
#include <string>

#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/ProfileNaming.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

// Only these two lists count. Three app bindings and two destinations, one of them without a key,
// give 4.
int assignedShortcutCount(const ProfileSettings& settings) {
    // Every app binding has a key; a Finder destination counts only once it has one.
    const auto keyedDestinations =
        std::count_if(settings.destinationBindings.begin(), settings.destinationBindings.end(),
                      [](const DestinationBinding& binding) { return binding.keyBinding.has_value(); });
    return static_cast<int>(settings.bindings.size()) + static_cast<int>(keyedDestinations);
}

}  // namespace

std::string SettingsStore::uniqueProfileName(std::string_view proposedName,
                                             std::optional<std::string_view> excludingProfileID) const {
    // Leaving out the excluded profile lets a rename keep its present name; otherwise the profile
    // would clash with itself. Without an exclusion the names of all profiles are collected.
    std::vector<std::string> otherNames;
    for (const auto& profile : document().profiles) {
        if (excludingProfileID && profile.id == *excludingProfileID) continue;
        otherNames.push_back(profile.name);
    }
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return torvane::uniqueProfileName(proposedName, otherNames);
}

std::vector<SettingsProfileSummary> SettingsStore::profileSummaries() const {
    std::vector<SettingsProfileSummary> summaries;
    for (const auto& profile : document().profiles) {
        // Summaries follow document order, and the active one is found by comparing ids.
        summaries.push_back({.id = profile.id,
                             .name = profile.name,
                             .icon = profile.icon,
                             .isActive = profile.id == activeProfileID(),
                             .assignedShortcutCount = assignedShortcutCount(profile.settings)});
    }
    return summaries;
}

// Changes name and icon in two separate stores, then saves and records once. False means the id is
// unknown; a call that changes nothing returns true.
bool SettingsStore::updateProfile(std::string_view profileIDView, std::string_view name, SettingsProfileIcon icon) {
    // The id is looked up again after the first store, which frees the old document: a caller may
    // well pass a profile's own id from `document()`.
    const std::string profileID(profileIDView);
    SettingsDocument edited = document();
    SettingsProfile* profile = profileWithID(edited, profileID);
    if (profile == nullptr) return false;
    const std::string newName = uniqueProfileName(name, profileID);
    // Both flags are taken before the name is overwritten, because the record at the end uses them
    // to choose its word.
    const bool nameUnchanged = newName == profile->name;
    const bool iconUnchanged = icon == profile->icon;
    if (nameUnchanged && iconUnchanged) return true;

    profile->name = newName;
    storeDocument(edited);
    // The first store may have notified someone who changed the document: edit the current one.
    edited = document();
    // Looked up afresh, since assigning `edited` made the earlier pointer useless. The profile may
    // be gone after the first store, hence the null check.
    if (SettingsProfile* current = profileWithID(edited, profileID)) current->icon = icon;
    storeDocument(std::move(edited));
    save();
    // Both flags true has already returned, so the last word, "updated", means that name and icon
    // both changed.
    recordSettingChange("profile", nameUnchanged ? "iconChanged" : iconUnchanged ? "renamed" : "updated");
    return true;
}

// The id view is used only before the store, so unlike updateProfile this needs no copy of it.
bool SettingsStore::renameProfile(std::string_view profileID, std::string_view name) {
    SettingsDocument edited = document();
    SettingsProfile* profile = profileWithID(edited, profileID);
    if (profile == nullptr) return false;
    const std::string newName = uniqueProfileName(name, profileID);
    // Compares the name after uniqueProfileName has worked on it, so a proposal that comes out as
    // the present name counts as no change.
    if (newName == profile->name) return true;

    profile->name = newName;
    storeDocument(std::move(edited));
    save();
    recordSettingChange("profile", "renamed");
    return true;
}

std::optional<std::string> SettingsStore::duplicateProfile(std::string_view profileID,
                                                           std::optional<std::string_view> name) {
    SettingsDocument edited = document();
    const SettingsProfile* source = profileWithID(edited, profileID);
    if (source == nullptr) return std::nullopt;
    // A name that is absent, or for which trimmedNonEmpty yields nothing, falls back to the
    // source's name plus " Copy".
    std::optional<std::string> givenName = name ? trimmedNonEmpty(*name) : std::nullopt;
    const std::string baseName = givenName ? *givenName : source->name + " Copy";

    // `source` points into `edited.profiles`, so everything needed from it is read here, before
    // push_back may move the elements.
    SettingsProfile copy{.id = Uuid::random().text(),
                         .name = uniqueProfileName(baseName),
                         .icon = source->icon,
                         .settings = source->settings};
    const std::string newID = copy.id;
    edited.profiles.push_back(std::move(copy));
    storeDocument(std::move(edited));
    // Selecting comes after the store, when the document already holds a profile with this id.
    selectActiveProfile(newID);
    save();
    recordSettingChange("profile", "created");
    return newID;
}

// Adds a profile at the end of the list and makes it active, starting either from the current
// settings or from the defaults.
std::string SettingsStore::createProfile(std::string_view name, bool copiesCurrentSettings) {
    SettingsDocument edited = document();
    const auto& icons = allCases<SettingsProfileIcon>();
    // Icons go round by the number of profiles before this one joins. With 5 icons, a document of
    // 2 profiles gives index 2, and one of 7 gives 7 % 5 = 2 again.
    SettingsProfile profile{.id = Uuid::random().text(),
                            .name = uniqueProfileName(name),
                            .icon = icons[edited.profiles.size() % icons.size()],
                            .settings = copiesCurrentSettings ? ProfileSettings(settings()) : ProfileSettings::defaults()};
    const std::string newID = profile.id;
    edited.profiles.push_back(std::move(profile));
    storeDocument(std::move(edited));
    selectActiveProfile(newID);
    save();
    recordSettingChange("profile", "created");
    return newID;
}

bool SettingsStore::deleteProfile(std::string_view profileID) {
    SettingsDocument edited = document();
    // The last profile cannot be deleted, so the list never becomes empty here and
    // `remaining.size() - 1` below does not wrap round.
    if (edited.profiles.size() < 2) return false;
    const auto found = std::find_if(edited.profiles.begin(), edited.profiles.end(),
                                    [&](const SettingsProfile& profile) { return profile.id == profileID; });
    if (found == edited.profiles.end()) return false;
    // Both values are taken before the erase and the store: the iterator is invalid after the
    // erase, and the passed id may be a view into the old document.
    const bool wasActive = activeProfileID() == profileID;
    const auto removedIndex = static_cast<std::size_t>(found - edited.profiles.begin());

    edited.profiles.erase(found);
    storeDocument(std::move(edited));
    if (wasActive) {
        // The neighbour that took its place, or the new last profile when it was last.
        const auto& remaining = document().profiles;
        // Of three profiles, deleting index 2 leaves two, and min(2, 1) selects index 1. Deleting
        // index 0 selects the new index 0.
        const std::size_t nextIndex = std::min(removedIndex, remaining.size() - 1);
        selectActiveProfile(std::string(remaining[nextIndex].id));
    }
    save();
    recordSettingChange("profile", "deleted");
    return true;
}

// Switches to an existing profile. An unknown id gives false; the id that is already active gives
// true without selecting or recording.
bool SettingsStore::activateProfile(std::string_view profileID) {
    const auto& profiles = document().profiles;
    if (std::none_of(profiles.begin(), profiles.end(),
                     [&](const SettingsProfile& profile) { return profile.id == profileID; })) {
        return false;
    }
    if (activeProfileID() == profileID) return true;
    selectActiveProfile(profileID);
    // The document did not change, so nothing is saved.
    recordSettingChange("activeProfile", "changed");
    return true;
}

}  // namespace torvane
