/*
 * Checks which of an app's properties becomes its id, for running and for installed apps, and what
 * is used when the preferred one is missing.
 */
#include <gtest/gtest.h>

#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane::app_snapshot_tests {
namespace {

TEST(RunningAppSnapshotTests, IdPrefersTheStandardizedBundlePathThenTheIdentifierThenThePid) {
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> bundleIdentifier;
        std::string expected;
    };
    // A trailing slash and a ".." step are both resolved, so different spellings of one path give
    // one id. An empty bundle identifier still counts as present and gives an empty id; the
    // process number is used only when there is no identifier at all.
    const Case cases[] = {
        {"/Applications/Mail.app/", "com.example.mail", "/Applications/Mail.app"},
        {"/Applications/Tools/../Mail.app", std::nullopt, "/Applications/Mail.app"},
        {std::nullopt, "com.example.mail", "com.example.mail"},
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, "pid-4242"},
    };
    for (const auto& c : cases) {
        RunningAppSnapshot app;
        app.localizedName = "Mail";
        app.bundleIdentifier = c.bundleIdentifier;
        app.processIdentifier = 4242;
        if (c.url) app.bundleURL = FileURL::fromPath(*c.url, true);
        EXPECT_EQ(app.id(), c.expected) << c.url.value_or("-");
    }
}

TEST(InstalledAppSnapshotTests, AnAppNamedByItsLocationDiffersFromTheSameBundleNamedByIdentifier) {
    InstalledAppSnapshot byIdentifier{"Mail", "com.example.mail", FileURL::fromPath("/Applications/Mail.app", true), false};
    InstalledAppSnapshot byLocation = byIdentifier;
    // This flag is the only difference between the two values, yet it must change the id, the
    // equality and the hash.
    byLocation.usesBundleURLForIdentity = true;

    EXPECT_EQ(byIdentifier.id(), "bundle:com.example.mail");
    EXPECT_EQ(byLocation.id(), "url:/Applications/Mail.app");
    EXPECT_NE(byIdentifier, byLocation);
    EXPECT_NE(std::hash<InstalledAppSnapshot>{}(byIdentifier), std::hash<InstalledAppSnapshot>{}(byLocation));

    // With neither an identifier nor a location, the name is what remains. The prefix shows which
    // kind of property the id came from.
    InstalledAppSnapshot unnamed;
    unnamed.localizedName = "Tool";
    EXPECT_EQ(unnamed.id(), "name:Tool");
}

}  // namespace
}  // namespace torvane::app_snapshot_tests
