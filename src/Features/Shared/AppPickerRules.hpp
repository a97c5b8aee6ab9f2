#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// The searchable app picker's choices: the owner's apps, optionally grouped into titled sections.
struct AppPickerSection {
    std::string id{};
    std::string title{};
    std::vector<InstalledAppSnapshot> apps{};

    bool operator==(const AppPickerSection&) const = default;
};

enum class AppPickerState { ready, loading };

// What the picker shows and which app Return picks, from the owner's inputs and the search text.
// Pure.
namespace appPicker {

// Point sizes of the picker's layout.
inline constexpr double choiceHeight = 48;
inline constexpr double gridSpacing = 8;
inline constexpr double sectionSpacing = 16;
inline constexpr double sectionTitleHeight = 15;
inline constexpr double resultsPadding = 16;
inline constexpr double maximumResultsHeight = 320;
inline constexpr double loadingHeight = 156;
inline constexpr double emptyHeight = 180;
inline constexpr double noMatchHeight = 156;

// The apps whose name (or else bundle identifier) holds the trimmed search, ignoring case, in the
// owner's order; every app for a blank search. Sections take no part.
std::vector<InstalledAppSnapshot> filteredApps(const std::vector<InstalledAppSnapshot>& apps, std::string_view searchText);
// The sections that hold apps.
std::vector<AppPickerSection> visibleSections(const std::vector<AppPickerSection>& sections);
// Two columns of 48-point choices, 8 points apart.
double gridHeight(std::size_t count);
// The scrolling results' height, from the counts (never more than 320).
double resultsHeight(const std::vector<InstalledAppSnapshot>& apps, const std::vector<AppPickerSection>& sections,
                     AppPickerState state, std::string_view searchText);
// The trigger's spoken value: "Loading apps...", "No apps found yet" or "Apps available".
std::string statusText(AppPickerState state, bool hasApps);
// Return in the search field: the first app that matches, or nothing (the popover stays open).
std::optional<InstalledAppSnapshot> submittedApp(const std::vector<InstalledAppSnapshot>& apps, std::string_view searchText);

}  // namespace appPicker

}  // namespace torvane
