/*
 * Builds the values one picker row shows from the chosen profile id, the profile list and the
 * automation switch, and gives profile icons their localized titles. The row is a snapshot: it
 * must be built again when one of these inputs changes.
 */
#include "Features/Settings/AutomaticProfilePickerRow.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"

namespace torvane {

AutomaticProfilePickerRow makeAutomaticProfilePickerRow(AutomaticProfileDisplaySetup setup, bool isAutomationEnabled,
                                                        const std::vector<SettingsProfileSummary>& profiles,
                                                        const std::optional<std::string>& selectedProfileID) {
    const bool builtIn = setup == AutomaticProfileDisplaySetup::builtInDisplayOnly;
    // Without a chosen id no profile matches, so the search ends like that for a deleted profile.
    // The branches below tell the two apart by testing selectedProfileID.
    const auto selected = std::ranges::find_if(profiles, [&](const SettingsProfileSummary& profile) {
        return selectedProfileID && profile.id == *selectedProfileID;
    });
    const bool hasSelected = selected != profiles.end();
    AutomaticProfilePickerRow row;
    row.setup = setup;
    row.title = builtIn ? localized("Built-in display only") : localized("External display connected");
    // A stale choice is reported even while automation is off; a missing choice matters only while
    // it is on.
    if (selectedProfileID && !hasSelected) {
        row.description = localized("The selected Profile is no longer available. Choose another Profile.");
    } else if (!selectedProfileID && isAutomationEnabled) {
        row.description = localized("Choose a Profile for this display setup.");
    } else {
        row.description = builtIn ? localized("Profile used while only this computer's built-in display is connected.")
                                  : localized("Profile used while any external display is connected.");
    }
    // Repeats the conditions of the first two branches above, so the flag and the description must
    // change together. With "a" chosen and only "b" listed it is true; with nothing chosen and
    // automation off it is false.
    row.needsAttention = (!selectedProfileID && isAutomationEnabled) || (selectedProfileID && !hasSelected);
    row.menuText = hasSelected ? selected->name : localized("Choose Profile");
    row.isMenuEnabled = isAutomationEnabled;
    for (const auto& profile : profiles) {
        // An empty optional never equals a string, so no item is checked without a choice.
        row.items.push_back({profile.id, profile.name, selectedProfileID == profile.id});
    }
    return row;
}

std::string profileIconTitle(SettingsProfileIcon icon) {
    switch (icon) {
    case SettingsProfileIcon::spark: return localized("Spark");
    case SettingsProfileIcon::sun: return localized("Sun");
    case SettingsProfileIcon::leaf: return localized("Leaf");
    case SettingsProfileIcon::drop: return localized("Drop");
    case SettingsProfileIcon::berry: return localized("Berry");
    case SettingsProfileIcon::wave: return localized("Wave");
    case SettingsProfileIcon::mint: return localized("Mint");
    case SettingsProfileIcon::flame: return localized("Flame");
    case SettingsProfileIcon::lilac: return localized("Lilac");
    case SettingsProfileIcon::sky: return localized("Sky");
    }
    // Reached only by a value outside the listed icons.
    return localized("Spark");
}

}  // namespace torvane
