/*
 * Checks how app identities are keyed, matched and stored, and how bindings of keys to apps are
 * read from JSON. Three small builders produce identities led by a URL, a bundle identifier or a
 * name, so that each table row shows which field decides. For JSON, decodeJsonText() gives the
 * decoded value and decodingErrorOf() gives the error, whose text is compared to the letter,
 * including the path of the key at fault.
 */
#include <gtest/gtest.h>

#include "Settings/AppBinding.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::app_binding_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// The name is the constant "App" here and in byBundle(), so differing names can't be what tells
// two such identities apart.
AppIdentity byURL(std::string_view url, std::optional<std::string> bundleIdentifier = std::nullopt) {
    return AppIdentity{std::move(bundleIdentifier), FileURL::parse(url), "App"};
}
AppIdentity byBundle(std::string bundleIdentifier) { return AppIdentity{std::move(bundleIdentifier), std::nullopt, "App"}; }
AppIdentity byName(std::string name, std::optional<std::string> bundleIdentifier = std::nullopt) {
    return AppIdentity{std::move(bundleIdentifier), std::nullopt, std::move(name)};
}

TEST(AppIdentityTests, KeysByTheFirstFieldPresent) {
    // The URL wins over the bundle identifier, which wins over the name. URL paths are tidied
    // first: in "/opt/Apps/./Tools/../Editor.app" the "." goes, "Tools/.." cancels out, and
    // "/opt/Apps/Editor.app" is left; a closing slash is dropped and %20 becomes a space. An empty
    // bundle identifier still counts as present and gives "bundle:", and a name keeps its outer
    // spaces.
    const std::pair<AppIdentity, std::string> cases[] = {
        {byURL("file:///opt/Apps/Editor.app/", "com.example.editor"), "url:/opt/Apps/Editor.app"},
        {byURL("file:///opt/Apps/./Tools/../Editor.app"), "url:/opt/Apps/Editor.app"},
        {byURL("file:///opt/My%20Apps/Editor.app"), "url:/opt/My Apps/Editor.app"},
        {byBundle("com.example.editor"), "bundle:com.example.editor"},
        {byBundle(""), "bundle:"},
        {byName(" Editor "), "name: Editor "},
    };
    for (const auto& [identity, key] : cases) EXPECT_EQ(identity.identityKey(), key);
}

