#include "Features/Regression/RegressionRuntime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Regression/RegressionSettingsConfiguration.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::regression_runtime_tests {
namespace {

class RegressionRuntimeTest : public testing::SettingsStoreFixture {
protected:
    RegressionRuntime runtime(AppVariant variant) {
        return RegressionRuntime({.settingsStore = *store,
                                  .userDefaults = userDefaults,
                                  .variant = variant,
                                  .resetTransientState = [this] { calls.push_back("reset " + store->activeProfileID()); },
                                  .applyActiveProfile = [this] { calls.push_back("apply " + store->activeProfileID()); }});
    }

    std::vector<std::string> profileIDs() const {
        std::vector<std::string> ids;
        for (const auto& profile : store->document().profiles) ids.push_back(profile.id);
        return ids;
    }

    std::vector<std::string> calls;
};

TEST_F(RegressionRuntimeTest, InstallingTheManagedProfileAppendsItOnceAndKeepsTheActiveProfile) {
    writeDocument(documentWithProfiles({{"home", "Home"}}));
    auto& store = makeStore();
    const auto baseline = RegressionSettingsConfiguration::makeBaselineSettings();
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(baseline, store), RegressionProfileInstallation::installed);
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "torvane-regression"}));
    EXPECT_EQ(store.activeProfileID(), "home");
    EXPECT_EQ(store.document().profiles[1].name, "Regression");
    EXPECT_EQ(store.document().profiles[1].icon, SettingsProfileIcon::flame);
    EXPECT_EQ(readDocument().profiles.size(), 2u);
    EXPECT_FALSE(AppSettings(baseline, store.document().global).usesInternalHyperKey);
    EXPECT_TRUE(AppSettings(baseline, store.document().global).isShortcutReplayEnabled);

    const std::string saved = readSettingsFile();
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(baseline, store), RegressionProfileInstallation::unchanged);
    EXPECT_EQ(readSettingsFile(), saved);
}

// A settings file that failed to load is never replaced by the managed profile's save: the
// profile waits until the store has a document of the user's.
TEST_F(RegressionRuntimeTest, TheManagedProfileNeverReplacesAFileThatFailedToLoad) {
    writeSettingsFile("{ \"profiles\": [ ");
    auto& store = makeStore();
    ASSERT_TRUE(store.lastLoadError());
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(RegressionSettingsConfiguration::makeBaselineSettings(), store),
              RegressionProfileInstallation::refusedAfterLoadError);
    EXPECT_EQ(readSettingsFile(), "{ \"profiles\": [ ");
    EXPECT_EQ(folderFileNames(), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(profileIDs(), std::vector<std::string>{"default"});
    // Nor does a run switch to a profile that is not there.
    EXPECT_FALSE(runtime(AppVariant::debug).beginRuntime());
    EXPECT_TRUE(calls.empty());
}

TEST_F(RegressionRuntimeTest, ARunSwitchesToTheManagedProfileAndBack) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    makeStore();
    auto debug = runtime(AppVariant::debug);
    const auto previous = debug.beginRuntime();
    ASSERT_EQ(previous, "home");
    EXPECT_EQ(store->activeProfileID(), "torvane-regression");
    EXPECT_EQ(userDefaults.string("activeProfileID"), "home");
    EXPECT_EQ(calls, (std::vector<std::string>{"reset home", "apply torvane-regression"}));

    calls.clear();
    debug.endRuntime(previous);
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_EQ(calls, (std::vector<std::string>{"reset torvane-regression", "apply home"}));
}

// Without the id of the profile before the run (a release build, or a begin that failed) the end
// of a run switches no profile.
TEST_F(RegressionRuntimeTest, EndingARunWithoutAPreviousProfileSwitchesNothing) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    makeStore();
    auto release = runtime(AppVariant::release);
    EXPECT_FALSE(release.beginRuntime());
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "work"}));
    store->regressionDestinationApplications()[Uuid::random()] = AppIdentity{};
    release.endRuntime(std::nullopt);
    EXPECT_TRUE(store->regressionDestinationApplications().empty());
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_TRUE(calls.empty());

    release.endRuntime("work");
    EXPECT_EQ(store->activeProfileID(), "work");
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "work"}));
}

}  // namespace
}  // namespace torvane::regression_runtime_tests
