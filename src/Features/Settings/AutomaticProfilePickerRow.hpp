#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Settings/AutomaticProfileSwitchingConfiguration.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

// What one row of the automatic switching controls shows: its set-up, why it needs attention, and
// the menu of profiles to choose from.
struct AutomaticProfilePickerRow {
    struct Item {
        std::string profileID;
        std::string name;
        bool isChecked = false;
        bool operator==(const Item&) const = default;
    };

    AutomaticProfileDisplaySetup setup = AutomaticProfileDisplaySetup::externalDisplay;
    std::string title;
    std::string description;
    // The description shows in orange: no profile chosen while switching is on, or a chosen
    // profile that no longer exists (on or off).
    bool needsAttention = false;
    // The chosen profile's name, else "Choose Profile".
    std::string menuText;
    bool isMenuEnabled = false;
    std::vector<Item> items;

    bool operator==(const AutomaticProfilePickerRow&) const = default;
};

AutomaticProfilePickerRow makeAutomaticProfilePickerRow(AutomaticProfileDisplaySetup setup, bool isAutomationEnabled,
                                                        const std::vector<SettingsProfileSummary>& profiles,
                                                        const std::optional<std::string>& selectedProfileID);

// "Spark" ... "Sky": the icon's title, also spoken for an icon choice.
std::string profileIconTitle(SettingsProfileIcon icon);

}  // namespace torvane