TEST(AppIdentityTests, MatchesByTheConfiguredIdentitysOwnRule) {
    struct Case {
        AppIdentity configured;
        AppIdentity running;
        bool matches;
    };
    // Matching is not symmetric. A configured URL must be met by a URL, so the second row fails
    // although the bundle identifiers agree, while in the third row a configured bundle identifier
    // ignores the running app's URL. A configured name does not match a running app that has a
    // bundle identifier, even under the same name. Bundle identifiers and names are compared with
    // case.
    const Case cases[] = {
        {byURL("file:///opt/Editor.app/"), byURL("file:///opt/./Editor.app"), true},
        {byURL("file:///opt/Editor.app", "com.example.editor"), byBundle("com.example.editor"), false},
        {byBundle("com.example.editor"), byURL("file:///elsewhere/Editor.app", "com.example.editor"), true},
        {byBundle("com.example.editor"), byBundle("com.example.Editor"), false},
        {byName("Editor"), byName("Editor", "com.example.editor"), false},
        {byName("Editor"), byName("Editor"), true},
        {byName("Editor"), byName("editor"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.configured.matches(c.running), c.matches) << c.configured.identityKey();
    // Equality is stricter than matches(): these two URLs match in the first row above, yet the
    // identities differ because their URLs are written differently.
    EXPECT_NE(byURL("file:///opt/Editor.app/"), byURL("file:///opt/./Editor.app"));
}

TEST(AppIdentityTests, StoresOnlyTheFieldsPresent) {
    EXPECT_EQ(byName("Notes").encoded().dump(), R"({"fallbackName":"Notes"})");
    EXPECT_EQ(decodeJsonText<AppIdentity>(R"({"fallbackName": "Notes"})"), byName("Notes"));
    // A plain path without a scheme is accepted for bundleURL and reads as the same file URL.
    EXPECT_EQ(decodeJsonText<AppIdentity>(R"({"bundleURL": "/opt/Editor.app", "fallbackName": "App"})").bundleURL,
              FileURL::parse("file:///opt/Editor.app"));
    // The name is required even when a bundle identifier is there to identify the app.
    EXPECT_STREQ(decodingErrorOf<AppIdentity>(R"({"bundleIdentifier": "com.example.editor"})").what(),
                 "The required key \"fallbackName\" is missing.");
    EXPECT_STREQ(decodingErrorOf<AppIdentity>(R"({"bundleURL": "https://example.com", "fallbackName": "App"})").what(),
                 "Invalid file URL: https://example.com (at \"bundleURL\")");
}

TEST(AppBindingTests, ReadsMissingKeysAndLenientPolicies) {
    // These fragments have no outer braces, so each case can append members before closing the
    // object. head leaves out isPinned and displayOrder, which lets the checks below omit one of
    // them at a time.
    const std::string head = R"("id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "app": {"fallbackName": "Notes"}, "keyBinding": "n")";
    const std::string required = head + R"(, "isPinned": true, "displayOrder": 4)";
    struct Case {
        std::string extra;
        MinimizedWindowPolicy policy;
        HyperShortcutLayer layer;
    };
    // An unusable policy falls back to ignoreWhenCycling: "IncludeWhenCycling" fails on its
    // capital letter and 1 on its type, and neither stops the decoding.
    const Case cases[] = {
        {"", MinimizedWindowPolicy::ignoreWhenCycling, HyperShortcutLayer::base},
        {R"(, "minimizedWindowPolicy": "includeWhenCycling", "shortcutLayer": "second")", MinimizedWindowPolicy::includeWhenCycling,
         HyperShortcutLayer::second},
        {R"(, "minimizedWindowPolicy": "IncludeWhenCycling")", MinimizedWindowPolicy::ignoreWhenCycling, HyperShortcutLayer::base},
        {R"(, "minimizedWindowPolicy": 1)", MinimizedWindowPolicy::ignoreWhenCycling, HyperShortcutLayer::base},
    };
    for (const Case& c : cases) {
        const auto binding = decodeJsonText<AppBinding>("{" + required + c.extra + "}");
        EXPECT_EQ(binding.minimizedWindowPolicy, c.policy) << c.extra;
        EXPECT_EQ(binding.shortcutLayer, c.layer) << c.extra;
        // The bare text "n" in head has been turned into a key code and an upper-case name.
        EXPECT_EQ(binding.keyBinding, (KeyBinding{45, "N"}));
        EXPECT_EQ(binding.displayOrder, 4);
    }
    EXPECT_STREQ(decodingErrorOf<AppBinding>("{" + head + R"(, "displayOrder": 4})").what(),
                 "The required key \"isPinned\" is missing.");
    EXPECT_STREQ(decodingErrorOf<AppBinding>("{" + head + R"(, "isPinned": true})").what(),
                 "The required key \"displayOrder\" is missing.");
    // Unlike the policy, a layer that is present but unknown is an error; only a missing one
    // becomes base.
    EXPECT_STREQ(decodingErrorOf<AppBinding>("{" + required + R"(, "shortcutLayer": "top"})").what(),
                 "Cannot initialize value from invalid raw value top (at \"shortcutLayer\")");
    // The id is reported first: this object also lacks isPinned and displayOrder, but the bad UUID
    // is the error that comes out.
    EXPECT_STREQ(decodingErrorOf<AppBinding>(R"({"id": "nope", "app": {"fallbackName": "Notes"}})").what(),
                 "Attempted to decode UUID from invalid UUID string. (at \"id\")");
}

}  // namespace
}  // namespace torvane::app_binding_tests
