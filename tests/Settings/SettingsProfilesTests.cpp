/*
 * Checks the profile operations against a recording owner that lists, in order, what was asked of
 * it. A change stores the document, then selects a profile if the active one has to change, then
 * saves once and records one telemetry entry. Requests that are refused or change nothing leave
 * the list empty.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/RecordingEditableSettings.hpp"
#include "Settings/SettingsProfiles.hpp"

namespace torvane::settings_profiles_tests {
namespace {

using Calls = std::vector<std::string>;

// Uses each id as the name too, so name clashes in the tests follow from the ids passed in.
SettingsDocument documentWith(const std::vector<std::string>& ids) {
    SettingsDocument document;
    for (const auto& id : ids) {
        document.profiles.push_back(SettingsProfile{.id = id, .name = id, .icon = SettingsProfileIcon::spark,
                                                    .settings = ProfileSettings::defaults()});
    }
    return document;
}

TEST(SettingsProfilesTest, EachChangeStoresTheDocumentThenSavesOnceAndRecords) {
    testing::RecordingEditableSettings settings(documentWith({"home", "work"}));
    SettingsProfiles profiles(settings);

    const std::string created = profiles.createProfile(" Home ", false);
    EXPECT_EQ(settings.calls, (Calls{"document", "select " + created, "save", "record profile=created"}));
    EXPECT_EQ(settings.activeProfileID(), created);
    // The name is trimmed to "Home", which clashes with the existing "home" when case is ignored,
    // so a number is added.
    EXPECT_EQ(settings.document().profiles.back().name, "Home 2");

    settings.calls.clear();
    EXPECT_TRUE(profiles.renameProfile("work", "Office"));
    EXPECT_EQ(settings.calls, (Calls{"document", "save", "record profile=renamed"}));

    // Deleting the active profile activates its neighbour before the save.
    settings.calls.clear();
    EXPECT_TRUE(profiles.deleteProfile(created));
    EXPECT_EQ(settings.calls, (Calls{"document", "select work", "save", "record profile=deleted"}));
}

TEST(SettingsProfilesTest, RefusedOrUnchangedRequestsTouchNothing) {
    testing::RecordingEditableSettings settings(documentWith({"home"}));
    SettingsProfiles profiles(settings);

    // The last remaining profile cannot be deleted. Renaming to the current name or activating the
    // active profile, further down, reports success without any call.
    EXPECT_FALSE(profiles.deleteProfile("home"));
    EXPECT_FALSE(profiles.renameProfile("nobody", "Name"));
    EXPECT_EQ(profiles.duplicateProfile("nobody"), std::nullopt);
    EXPECT_TRUE(profiles.renameProfile("home", "home"));
    EXPECT_TRUE(profiles.activateProfile("home"));
    EXPECT_TRUE(settings.calls.empty());

    // Activating another profile changes no document, so nothing is saved.
    settings.storeDocument(documentWith({"home", "work"}));
    // Drops what the setup itself recorded, so that the list below holds only the calls made by
    // activateProfile.
    settings.calls.clear();
    EXPECT_TRUE(profiles.activateProfile("work"));
    EXPECT_EQ(settings.calls, (Calls{"select work", "record activeProfile=changed"}));
    EXPECT_EQ(profiles.profileSummaries()[1].isActive, true);
}

}  // namespace
}  // namespace torvane::settings_profiles_tests
