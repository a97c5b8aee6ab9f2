/*
 * Checks what the advanced settings actions do to the store and in which order they call their
 * hooks. The fixture passes in hooks that append a word to one shared list, so comparing that list
 * checks the calls and their order together. Each test calls make() first, since that creates the
 * store which the hooks and the test body use.
 */
#include "Features/Settings/AdvancedSettingsActions.hpp"

#include <gtest/gtest.h>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::advanced_settings_actions_tests {
namespace {

class AdvancedSettingsActionsTest : public testing::SettingsStoreFixture {
protected:
    // The "apply" hook reads the store when it is called, not when it is built, so "apply on"
    // shows that the new settings were already in the store when the profile was applied.
    AdvancedSettingsActions make() {
        makeStore();
        return AdvancedSettingsActions({
            .store = *store,
            .clearPendingShortcutGroupSelection = [this] { calls.push_back("clear"); },
            .profileSwitch = {.resetTransientState = [this] { calls.push_back("resetTransientState"); },
                              .applyActiveProfile =
                                  [this] { calls.push_back("apply " + std::string(store->settings().usesInternalHyperKey ? "on" : "off")); }},
            .isReplayPlaying = [this] { return isPlaying; },
            .stopReplay = [this] { calls.push_back("stopReplay"); },
            .revealFile = [this](const std::filesystem::path& file) { calls.push_back("reveal " + file.filename().string()); },
        });
    }

    std::vector<std::string> calls;
    // Read through the hook at each call, so a test can change it after make().
    bool isPlaying = false;
};

// Reload and reset used to re-register the shortcuts only (and reset the Dock icon), so the Hyper
// key and a playing replay kept following the old settings; both now apply the whole profile.
TEST_F(AdvancedSettingsActionsTest, AReloadAfterAHandEditAppliesTheWholeProfile) {
    const auto actions = make();
    // Saved as false first, so that the true written below is a real change and "apply on" cannot
    // come from the old value.
    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, false);
    store->save();
    EXPECT_EQ(actions.validate().status, SettingsFileValidation::Status::valid);

    // Written straight to the file, as a hand edit would be; the store learns of it through
    // reload.
    writeSettingsFile(R"({"usesInternalHyperKey": true})");
    const auto validation = actions.reload();
    ASSERT_TRUE(validation);
    EXPECT_EQ(validation->message, "Settings file is valid.");
    EXPECT_EQ(calls, (std::vector<std::string>{"resetTransientState", "apply on"}));

    // Emptied so that the check below covers the failed reload alone.
    calls.clear();
    writeSettingsFile("{ not json");
    EXPECT_EQ(actions.reload(), std::nullopt);
    EXPECT_TRUE(calls.empty()) << "a failed reload changes nothing";
    EXPECT_TRUE(store->settings().usesInternalHyperKey);
    EXPECT_EQ(actions.validate().status, SettingsFileValidation::Status::invalid);
}

TEST_F(AdvancedSettingsActionsTest, ResetDefaultsClearsThePendingSelectionAndAppliesTheDefaults) {
    const auto actions = make();
    // Set to the opposite of the default, whichever that is, so the test still proves a reset if
    // the default changes.
    store->setSettingsThroughKeyPath(&AppSettings::usesInternalHyperKey, !AppSettings{}.usesInternalHyperKey);
    actions.resetDefaults();
    EXPECT_EQ(store->settings().usesInternalHyperKey, AppSettings{}.usesInternalHyperKey);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "resetTransientState",
                                               std::string("apply ") + (AppSettings{}.usesInternalHyperKey ? "on" : "off")}));
}

TEST_F(AdvancedSettingsActionsTest, TurningReplayOffStopsAPlayingReplayOnly) {
    const auto actions = make();
    actions.setShortcutReplayEnabled(false);
    EXPECT_TRUE(calls.empty());
    isPlaying = true;
    actions.setShortcutReplayEnabled(true);
    EXPECT_TRUE(calls.empty()) << "turning it on starts nothing";
    actions.setShortcutReplayEnabled(false);
    EXPECT_EQ(calls, std::vector<std::string>{"stopReplay"});
    actions.reveal();
    // Looks at the last entry because "stopReplay" is still in the list.
    EXPECT_EQ(calls.back(), "reveal settings.json");
}

}  // namespace
}  // namespace torvane::advanced_settings_actions_tests
