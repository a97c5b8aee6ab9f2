/*
 * Checks how a regression run moves the settings store from the user's profile to a managed one
 * and back, what is persisted meanwhile, and which callbacks fire. Each test writes a settings
 * file and makes the store from it before it builds a runtime, because the runtime is given that
 * store. The callbacks append to one shared list, and two of them add the id of the profile active
 * at that moment, so a comparison checks the order of the steps around a switch as well as their
 * presence. Tests that look at a later phase clear the list first.
 */
#include "Features/Regression/RegressionRuntime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Regression/RegressionSettingsConfiguration.hpp"
#include "Features/Regression/RegressionTestFolderReferences.hpp"
#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::regression_runtime_tests {
namespace {

class RegressionRuntimeTest : public testing::SettingsStoreFixture {
protected:
    // Dereferences `store`, so makeStore() must have run. The callbacks capture the fixture and
    // read the active profile when they are called, not when the runtime is built, and the
    // returned runtime must not outlive the fixture.
    RegressionRuntime runtime(AppVariant variant) {
        return RegressionRuntime({.settingsStore = *store,
                                  .userDefaults = userDefaults,
                                  .variant = variant,
                                  .resetTransientState = [this] { calls.push_back("reset " + store->activeProfileID()); },
                                  .applyActiveProfile = [this] { calls.push_back("apply " + store->activeProfileID()); },
                                  .clearTemporaryShortcuts = [this] { calls.push_back("clear temporary shortcuts"); },
                                  .folderReferences = folderReferences});
    }

    // Searches by id because the position varies: installation appends the profile, while one test
    // below inserts it at the front.
    const SettingsProfile& managedProfile() const {
        for (const auto& profile : store->document().profiles) {
            if (profile.id == RegressionSettingsConfiguration::profileID) return profile;
        }
        // There is no profile to refer to here, so the exception ends the test as a failure.
        throw std::runtime_error("no managed profile");
    }

    // Combines a plain setting with a destination shortcut, so one case shows both effects:
    // changed profile settings and an entry in the store's destination map.
    static RegressionSettingsOverrides caseOverrides() {
        RegressionSettingsOverrides overrides;
        overrides.usesVimNavigationKeys = true;
        overrides.destinationShortcuts = {{.application = FixtureIPCAppIdentity::mail,
                                           .name = "Reports",
                                           .folderURL = "file:///home/user/Reports",
                                           .keyBinding = {0x0F, "R"}}};
        return overrides;
    }

    // Keeps document order, so comparing the result also checks where the managed profile was
    // placed.
    std::vector<std::string> profileIDs() const {
        std::vector<std::string> ids;
        for (const auto& profile : store->document().profiles) ids.push_back(profile.id);
        return ids;
    }

    // Filled by the callbacks in the order in which they run.
    std::vector<std::string> calls;
    testing::RegressionTestFolderReferences folderReferences;
};

TEST_F(RegressionRuntimeTest, InstallingTheManagedProfileAppendsItOnceAndKeepsTheActiveProfile) {
    writeDocument(documentWithProfiles({{"home", "Home"}}));
    // The local reference hides the fixture's `store` member, but profileIDs() still reads the
    // member. The checks below rely on both being the same store.
    auto& store = makeStore();
    const auto baseline = RegressionSettingsConfiguration::makeBaselineSettings();
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(baseline, store), RegressionProfileInstallation::installed);
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "torvane-regression"}));
    EXPECT_EQ(store.activeProfileID(), "home");
    EXPECT_EQ(store.document().profiles[1].name, "Regression");
    EXPECT_EQ(store.document().profiles[1].icon, SettingsProfileIcon::flame);
    // Reads the file again: the profile has been saved, not just added in memory.
    EXPECT_EQ(readDocument().profiles.size(), 2u);
    EXPECT_FALSE(AppSettings(baseline, store.document().global).usesInternalHyperKey);
    EXPECT_TRUE(AppSettings(baseline, store.document().global).isShortcutReplayEnabled);

    // A second installation of the same baseline has to report `unchanged` and leave the text of
    // the file identical.
    const std::string saved = readSettingsFile();
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(baseline, store), RegressionProfileInstallation::unchanged);
    EXPECT_EQ(readSettingsFile(), saved);
}

