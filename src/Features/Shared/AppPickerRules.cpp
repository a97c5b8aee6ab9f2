/*
 * Works out the picker's matches, status text and height from its arguments, keeping no state.
 * filteredApps() is the shared base: resultsHeight() measures its matches and submittedApp() takes
 * the first of them, so the height and the Return key follow the same list.
 */
#include "Features/Shared/AppPickerRules.hpp"

#include <algorithm>

#include "Foundation/Localization.hpp"
#include "Foundation/LocalizedContainment.hpp"
#include "Foundation/Text.hpp"

namespace torvane::appPicker {

std::vector<InstalledAppSnapshot> filteredApps(const std::vector<InstalledAppSnapshot>& apps, std::string_view searchText) {
    const std::string query = trimmed(searchText);
    if (query.empty()) return apps;
    std::vector<InstalledAppSnapshot> matches;
    for (const auto& app : apps) {
        if (localizedCaseInsensitiveContains(app.localizedName, query) ||
            (app.bundleIdentifier && localizedCaseInsensitiveContains(*app.bundleIdentifier, query))) {
            matches.push_back(app);
        }
    }
    return matches;
}

std::vector<AppPickerSection> visibleSections(const std::vector<AppPickerSection>& sections) {
    std::vector<AppPickerSection> visible;
    std::ranges::copy_if(sections, std::back_inserter(visible), [](const auto& section) { return !section.apps.empty(); });
    return visible;
}

double gridHeight(std::size_t count) {
    // Without this, zero apps would give a height of -8, from the spacing term.
    if (count < 1) return 0;
    // Rounds up to whole rows of two: 5 apps make 3 rows, so 3 * 48 + 2 * 8 = 160.
    const auto rows = static_cast<double>((count + 1) / 2);
    return rows * choiceHeight + (rows - 1) * gridSpacing;
}

double resultsHeight(const std::vector<InstalledAppSnapshot>& apps, const std::vector<AppPickerSection>& sections,
                     AppPickerState state, std::string_view searchText) {
    const auto height = [&]() -> double {
        // Loading is tested before emptiness, so a list that is still empty while loading gets the
        // loading height.
        if (state == AppPickerState::loading) return loadingHeight;
        if (apps.empty()) return emptyHeight;
        if (trimmed(searchText).empty()) {
            const auto visible = visibleSections(sections);
            // Apps without any filled section are measured as one ungrouped grid.
            if (visible.empty()) return gridHeight(apps.size()) + 2 * resultsPadding;
            // Sections of 2 and 3 apps give 32 + (15 + 8 + 48) + 16 + (15 + 8 + 104) = 246.
            double total = 2 * resultsPadding;
            for (std::size_t index = 0; index < visible.size(); ++index) {
                if (index > 0) total += sectionSpacing;
                total += sectionTitleHeight + gridSpacing + gridHeight(visible[index].apps.size());
            }
            return total;
        }
        const auto matches = filteredApps(apps, searchText);
        if (matches.empty()) return noMatchHeight;
        return gridHeight(matches.size()) + 2 * resultsPadding;
    }();
    // Eleven ungrouped apps would need 328 + 32 = 360 and are held to 320.
    return std::min(height, maximumResultsHeight);
}

std::string statusText(AppPickerState state, bool hasApps) {
    if (state == AppPickerState::loading) return localized("Loading apps...");
    return localized(hasApps ? "Apps available" : "No apps found yet");
}

// A blank search matches every app, so it submits the owner's first one.
std::optional<InstalledAppSnapshot> submittedApp(const std::vector<InstalledAppSnapshot>& apps, std::string_view searchText) {
    const auto matches = filteredApps(apps, searchText);
    if (matches.empty()) return std::nullopt;
    return matches.front();
}

}  // namespace torvane::appPicker
