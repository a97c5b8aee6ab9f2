/*
 * Checks how groups of apps sharing a shortcut are read from JSON, written back and named. A group
 * decodes its members together with an action for the case that none of them is open, and that
 * action has a JSON form of its own, tested both alone and inside a group. The JSON texts are
 * assembled from shared fragments, so each case differs from a valid group in one place.
 */
#include <gtest/gtest.h>

#include "Settings/AppShortcutGroup.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::app_shortcut_group_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// Both fragments lack outer braces and a closing comma; whoever joins them supplies these.
const std::string groupHead = R"("id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Browsers", "displayOrder": 2)";
const std::string twoMembers = R"("members": [{"fallbackName": "X"}, {"fallbackName": "Y"}])";

AppIdentity named(std::string name) { return AppIdentity{std::nullopt, std::nullopt, std::move(name)}; }

TEST(AppShortcutGroupTests, FillsMissingKeysFromTheMembers) {
    const auto group = decodeJsonText<AppShortcutGroup>("{" + groupHead + "," + twoMembers + "}");
    // The missing action is derived from the first member: with X and Y listed in that order, it
    // opens X.
    EXPECT_EQ(group.whenNoAppsAreOpen, AppShortcutGroupEmptyAction::open(named("X")));
    EXPECT_EQ(group.cycleMode, AppShortcutGroupCycleMode::runningApps);
    EXPECT_EQ(group.shortcutLayer, HyperShortcutLayer::base);
    EXPECT_EQ(group.keyBinding, std::nullopt);
    // An absent key binding is left out of the output instead of being written as null.
    EXPECT_FALSE(group.encoded().contains("keyBinding"));

    // With no first member to open, the same default becomes doNothing.
    const auto empty = decodeJsonText<AppShortcutGroup>("{" + groupHead + R"(, "members": []})");
    EXPECT_TRUE(empty.whenNoAppsAreOpen.isDoNothing());
}

TEST(AppShortcutGroupTests, ReadsTheEmptyActionWithExactlyOneKey) {
    // Only recognised keys count towards the one allowed, so "other" next to "doNothing" is no
    // conflict. Whatever stands inside "doNothing" is ignored too.
    const std::pair<std::string, AppShortcutGroupEmptyAction> accepted[] = {
        {R"({"doNothing": {}})", AppShortcutGroupEmptyAction::doNothing()},
        {R"({"doNothing": {"ignored": 1}, "other": 2})", AppShortcutGroupEmptyAction::doNothing()},
        {R"({"open": {"_0": {"fallbackName": "Y"}}})", AppShortcutGroupEmptyAction::open(named("Y"))},
    };
    for (const auto& [json, action] : accepted) EXPECT_EQ(decodeJsonText<AppShortcutGroupEmptyAction>(json), action) << json;

    // No recognised key and two of them give the same message. {"open": {}} passes the count with
    // one key and fails a level deeper, which is why its error carries the path "open".
    const std::pair<std::string, std::string> refused[] = {
        {"{}", "Invalid number of keys found, expected one."},
        {R"({"open": {"_0": {"fallbackName": "Y"}}, "doNothing": {}})", "Invalid number of keys found, expected one."},
        {R"({"open": {}})", "The required key \"_0\" is missing. (at \"open\")"},
    };
    for (const auto& [json, what] : refused) {
        EXPECT_STREQ(decodingErrorOf<AppShortcutGroupEmptyAction>(json).what(), what.c_str()) << json;
    }
    // The app sits under "_0" in the output as well, so the written form is one that the reader
    // above accepts.
    EXPECT_EQ(AppShortcutGroupEmptyAction::open(named("Y")).encoded().dump(), R"({"open":{"_0":{"fallbackName":"Y"}}})");
    EXPECT_EQ(AppShortcutGroupEmptyAction::doNothing().encoded().dump(), R"({"doNothing":{}})");
}

TEST(AppShortcutGroupTests, RefusesBadValues) {
    // A key that is present but wrong never falls back to the default a missing key would get: an
    // empty whenNoAppsAreOpen object is refused, although leaving the key out is fine. Paths grow
    // with depth, as in "keyBinding.key".
    const std::pair<std::string, std::string> cases[] = {
        {"{" + groupHead + "," + twoMembers + R"(, "cycleMode": "everyApp"})",
         "Cannot initialize value from invalid raw value everyApp (at \"cycleMode\")"},
        {"{" + groupHead + "," + twoMembers + R"(, "keyBinding": {"key": "F13"}})",
         "Unsupported shortcut key: F13 (at \"keyBinding.key\")"},
        {"{" + groupHead + "}", "The required key \"members\" is missing."},
        {R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "B", )" + twoMembers + "}",
         "The required key \"displayOrder\" is missing."},
        {"{" + groupHead + "," + twoMembers + R"(, "whenNoAppsAreOpen": {}})",
         "Invalid number of keys found, expected one. (at \"whenNoAppsAreOpen\")"},
    };
    for (const auto& [json, what] : cases) EXPECT_STREQ(decodingErrorOf<AppShortcutGroup>(json).what(), what.c_str());
}

TEST(AppShortcutGroupTests, ShowsTheStoredNameOrAFallback) {
    // Blank names, here the empty text and pure white space, give way to the fallback. "  Work  "
    // has visible text and is shown untrimmed.
    const std::pair<std::string, std::string> cases[] = {{"  Work  ", "  Work  "}, {"", "Shortcut Group"}, {" \n\t", "Shortcut Group"}};
    for (const auto& [name, shown] : cases) {
        AppShortcutGroup group;
        group.name = name;
        EXPECT_EQ(group.displayName(), shown);
    }
}

}  // namespace
}  // namespace torvane::app_shortcut_group_tests
