/*
 * Tests the pages of the settings window: which ones the sidebar lists, how each is named and
 * drawn, how the router announces changes and where the user guide pages lie. The sidebar is a
 * pure function of three inputs and is tested with a table. The router holds three observable
 * values that tell their subscribers about real changes alone. Its routes and the symbol sources
 * are compared and hashed by kind as well as by content.
 */
#include "Features/Settings/SettingsSection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Settings/SettingsRouter.hpp"
#include "Features/Settings/UserGuidePage.hpp"
#include "Features/Shared/SymbolIconTable.hpp"

namespace torvane::settings_section_tests {
namespace {

using enum SettingsSection;

struct SidebarCase {
    std::string name;
    bool onboardingCompleted;
    bool shortcutReplayEnabled;
    AppVariant variant;
    std::vector<SettingsSection> expected;
};

class SidebarSectionsTest : public ::testing::TestWithParam<SidebarCase> {};

TEST_P(SidebarSectionsTest, ListsThePagesOfTheState) {
    const auto& c = GetParam();
    EXPECT_EQ(sidebarSections(c.onboardingCompleted, c.shortcutReplayEnabled, c.variant), c.expected);
}

// The lists are compared as vectors, so this is also the order in which the sidebar must show the
// pages.
const std::vector<SettingsSection> basePages{general, apps, shortcuts, layout, automation, permissions, feedback, advanced};

// Works on a copy, so the shared base list stays the same for the other cases.
std::vector<SettingsSection> basePagesAnd(std::vector<SettingsSection> extra) {
    auto pages = basePages;
    pages.insert(pages.end(), extra.begin(), extra.end());
    return pages;
}

// While onboarding is pending the list is empty, whatever the other two inputs are. After it, the
// replay page follows its own switch in the release and debug rows, and the regression page
// belongs to the debug and visual inspection variants, behind the replay page if both appear. An
// unknown variant gets the same pages as a release.
INSTANTIATE_TEST_SUITE_P(
    Cases, SidebarSectionsTest,
    ::testing::Values(SidebarCase{"onboardingPendingDebug", false, true, AppVariant::debug, {}},
                      SidebarCase{"onboardingPendingRelease", false, false, AppVariant::release, {}},
                      SidebarCase{"release", true, false, AppVariant::release, basePages},
                      SidebarCase{"releaseWithReplay", true, true, AppVariant::release, basePagesAnd({shortcutReplay})},
                      SidebarCase{"debugWithReplay", true, true, AppVariant::debug, basePagesAnd({shortcutReplay, regression})},
                      SidebarCase{"visualInspection", true, false, AppVariant::visualInspection, basePagesAnd({regression})},
                      SidebarCase{"unknownVariant", true, false, AppVariant::unknown, basePages}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsSectionTest, EveryPageHasItsSlugAndAPictureTheSymbolTableDraws) {
    // Runs over all enumerators, so a new page without a drawable symbol fails here. The slug
    // equals the raw value except for the replay page, which is written with a hyphen.
    for (const auto section : allCases<SettingsSection>()) {
        const std::string expectedSlug = section == shortcutReplay ? "shortcut-replay" : std::string(rawValue(section));
        EXPECT_EQ(slug(section), expectedSlug);
        EXPECT_TRUE(symbolGlyph(systemImage(section)).has_value()) << rawValue(section);
    }
    EXPECT_EQ(systemImage(welcome), SymbolImageSource::asset("hyper.key"));
    EXPECT_EQ(systemImage(layout), SymbolImageSource::system("macwindow"));
    EXPECT_EQ(rawValue(tint(layout)), "indigo");
    EXPECT_EQ(title(shortcutReplay), "Shortcut Replay");
}

TEST(SettingsSectionTest, SymbolSourcesOfBothKindsWithOneNameDiffer) {
    EXPECT_NE(SymbolImageSource::system("gearshape"), SymbolImageSource::asset("gearshape"));
    EXPECT_EQ(SymbolImageSource::asset("gearshape"), SymbolImageSource::asset("gearshape"));
    // Equality would not demand different hashes, but this pins that the kind goes into the hash
    // along with the name.
    EXPECT_NE(std::hash<SymbolImageSource>{}(SymbolImageSource::system("gearshape")),
              std::hash<SymbolImageSource>{}(SymbolImageSource::asset("gearshape")));
    // An unknown name gives no glyph, and an asset is not looked up among the system symbols of
    // the same name.
    EXPECT_EQ(symbolGlyph(SymbolImageSource::system("no.such.symbol")), std::nullopt);
    EXPECT_EQ(symbolGlyph(SymbolImageSource::asset("gearshape")), std::nullopt);
}

TEST(SettingsRouterTest, AnUnchangedValueNotifiesNobody) {
    SettingsRouter router;
    std::vector<std::string> told;
    // The three subscribers write into one list, so the last comparison also checks the order of
    // the notices across the values.
    const auto selection = router.selection().subscribe([&](SettingsSection s) { told.push_back(std::string(rawValue(s))); });
    const auto route = router.pendingAppShortcutsRoute().subscribe([&](const auto& r) { told.push_back(r ? "route" : "none"); });
    const auto managing = router.isManagingProfiles().subscribe([&](bool m) { told.push_back(m ? "managing" : "idle"); });

    // These are the values a new router starts with. The list staying empty shows that neither
    // subscribing nor setting an equal value sends a notice.
    router.selection().set(welcome);
    router.pendingAppShortcutsRoute().set(std::nullopt);
    router.isManagingProfiles().set(false);
    EXPECT_TRUE(told.empty());

    // One id is used for both routes below: they are separate objects with equal content, so the
    // second set must stay silent.
    const auto groupID = Uuid::random();
    router.selection().set(layout);
    router.pendingAppShortcutsRoute().set(AppShortcutsRoute::shortcutGroup(groupID));
    router.pendingAppShortcutsRoute().set(AppShortcutsRoute::shortcutGroup(groupID));
    router.isManagingProfiles().set(true);
    router.isManagingProfiles().set(true);
    EXPECT_EQ(told, (std::vector<std::string>{"layout", "route", "managing"}));
}

TEST(SettingsRouterTest, RoutesOfDifferentKindsAreNeverEqual) {
    const InstalledAppSnapshot app{.localizedName = "Notes", .bundleIdentifier = "com.example.notes", .bundleURL = std::nullopt};
    auto located = app;
    // The two snapshots differ in this flag alone and have no bundle URL, yet their routes must
    // not be equal.
    located.usesBundleURLForIdentity = true;
    EXPECT_NE(AppShortcutsRoute::app(app), AppShortcutsRoute::shortcutGroup(Uuid::random()));
    EXPECT_NE(AppShortcutsRoute::app(app), AppShortcutsRoute::app(located));
    // Routes built separately from the same app must hash alike, as unordered containers require
    // of equal keys.
    EXPECT_EQ(std::hash<AppShortcutsRoute>{}(AppShortcutsRoute::app(app)), std::hash<AppShortcutsRoute>{}(AppShortcutsRoute::app(app)));
}

TEST(UserGuidePageTest, PagesLieUnderTheGuide) {
    EXPECT_TRUE(userGuideBaseURL().starts_with("https://"));
    // The base has no trailing slash because each page path brings its own leading one.
    EXPECT_TRUE(userGuideBaseURL().ends_with("/guide"));
    EXPECT_EQ(userGuideURL(UserGuidePage::gettingStarted), userGuideBaseURL() + "/getting-started");
    // The path does not follow from the enumerator's name: workspaces leads to the layout creator
    // page.
    EXPECT_EQ(userGuideURL(UserGuidePage::workspaces), userGuideBaseURL() + "/layouts/layout-creator");
    EXPECT_EQ(userGuideURL(UserGuidePage::quickLayout), userGuideBaseURL() + "/layouts/quick-layout");
}

}  // namespace
}  // namespace torvane::settings_section_tests
