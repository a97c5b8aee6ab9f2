/*
 * Checks a settings window model by driving it as a window and a router would and comparing what
 * it shows and reports. The fixture builds the model over a settings store and a router, and the
 * callbacks write page views, opened links and accessibility refreshes into plain members that the
 * tests read back. Tests that start from finished onboarding arrange it before building the model.
 * Page views are expected from the moment the window is shown until it is hidden.
 */
#include "Features/Settings/Views/SettingsWindowModel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Features/Settings/UserGuidePage.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::settings_window_model_tests {
namespace {

using enum SettingsSection;

class SettingsWindowModelTest : public testing::SettingsStoreFixture {
protected:
    // Keeps a store that is already there, so settings written by completeOnboarding survive into
    // the model. A second call destroys the previous model, and a reference taken from the first
    // call then dangles.
    SettingsWindowModel& makeModel(AppVariant variant = AppVariant::release) {
        if (!store) makeStore();
        model = std::make_unique<SettingsWindowModel>(SettingsWindowModel::Dependencies{
            .store = *store,
            .router = router,
            .variant = variant,
            .recordScreenView = [this](SettingsSection section) { screenViews.push_back(section); },
            .refreshAccessibilityStatus = [this] { ++accessibilityRefreshes; },
            .openURL = [this](const std::string& url) { openedURLs.push_back(url); },
        });
        return *model;
    }

    // Writes the flags straight into the store, past the model's own completion step. Reading the
    // settings, changing two fields and writing them back keeps the other values.
    void completeOnboarding(bool replay = false) {
        if (!store) makeStore();
        auto settings = store->settings();
        settings.hasCompletedOnboarding = true;
        settings.isShortcutReplayEnabled = replay;
        store->setSettings(settings);
    }

    SettingsRouter router;
    std::vector<SettingsSection> screenViews;
    std::vector<std::string> openedURLs;
    int accessibilityRefreshes = 0;
    // Declared after the router and the record members, so it is destroyed first, while what its
    // callbacks write to still exists.
    std::unique_ptr<SettingsWindowModel> model;
};

TEST_F(SettingsWindowModelTest, BeforeOnboardingTheWelcomePageIsShownWhateverTheSelection) {
    auto& window = makeModel();
    router.selection().set(apps);
    window.windowShown();

    EXPECT_FALSE(window.onboardingCompleted());
    EXPECT_EQ(window.windowTitle(), "Welcome to Torvane");
    EXPECT_EQ(window.minimumWidth(), 760);
    EXPECT_EQ(router.selection().value(), apps);
    EXPECT_EQ(screenViews, std::vector<SettingsSection>{welcome});
    EXPECT_EQ(accessibilityRefreshes, 0);
}

TEST_F(SettingsWindowModelTest, CompletingOnboardingMovesWelcomeToGeneralAndReportsItOnce) {
    auto& window = makeModel();
    window.windowShown();
    window.completeOnboarding();

    EXPECT_TRUE(window.onboardingCompleted());
    EXPECT_TRUE(store->settings().hasCompletedOnboarding);
    EXPECT_EQ(window.windowTitle(), "Settings");
    EXPECT_EQ(window.minimumWidth(), 960);
    EXPECT_EQ(router.selection().value(), general);
    EXPECT_EQ(screenViews, (std::vector<SettingsSection>{welcome, general}));
}

struct NormalizationCase {
    std::string name;
    SettingsSection requested;
    bool replay;
    AppVariant variant;
    SettingsSection shown;
};

class SettingsSelectionNormalizationTest : public SettingsWindowModelTest,
                                           public ::testing::WithParamInterface<NormalizationCase> {};

TEST_P(SettingsSelectionNormalizationTest, KeepsTheSelectionOnAListedPage) {
    const auto& c = GetParam();
    completeOnboarding(c.replay);
    auto& window = makeModel(c.variant);
    // Showing the window first puts a view into the record, so back() has an element to read.
    window.windowShown();
    router.selection().set(c.requested);

    EXPECT_EQ(router.selection().value(), c.shown);
    EXPECT_EQ(screenViews.back(), c.shown);
}

// The debug variant does not unlock replay: with the setting off, shortcutReplay still falls back
// to general. The regression page does depend on the variant, giving general in release and itself
// in debug.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSelectionNormalizationTest,
    ::testing::Values(NormalizationCase{"welcomeBecomesGeneral", welcome, false, AppVariant::debug, general},
                      NormalizationCase{"layoutStays", layout, false, AppVariant::release, layout},
                      NormalizationCase{"replayOffLeavesReplay", shortcutReplay, false, AppVariant::debug, general},
                      NormalizationCase{"replayOnKeepsReplay", shortcutReplay, true, AppVariant::release, shortcutReplay},
                      NormalizationCase{"regressionInRelease", regression, false, AppVariant::release, general},
                      NormalizationCase{"regressionInDebug", regression, false, AppVariant::debug, regression}),
    [](const auto& info) { return info.param.name; });

TEST_F(SettingsWindowModelTest, SwitchingReplayOffWhileItsPageIsShownMovesToGeneral) {
    completeOnboarding(true);
    auto& window = makeModel();
    window.windowShown();
    router.selection().set(shortcutReplay);
    // The change reaches the model through the store, not the router, and must still move the
    // selection. The views then run general, shortcutReplay, general.
    store->setShortcutReplayEnabled(false);

    EXPECT_EQ(router.selection().value(), general);
    EXPECT_EQ(screenViews, (std::vector<SettingsSection>{general, shortcutReplay, general}));
}

TEST_F(SettingsWindowModelTest, EachNewlyShownPageIsReportedOnceAndOnlyWhileShown) {
    completeOnboarding();
    router.selection().set(layout);
    auto& window = makeModel();
    EXPECT_TRUE(screenViews.empty());

    window.windowShown();
    // Selecting layout again and refreshing add no view, so the record holds layout once, then
    // apps.
    router.selection().set(layout);
    window.refreshSelection();
    router.selection().set(apps);
    EXPECT_EQ(screenViews, (std::vector<SettingsSection>{layout, apps}));
    EXPECT_EQ(accessibilityRefreshes, 1);

    window.windowHidden();
    router.selection().set(feedback);
    EXPECT_EQ(screenViews.size(), 2U);
    EXPECT_EQ(window.trackedSettingsSection(), apps);
}

TEST_F(SettingsWindowModelTest, GuideLinksOpenTheirPageAndUnknownPagesNothing) {
    auto& window = makeModel();
    window.openUserGuide(QStringLiteral("quickLayout"));
    // Leaves the record at one link: an unknown id must not fall back to some default page.
    window.openUserGuide(QStringLiteral("noSuchPage"));
    EXPECT_EQ(openedURLs, std::vector<std::string>{userGuideURL(UserGuidePage::quickLayout)});
}

}  // namespace
}  // namespace torvane::settings_window_model_tests
