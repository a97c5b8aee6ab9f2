/*
 * Checks the settings document as a plain value in memory: how it is read from JSON, repaired,
 * searched by profile id, built from an AppSettings value and written back. Reading and
 * normalize() meet in one rule, that a document without profiles ends up equal to the defaults.
 * Decoding errors are compared by their full text, so both the wording and the key path at the end
 * are part of the expected behaviour.
 */
#include <gtest/gtest.h>

#include "Foundation/JsonCodec.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_document_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// Leaves the settings member as its type constructs it. The first test relies on this being equal
// to ProfileSettings::defaults(), since it compares a whole default profile with the one built
// here.
SettingsProfile profile(std::string id, std::string name, SettingsProfileIcon icon = SettingsProfileIcon::spark) {
    SettingsProfile p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.icon = icon;
    return p;
}

// Parsing alone would accept other spellings of the same id, so the parsed value is printed again
// and must match the input character for character.
bool isUpperCaseUuidText(const std::string& text) { return Uuid::parse(text) && Uuid::parse(text)->text() == text; }

TEST(SettingsDocumentTests, DefaultsHoldOneDefaultProfile) {
    const SettingsDocument& defaults = SettingsDocument::defaults();
    EXPECT_EQ(defaults.schemaVersion, 2);
    EXPECT_EQ(defaults.global, AppGlobalSettings::defaults());
    ASSERT_EQ(defaults.profiles.size(), 1u);
    EXPECT_EQ(defaults.profiles[0], profile("default", "Default"));
    EXPECT_EQ(defaults.profiles[0].settings, ProfileSettings::defaults());
    // The profiles key must be present, but its list may be empty. In the second text the version
    // 7 and the null global section also give way to the defaults, so decoding returns an already
    // repaired document.
    EXPECT_EQ(decodeJsonText<SettingsDocument>(R"({"profiles": []})"), defaults);
    EXPECT_EQ(decodeJsonText<SettingsDocument>(R"({"schemaVersion": 7, "global": null, "profiles": []})"), defaults);
}

TEST(SettingsDocumentTests, ReadingNeedsProfilesAndTypedValues) {
    // The path in each message leads to the object or value at fault. A missing key is reported at
    // the object that should hold it, as in "profiles[0]" for a missing name, and without a path
    // at the top level. A wrong type is reported at the value itself. The number 0 is not taken as
    // false.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"schemaVersion": 2, "global": {}})", "The required key \"profiles\" is missing."},
        {R"({"schemaVersion": "2", "profiles": []})", "Expected an integer but found a text. (at \"schemaVersion\")"},
        {R"({"global": {"showsDockIcon": "no"}, "profiles": []})", "Expected a Boolean but found a text. (at \"global.showsDockIcon\")"},
        {R"({"profiles": [{"id": "a", "settings": {}}]})", "The required key \"name\" is missing. (at \"profiles[0]\")"},
        {R"({"profiles": [{"id": "a", "name": "A"}]})", "The required key \"settings\" is missing. (at \"profiles[0]\")"},
        {R"({"profiles": [{"id": "a", "name": "A", "settings": {"usesInternalHyperKey": 0}}]})",
         "Expected a Boolean but found a number. (at \"profiles[0].settings.usesInternalHyperKey\")"},
    };
    for (const auto& [json, what] : cases) EXPECT_STREQ(decodingErrorOf<SettingsDocument>(json).what(), what.c_str()) << json;
}

TEST(SettingsDocumentTests, ReadsIconsLeniently) {
    // Raw values match by exact case, so "Leaf" falls back to spark, as do a number, a null and an
    // absent key. The empty fragment stands for the absent key and adds no comma to the JSON
    // below.
    const std::pair<std::string, SettingsProfileIcon> cases[] = {
        {R"("icon": "leaf")", SettingsProfileIcon::leaf}, {R"("icon": "Leaf")", SettingsProfileIcon::spark},
        {R"("icon": 3)", SettingsProfileIcon::spark},     {R"("icon": null)", SettingsProfileIcon::spark},
        {"", SettingsProfileIcon::spark},
    };
    for (const auto& [icon, expected] : cases) {
        const std::string json = R"({"id": "a", "name": "A", "settings": {})" + (icon.empty() ? "" : ", " + icon) + "}";
        EXPECT_EQ(decodeJsonText<SettingsProfile>(json).icon, expected) << json;
    }
    // The count and the last raw value pin the list of icons, so adding an icon or moving the last
    // one has to be reflected here.
    EXPECT_EQ(allCases<SettingsProfileIcon>().size(), 10u);
    EXPECT_EQ(rawValue(allCases<SettingsProfileIcon>().back()), "sky");
}