// A settings file that failed to load is never replaced by the managed profile's save: the
// profile waits until the store has a document of the user's.
TEST_F(RegressionRuntimeTest, TheManagedProfileNeverReplacesAFileThatFailedToLoad) {
    // The array and the object are left open, so parsing fails and the store records a load error.
    writeSettingsFile("{ \"profiles\": [ ");
    auto& store = makeStore();
    ASSERT_TRUE(store.lastLoadError());
    EXPECT_EQ(RegressionSettingsConfiguration::installProfile(RegressionSettingsConfiguration::makeBaselineSettings(), store),
              RegressionProfileInstallation::refusedAfterLoadError);
    EXPECT_EQ(readSettingsFile(), "{ \"profiles\": [ ");
    // Nothing is written beside the broken file either, such as a copy under another name.
    EXPECT_EQ(folderFileNames(), std::vector<std::string>{"settings.json"});
    // In memory the store holds one profile named `default`, while the file keeps its broken text.
    EXPECT_EQ(profileIDs(), std::vector<std::string>{"default"});
    // Nor does a run switch to a profile that is not there.
    EXPECT_FALSE(runtime(AppVariant::debug).beginRuntime());
    // The begin gave up before any callback, so there is nothing for an end to undo.
    EXPECT_TRUE(calls.empty());
}

TEST_F(RegressionRuntimeTest, ARunSwitchesToTheManagedProfileAndBack) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    makeStore();
    auto debug = runtime(AppVariant::debug);
    // The managed profile was not installed beforehand, so the begin adds it as well as activating
    // it. The returned id is what endRuntime() needs to find the way back.
    const auto previous = debug.beginRuntime();
    ASSERT_EQ(previous, "home");
    EXPECT_EQ(store->activeProfileID(), "torvane-regression");
    // The store's active id and the persisted one differ on purpose during a run: if the process
    // died here, the user's own choice would still be the saved one.
    EXPECT_EQ(userDefaults.string("activeProfileID"), "home");
    // The reset runs while the old profile is still active and the apply after the switch, hence
    // two different ids. Switching before the reset would record `reset torvane-regression`.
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
    // A release build returns no id and does not install the managed profile either.
    EXPECT_FALSE(release.beginRuntime());
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "work"}));
    // Put in by hand so that the map has something to lose: the end empties it even when no
    // profile is switched.
    store->regressionDestinationApplications()[Uuid::random()] = AppIdentity{};
    release.endRuntime(std::nullopt);
    EXPECT_TRUE(store->regressionDestinationApplications().empty());
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_TRUE(calls.empty());

    // The variant holds back the begin, not the end: given an id, even a release runtime switches
    // to it.
    release.endRuntime("work");
    EXPECT_EQ(store->activeProfileID(), "work");
    EXPECT_EQ(profileIDs(), (std::vector<std::string>{"home", "work"}));
}

