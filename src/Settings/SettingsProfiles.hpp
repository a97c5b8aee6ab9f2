#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

class EditableSettings;

// The profiles of the settings document: their summaries, and creating, copying, renaming,
// deleting and activating one. Each change goes through the owner's observed assignments, then one
// save and one "settings.changed" record with the setting "profile" or "activeProfile". It keeps
// no state of its own. Main thread.
class SettingsProfiles {
public:
    explicit SettingsProfiles(EditableSettings& settings) : settings_(settings) {}

    // One summary per profile, in the document's order.
    std::vector<SettingsProfileSummary> profileSummaries() const;
    // False when no profile has the id.
    bool updateProfile(std::string_view profileID, std::string_view name, SettingsProfileIcon icon);
    bool renameProfile(std::string_view profileID, std::string_view name);
    // The new, active copy's id; nothing when no profile has the id.
    std::optional<std::string> duplicateProfile(std::string_view profileID,
                                                std::optional<std::string_view> name = std::nullopt);
    // The new, active profile's id; it starts from the defaults unless `copiesCurrentSettings`.
    std::string createProfile(std::string_view name, bool copiesCurrentSettings);
    // Refused (false) while fewer than two profiles exist; deleting the active profile activates
    // its neighbour.
    bool deleteProfile(std::string_view profileID);
    // Saves nothing: the document does not change.
    bool activateProfile(std::string_view profileID);
    // The trimmed name (or "Profile"), made unique among the other profiles' names without regard
    // to case by appending " 2", " 3", ...
    std::string uniqueProfileName(std::string_view proposedName,
                                  std::optional<std::string_view> excludingProfileID = std::nullopt) const;

private:
    // Adds the new profile to the edited document and makes it the active one; its id.
    std::string addActiveProfile(SettingsDocument edited, SettingsProfile profile);

    EditableSettings& settings_;
};

}  // namespace torvane
