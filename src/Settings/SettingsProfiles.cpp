/*
 * Creates, copies, renames, deletes and activates settings profiles, and lists them for display.
 * An edit works on a copy of the store's document, finds the profile there by id, and hands the
 * copy back through `storeDocument`, so an early return leaves the store untouched. When the
 * active profile changes along with the document, the order is store, select, save: selecting
 * looks the id up in the stored document, and saving writes the effective settings into whichever
 * profile is active at that moment.
 */
#include "Settings/SettingsProfiles.hpp"

#include <algorithm>
#include <string>

#include "Foundation/Text.hpp"
#include "Foundation/Uuid.hpp"
#include "Settings/EditableSettings.hpp"
#include "Settings/ProfileNaming.hpp"

namespace torvane {

namespace {

int assignedShortcutCount(const ProfileSettings& settings) {
    // Every app binding has a key; a Finder destination counts only once it has one.
    const auto keyedDestinations =
        std::count_if(settings.destinationBindings.begin(), settings.destinationBindings.end(),
                      [](const DestinationBinding& binding) { return binding.keyBinding.has_value(); });
    // With five app bindings and three Finder destinations, two of them keyed, the count is 7.
    return static_cast<int>(settings.bindings.size()) + static_cast<int>(keyedDestinations);
}

// The first profile with exactly this id.
SettingsProfile* editableProfile(SettingsDocument& document, std::string_view profileID) {
    // The pointer leads into the caller's copy: changes through it stay private until that copy is
    // stored, and it must not be used once the copy is reassigned or its profile list changes.
    for (auto& profile : document.profiles) {
        if (profile.id == profileID) return &profile;
    }
    return nullptr;
}

}  // namespace

std::string SettingsProfiles::uniqueProfileName(std::string_view proposedName,
                                             std::optional<std::string_view> excludingProfileID) const {
    std::vector<std::string> otherNames;
    for (const auto& profile : settings_.document().profiles) {
        // Leaving out the profile being renamed lets it keep its own name; otherwise "Work"
        // renamed to "Work" would clash with itself and become "Work 2".
        if (excludingProfileID && profile.id == *excludingProfileID) continue;
        otherNames.push_back(profile.name);
    }
    // The qualifier is needed because the member of the same name hides the free function inside
    // this class.
    return torvane::uniqueProfileName(proposedName, otherNames);
}

std::vector<SettingsProfileSummary> SettingsProfiles::profileSummaries() const {
    std::vector<SettingsProfileSummary> summaries;
    for (const auto& profile : settings_.document().profiles) {
        // The count comes from the settings stored in the document, so a shortcut assigned with
        // `setSettings` shows up here only after a save has copied it into the active profile.
        summaries.push_back({.id = profile.id,
                             .name = profile.name,
                             .icon = profile.icon,
                             .isActive = profile.id == settings_.activeProfileID(),
                             .assignedShortcutCount = assignedShortcutCount(profile.settings)});
    }
    return summaries;
}

bool SettingsProfiles::updateProfile(std::string_view profileIDView, std::string_view name, SettingsProfileIcon icon) {
    // The id is looked up again after the first store, which frees the old document: a caller may
    // well pass a profile's own id from `document()`.
    const std::string profileID(profileIDView);
    SettingsDocument edited = settings_.document();
    SettingsProfile* profile = editableProfile(edited, profileID);
    if (profile == nullptr) return false;
    const std::string newName = uniqueProfileName(name, profileID);
    const bool nameUnchanged = newName == profile->name;
    const bool iconUnchanged = icon == profile->icon;
    // Compared after the name was made unique, so an unchanged profile succeeds without a store, a
    // save or a record.
    if (nameUnchanged && iconUnchanged) return true;

    profile->name = newName;
    settings_.storeDocument(edited);
    // The first store may have notified someone who changed the document: edit the current one.
    edited = settings_.document();
    // `profile` pointed into the contents just replaced, hence the new lookup. If an observer
    // removed the profile in between, the icon is skipped and the rest still runs.
    if (SettingsProfile* current = editableProfile(edited, profileID)) current->icon = icon;
    settings_.storeDocument(std::move(edited));
    settings_.save();
    // Both flags cannot be true here, as that case returned earlier; "updated" therefore means
    // that name and icon both changed.
    settings_.recordSettingChange("profile", nameUnchanged ? "iconChanged" : iconUnchanged ? "renamed" : "updated");
    return true;
}

bool SettingsProfiles::renameProfile(std::string_view profileID, std::string_view name) {
    SettingsDocument edited = settings_.document();
    SettingsProfile* profile = editableProfile(edited, profileID);
    if (profile == nullptr) return false;
    const std::string newName = uniqueProfileName(name, profileID);
    // " Work " given for "Work" trims to the same name and counts as unchanged. Unlike
    // `updateProfile`, this method does not read the id after storing, so it needs no copy of it.
    if (newName == profile->name) return true;

    profile->name = newName;
    settings_.storeDocument(std::move(edited));
    settings_.save();
    settings_.recordSettingChange("profile", "renamed");
    return true;
}

std::optional<std::string> SettingsProfiles::duplicateProfile(std::string_view profileID,
                                                           std::optional<std::string_view> name) {
    SettingsDocument edited = settings_.document();
    const SettingsProfile* source = editableProfile(edited, profileID);
    if (source == nullptr) return std::nullopt;
    std::optional<std::string> givenName = name ? trimmedNonEmpty(*name) : std::nullopt;
    // A missing or blank name falls back to the source's: "Work" gives "Work Copy", and a second
    // duplicate gives "Work Copy 2".
    const std::string baseName = givenName ? *givenName : source->name + " Copy";

    // `source` points into `edited`, so the copy has to be complete before `edited` is moved away
    // below.
    SettingsProfile copy{.id = Uuid::random().text(),
                         .name = uniqueProfileName(baseName),
                         .icon = source->icon,
                         .settings = source->settings};
    return addActiveProfile(std::move(edited), std::move(copy));
}

std::string SettingsProfiles::createProfile(std::string_view name, bool copiesCurrentSettings) {
    SettingsDocument edited = settings_.document();
    const auto& icons = allCases<SettingsProfileIcon>();
    // The icon follows the number of profiles before the new one is added: with one profile it is
    // index 1, `sun`, and with ten it wraps to index 0, `spark`.
    SettingsProfile profile{.id = Uuid::random().text(),
                            .name = uniqueProfileName(name),
                            .icon = icons[edited.profiles.size() % icons.size()],
                            .settings = copiesCurrentSettings ? ProfileSettings(settings_.settings()) : ProfileSettings::defaults()};
    return addActiveProfile(std::move(edited), std::move(profile));
}

std::string SettingsProfiles::addActiveProfile(SettingsDocument edited, SettingsProfile profile) {
    // Taken before the profile is moved into the list, because it is needed for selecting and as
    // the result.
    const std::string newID = profile.id;
    edited.profiles.push_back(std::move(profile));
    settings_.storeDocument(std::move(edited));
    // An id missing from the stored document would select the first profile instead, so the new
    // profile must be stored before this call.
    settings_.selectActiveProfile(newID);
    settings_.save();
    settings_.recordSettingChange("profile", "created");
    return newID;
}

bool SettingsProfiles::deleteProfile(std::string_view profileID) {
    SettingsDocument edited = settings_.document();
    if (edited.profiles.size() < 2) return false;
    const auto found = std::find_if(edited.profiles.begin(), edited.profiles.end(),
                                    [&](const SettingsProfile& profile) { return profile.id == profileID; });
    if (found == edited.profiles.end()) return false;
    // Settled before the store, since `profileID` may be a view into the document that the store
    // replaces. The index is likewise taken before `erase` invalidates the iterator.
    const bool wasActive = settings_.activeProfileID() == profileID;
    const auto removedIndex = static_cast<std::size_t>(found - edited.profiles.begin());

    edited.profiles.erase(found);
    settings_.storeDocument(std::move(edited));
    if (wasActive) {
        // The neighbour that took its place, or the new last profile when it was last.
        const auto& remaining = settings_.document().profiles;
        // Of three profiles, deleting index 1 selects index 1, the former third; deleting index 2
        // gives min(2, 1) = 1, the new last one.
        const std::size_t nextIndex = std::min(removedIndex, remaining.size() - 1);
        // Selecting has to come before the save, which would otherwise pair the deleted profile's
        // settings with an id that is no longer in the document.
        settings_.selectActiveProfile(std::string(remaining[nextIndex].id));
    }
    settings_.save();
    settings_.recordSettingChange("profile", "deleted");
    return true;
}

bool SettingsProfiles::activateProfile(std::string_view profileID) {
    const auto& profiles = settings_.document().profiles;
    // `selectActiveProfile` falls back to the first profile for an unknown id, so without this
    // check a wrong id would switch profiles and report success.
    if (std::none_of(profiles.begin(), profiles.end(),
                     [&](const SettingsProfile& profile) { return profile.id == profileID; })) {
        return false;
    }
    if (settings_.activeProfileID() == profileID) return true;
    settings_.selectActiveProfile(profileID);
    // The document did not change, so nothing is saved.
    settings_.recordSettingChange("activeProfile", "changed");
    return true;
}

}  // namespace torvane
