/*
 * Tests the function that switches the store to another profile and calls the two given actions
 * around the change, recording each call with the profile active at that moment.
 */
#include "Features/Settings/ProfileSwitching.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings/SettingsStoreFixture.hpp"

namespace torvane::profile_switching_tests {
namespace {

class ProfileSwitchingTest : public testing::SettingsStoreFixture {
protected:
    // The id in each entry shows the order: "reset home" ran while the old profile was still
    // active, "apply work" after the change.
    ProfileSwitchActions actions() {
        return {.resetTransientState = [this] { calls.push_back("reset " + store->activeProfileID()); },
                .applyActiveProfile = [this] { calls.push_back("apply " + store->activeProfileID()); }};
    }

    std::vector<std::string> calls;
};

// The transient state holds the in-memory workspaces: it is reset only right before a real change.
TEST_F(ProfileSwitchingTest, OnlyARealChangeResetsTheTransientState) {
    writeDocument(documentWithProfiles({{"home", "Home"}, {"work", "Work"}}));
    auto& store = makeStore();
    ASSERT_EQ(store.activeProfileID(), "home");

    EXPECT_FALSE(switchToProfile(store, "gone", actions()));
    // Asking for the active profile counts as success but runs neither action, unlike the unknown
    // id above, which returns false.
    EXPECT_TRUE(switchToProfile(store, "home", actions()));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(store.activeProfileID(), "home");

    EXPECT_TRUE(switchToProfile(store, "work", actions()));
    EXPECT_EQ(calls, (std::vector<std::string>{"reset home", "apply work"}));
    EXPECT_EQ(store.activeProfileID(), "work");
}

}  // namespace
}  // namespace torvane::profile_switching_tests