TEST(SettingsDocumentTests, NormalizingRepairsIdsAndNames) {
    SettingsDocument document;
    document.schemaVersion = 7;
    // The first "work" keeps its id and the second, a duplicate, gets a new UUID. The blank id
    // gets one too, while "work " counts as distinct because ids are compared untrimmed. Blank
    // names become "Profile" plus the position counted from one, hence "Profile 2" and "Profile
    // 4", but " Home " keeps its spaces because it is not blank.
    document.profiles = {profile("work", "Work"), profile("work", " "), profile("  ", " Home "), profile("work ", "")};
    document.normalize();
    EXPECT_EQ(document.schemaVersion, 2);
    ASSERT_EQ(document.profiles.size(), 4u);
    EXPECT_EQ(document.profiles[0].id, "work");
    EXPECT_TRUE(isUpperCaseUuidText(document.profiles[1].id)) << document.profiles[1].id;
    EXPECT_EQ(document.profiles[1].name, "Profile 2");
    EXPECT_TRUE(isUpperCaseUuidText(document.profiles[2].id));
    EXPECT_EQ(document.profiles[2].name, " Home ");
    EXPECT_EQ(document.profiles[3].id, "work ");
    EXPECT_EQ(document.profiles[3].name, "Profile 4");
    EXPECT_NE(document.profiles[1].id, document.profiles[2].id);

    SettingsDocument empty;
    empty.normalize();
    EXPECT_EQ(empty, SettingsDocument::defaults());
}

TEST(SettingsDocumentTests, ResolvesAndReplacesProfilesByExactId) {
    SettingsDocument document;
    document.profiles = {profile("default", "Default"), profile("work", "Work", SettingsProfileIcon::sky)};
    EXPECT_EQ(document.resolvedProfile("work").name, "Work");
    // The lookup is case-sensitive, so "Default" matches nothing and resolves to the first
    // profile, just as "gone" does.
    EXPECT_EQ(document.resolvedProfile("Default").id, "default");
    EXPECT_EQ(document.resolvedProfile("gone").id, "default");

    ProfileSettings changed;
    changed.usesVimNavigationKeys = true;
    document.replaceProfileSettings(changed, "work");
    EXPECT_EQ(document.profiles[1].settings, changed);
    EXPECT_EQ(document.profiles[1].icon, SettingsProfileIcon::sky);
    // Replacing follows the same fallback as resolving: an unknown id writes to the first profile
    // instead of being ignored.
    document.replaceProfileSettings(changed, "gone");
    EXPECT_EQ(document.profiles[0].settings, changed);
}

TEST(SettingsDocumentTests, WrapsLegacySettingsInOneDefaultProfile) {
    AppSettings legacy;
    legacy.hasCompletedOnboarding = true;
    legacy.showsDockIcon = false;
    legacy.windowLayoutGap = WindowLayoutGap::spacious;
    const SettingsDocument document = SettingsDocument::fromLegacySettings(legacy);
    // The legacy value never sets the telemetry flag, so the true expected here is what
    // AppSettings starts with.
    EXPECT_EQ(document.global, (AppGlobalSettings{.hasCompletedOnboarding = true, .showsDockIcon = false, .isAnonymousTelemetryEnabled = true}));
    ASSERT_EQ(document.profiles.size(), 1u);
    EXPECT_EQ(document.profiles[0].id, "default");
    EXPECT_EQ(document.profiles[0].name, "Default");
    EXPECT_EQ(document.profiles[0].settings, ProfileSettings(legacy));
}

TEST(SettingsDocumentTests, WritesWhatItReads) {
    SettingsDocument document;
    document.global = AppGlobalSettings{.hasCompletedOnboarding = true, .showsDockIcon = false, .isAnonymousTelemetryEnabled = false};
    // Both ids are unique and neither id nor name is blank, so the repair done while reading
    // leaves them alone and the round trip can compare equal.
    document.profiles = {profile("default", "Default"), profile("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "Full", SettingsProfileIcon::berry)};
    document.profiles[1].settings = testing::profileUsingEveryRecord();
    for (const SettingsDocument* value : std::initializer_list<const SettingsDocument*>{&SettingsDocument::defaults(), &document}) {
        const auto encoded = value->encoded();
        std::string keys;
        for (const auto& item : encoded.items()) keys += item.key() + " ";
        // The top-level keys must come out in this order, which an object type that sorts its keys
        // would break by putting "global" first.
        EXPECT_EQ(keys, "schemaVersion global profiles ");
        EXPECT_EQ(decodeJsonText<SettingsDocument>(encodeJson(encoded)), *value);
    }
}

}  // namespace
}  // namespace torvane::settings_document_tests