// Each case installs its settings into the managed profile and applies them at once; the end of
// the run puts the baseline back and empties the destination map.
TEST_F(RegressionRuntimeTest, ACaseAppliesItsSettingsOnlyWhileTheManagedProfileIsActive) {
    writeDocument(documentWithProfiles({{"home", "Home"}}));
    makeStore();
    auto debug = runtime(AppVariant::debug);
    // Installed before the run so that the managed profile exists but is not active. The refusal
    // below therefore comes from the active profile, not from a missing one.
    RegressionSettingsConfiguration::installProfile(RegressionSettingsConfiguration::makeBaselineSettings(), *store);
    // A copy, as a reference would compare the store's document with itself.
    const SettingsDocument before = store->document();

    // Outside a run the user's profile is active: nothing changes.
    EXPECT_FALSE(debug.applyCase(caseOverrides()));
    EXPECT_EQ(store->document(), before);
    EXPECT_TRUE(store->regressionDestinationApplications().empty());
    EXPECT_TRUE(calls.empty());

    const auto previous = debug.beginRuntime();
    ASSERT_EQ(previous, "home");
    calls.clear();
    // Temporary shortcuts go first. The reset and the apply then name the same profile, because
    // the run has already switched and only the settings change.
    EXPECT_TRUE(debug.prepareRuntime(caseOverrides()));
    EXPECT_EQ(calls, (std::vector<std::string>{"clear temporary shortcuts", "reset torvane-regression",
                                               "apply torvane-regression"}));
    EXPECT_TRUE(store->settings().usesVimNavigationKeys);
    ASSERT_EQ(store->settings().destinationBindings.size(), 1u);
    // The key comes from the shortcut's position in the case, here 0, and the value is the app the
    // shortcut names.
    EXPECT_EQ(store->regressionDestinationApplications(),
              (std::unordered_map<Uuid, AppIdentity>{
                  {RegressionSettingsConfiguration::destinationBindingID(0),
                   RegressionSettingsConfiguration::fixtureAppIdentity(FixtureIPCAppIdentity::mail)}}));
    // The managed profile was appended after `home`, so it is the last one in the saved file.
    EXPECT_TRUE(readDocument().profiles.back().settings.usesVimNavigationKeys);
    // The persisted active profile stays the user's throughout.
    EXPECT_EQ(userDefaults.string("activeProfileID"), "home");

    debug.endRuntime(previous);
    EXPECT_EQ(store->activeProfileID(), "home");
    EXPECT_TRUE(store->regressionDestinationApplications().empty());
    // The profile stays in the document after the run; only the settings of the case are gone from
    // it.
    EXPECT_EQ(managedProfile().settings, RegressionSettingsConfiguration::makeBaselineSettings());
}

TEST_F(RegressionRuntimeTest, ReleaseBuildsApplyNoCase) {
    writeDocument(documentWithProfiles({{"home", "Home"}}));
    makeStore();
    RegressionSettingsConfiguration::installProfile(RegressionSettingsConfiguration::makeBaselineSettings(), *store);
    // Activated directly, since a release runtime's begin would not do it. With the right profile
    // active, the variant is the remaining reason to refuse.
    ASSERT_TRUE(store->profiles().activateProfile(RegressionSettingsConfiguration::profileID));
    const SettingsDocument before = store->document();
    EXPECT_FALSE(runtime(AppVariant::release).applyCase(caseOverrides()));
    EXPECT_FALSE(runtime(AppVariant::unknown).applyCase(caseOverrides()));
    EXPECT_EQ(store->document(), before);
    EXPECT_TRUE(store->regressionDestinationApplications().empty());
    // Same store, same overrides, another variant: this success shows that the refusals above
    // depend on the variant alone.
    EXPECT_TRUE(runtime(AppVariant::visualInspection).applyCase(caseOverrides()));
}

// The user's profile deleted during a run: the managed profile (fixture shortcuts, Hyper key off)
// must not stay active while the persisted id names a profile that is gone.
TEST_F(RegressionRuntimeTest, EndingARunWhoseProfileWasDeletedFallsBackToTheFirstUserProfile) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}, {"play", "Play"}}));
    makeStore();
    auto debug = runtime(AppVariant::debug);
    // The managed profile first in the list, so the fallback must skip it.
    SettingsDocument document = store->document();
    // The order becomes managed, home, work, play. Once `work` is deleted, a fallback that took
    // the first entry would choose the managed profile again.
    document.profiles.insert(document.profiles.begin(),
                             SettingsProfile{.id = std::string(RegressionSettingsConfiguration::profileID),
                                             .name = "Regression",
                                             .icon = SettingsProfileIcon::flame,
                                             .settings = RegressionSettingsConfiguration::makeBaselineSettings()});
    store->storeDocument(document);
    ASSERT_TRUE(store->profiles().activateProfile("work"));
    const auto previous = debug.beginRuntime();
    ASSERT_EQ(previous, "work");
    // `previous` still holds `work`, an id that no longer matches a profile when the run ends.
    ASSERT_TRUE(store->profiles().deleteProfile("work"));
    calls.clear();

    debug.endRuntime(previous);
    EXPECT_EQ(store->activeProfileID(), "home");
    // The fallback is persisted too, replacing the id of the deleted profile.
    EXPECT_EQ(userDefaults.string("activeProfileID"), "home");
    EXPECT_EQ(calls, (std::vector<std::string>{"reset torvane-regression", "apply home"}));
}

}  // namespace
}  // namespace torvane::regression_runtime_tests
