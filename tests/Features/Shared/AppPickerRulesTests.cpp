/*
 * Checks the rules behind an app picker: which apps a query keeps, which one a submit picks, how
 * tall the results area is and what the status line says. Small builders make app snapshots, and
 * tables of cases run through the rule functions, with the query or label printed on a failure.
 */
#include "Features/Shared/AppPickerRules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::app_picker_rules_tests {
namespace {

InstalledAppSnapshot app(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    InstalledAppSnapshot app;
    app.localizedName = std::move(name);
    app.bundleIdentifier = std::move(bundleIdentifier);
    return app;
}

std::vector<InstalledAppSnapshot> apps(std::size_t count) {
    std::vector<InstalledAppSnapshot> list;
    for (std::size_t index = 0; index < count; ++index) list.push_back(app("App " + std::to_string(index)));
    return list;
}

std::vector<std::string> names(const std::vector<InstalledAppSnapshot>& list) {
    std::vector<std::string> result;
    for (const auto& a : list) result.push_back(a.localizedName);
    return result;
}

TEST(AppPickerRulesTest, FiltersByNameOrBundleIdentifierInTheOwnersOrder) {
    const std::vector<InstalledAppSnapshot> list{app("Safari", "com.apple.Safari"), app("Mail", "com.apple.mail"),
                                                 app("Notes"), app("Terminal", "org.example.term")};
    // Notes has no bundle identifier and must still match by name. Queries ignore case and outer
    // spaces, so " no " finds Notes and a blank query keeps all four apps.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {"Safari", "Mail", "Notes", "Terminal"}},
        {"   ", {"Safari", "Mail", "Notes", "Terminal"}},
        {"SAF", {"Safari"}},
        {"apple", {"Safari", "Mail"}},
        {"example", {"Terminal"}},
        {" no ", {"Notes"}},
        {"zzz", {}},
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(names(appPicker::filteredApps(list, query)), expected) << query;

    // Submitting takes the first match, so an empty query picks Safari, the head of the list.
    EXPECT_EQ(appPicker::submittedApp(list, "")->localizedName, "Safari");
    EXPECT_EQ(appPicker::submittedApp(list, "term")->localizedName, "Terminal");
    EXPECT_FALSE(appPicker::submittedApp(list, "zzz"));
}

struct HeightCase {
    std::string label;
    std::size_t appCount;
    std::vector<std::size_t> sectionSizes;
    AppPickerState state;
    std::string search;
    double height;
};

// Apps sit two to a row, with 48 per row, 8 between rows and 32 added around: three apps make 48 +
// 8 + 48 + 32 = 136. Thirteen apps would need 416 and are capped at 320. An empty section adds
// neither height nor a gap, and when there is nothing but an empty section the full list is laid
// out.
TEST(AppPickerRulesTest, TheResultsAreaIsSizedFromTheCounts) {
    const std::vector<HeightCase> cases{
        {"oneApp", 1, {}, AppPickerState::ready, "", 80},
        {"twoApps", 2, {}, AppPickerState::ready, "", 80},
        {"threeApps", 3, {}, AppPickerState::ready, "", 136},
        {"fourApps", 4, {}, AppPickerState::ready, "", 136},
        {"capped", 13, {}, AppPickerState::ready, "", 320},
        {"loading", 4, {}, AppPickerState::loading, "", 156},
        {"empty", 0, {}, AppPickerState::ready, "", 180},
        {"sections", 6, {2, 0, 3}, AppPickerState::ready, "", 32 + (15 + 8 + 48) + 16 + (15 + 8 + 104)},
        {"allSectionsEmpty", 3, {0}, AppPickerState::ready, "", 136},
        {"searchIgnoresSections", 6, {2}, AppPickerState::ready, "App", 32 + 160},
        {"noMatch", 6, {}, AppPickerState::ready, "zzz", 156},
    };
    for (const auto& c : cases) {
        std::vector<AppPickerSection> sections;
        // The size is read before the push, so ids run 0, 1, 2.
        for (const auto size : c.sectionSizes) sections.push_back({.id = std::to_string(sections.size()), .apps = apps(size)});
        EXPECT_EQ(appPicker::resultsHeight(apps(c.appCount), sections, c.state, c.search), c.height) << c.label;
    }
    EXPECT_EQ(appPicker::gridHeight(0), 0);
    EXPECT_EQ(appPicker::statusText(AppPickerState::loading, true), "Loading apps...");
    EXPECT_EQ(appPicker::statusText(AppPickerState::ready, false), "No apps found yet");
    EXPECT_EQ(appPicker::statusText(AppPickerState::ready, true), "Apps available");
}

}  // namespace
}  // namespace torvane::app_picker_rules_tests
