/*
 * Checks how profile settings are decoded, corrected, written and merged with the app-wide ones. A
 * profile is read from a JSON object in which every key may be missing; some bad values quietly
 * become defaults, others fail the whole profile. AppSettings is the flat union of a
 * ProfileSettings and an AppGlobalSettings, built from the two and convertible back to the
 * profile. Most tests decode a short text through profileFrom() and compare the complete result
 * with the defaults, so a change in an unrelated field shows up as well. Durations are also read
 * from JSON5 and YAML, which can express values that plain JSON cannot.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Foundation/Json5Reader.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/YamlCoder.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::profile_settings_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// Takes the members without braces; an empty text therefore decodes "{}".
ProfileSettings profileFrom(const std::string& members) { return decodeJsonText<ProfileSettings>("{" + members + "}"); }

TEST(ProfileSettingsTests, MissingKeysTakeTheDefaults) {
    EXPECT_EQ(profileFrom(""), ProfileSettings::defaults());
    EXPECT_EQ(ProfileSettings(), ProfileSettings::defaults());
    // A null counts as a missing key, even for an object such as tidyUp, and unknown keys are
    // skipped.
    EXPECT_EQ(profileFrom(R"("windowLayoutGap": null, "tidyUp": null, "unknownKey": [1, 2])"), ProfileSettings::defaults());

    const ProfileSettings onlyBindings = profileFrom(
        R"("bindings": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "app": {"fallbackName": "Notes"}, "keyBinding": "n",)"
        R"( "isPinned": false, "displayOrder": 0}])");
    ASSERT_EQ(onlyBindings.bindings.size(), 1u);
    // Starts from the defaults and changes the one decoded field, so the comparison proves that
    // the other fields were left alone.
    ProfileSettings expected = ProfileSettings::defaults();
    expected.bindings = onlyBindings.bindings;
    EXPECT_EQ(onlyBindings, expected);
    EXPECT_FALSE(onlyBindings.tidyUp.outerScreenGaps);

    const AppSettings& d = AppSettings::defaults();
    EXPECT_TRUE(d.usesInternalHyperKey && d.isLayoutEnabled && !d.isSecondHyperLayerEnabled && d.bindings.empty());
    // The flags are in the order command, control, option, shift, so the default chord is the
    // first three.
    EXPECT_EQ(d.appShortcutModifiers, (ShortcutModifierSet{true, true, true, false}));
    EXPECT_EQ(d.builtInHyperKeySource, BuiltInHyperKeySource::capsLock);
    EXPECT_EQ(d.quickLayoutHoldDuration, 0.5);
    EXPECT_EQ(d.quickLayoutAnimationDuration, 0.2);
}

TEST(ProfileSettingsTests, OptionEnumerationsFallBackToTheirDefaults) {
    // These options forgive both a wrong type and an unknown text, and "Compact" with a capital
    // counts as unknown. For layoutActionKey the leniency reaches inside: a custom key that can't
    // be placed drops the whole option back to its default instead of raising the error.
    const std::string lenient[] = {
        R"("directShortcutWindowSelectionMode": 5)",    R"("focusedAppWindowSwitchingMode": "CycleAllWindows")",
        R"("temporaryShortcutTargetMode": {})",         R"("windowLayoutGap": "Compact")",
        R"("builtInHyperKeySource": true)",             R"("layoutCreatorFocusBehavior": "later")",
        R"("quickLayoutAppearance": "Overlay")",        R"("windowResizeGridDensity": 16)",
        R"("windowResizeEdgeBehavior": ["adaptive"])",  R"("layoutActionKey": 3)",
        R"("layoutActionKey": {"kind": "Shift"})",      R"("layoutActionKey": {"kind": "custom", "keyBinding": {"key": "F13"}})",
    };
    for (const std::string& member : lenient) EXPECT_EQ(profileFrom(member), ProfileSettings::defaults()) << member;
}

TEST(ProfileSettingsTests, OtherBadValuesFailTheWhole) {
    // One such value refuses the profile as a whole, including its good members. The same "F13"
    // that is forgiven within layoutActionKey is an error in windowHistoryBackShortcut. Note also
    // that tidyUp may be null but not a list, that a set of modifiers needs all four flags, and
    // that list items are named by index in the path, as in "bindings[0]".
    const std::pair<std::string, std::string> strict[] = {
        {R"("hyperHistoryNavigationMode": "tripleTap")", "Cannot initialize value from invalid raw value tripleTap (at \"hyperHistoryNavigationMode\")"},
        {R"("cycleAppWindowsShortcutLayer": "Base")", "Cannot initialize value from invalid raw value Base (at \"cycleAppWindowsShortcutLayer\")"},
        {R"("usesInternalHyperKey": "yes")", "Expected a Boolean but found a text. (at \"usesInternalHyperKey\")"},
        {R"("quickLayoutHoldDuration": "0.5")", "Expected a number but found a text. (at \"quickLayoutHoldDuration\")"},
        {R"("appShortcutModifiers": {"command": true, "control": true, "option": true})",
         "The required key \"shift\" is missing. (at \"appShortcutModifiers\")"},
        {R"("windowHistoryBackShortcut": {"key": "F13"})", "Unsupported shortcut key: F13 (at \"windowHistoryBackShortcut.key\")"},
        {R"("isHyperHistoryNavigationEnabled": "no")", "Expected a Boolean but found a text. (at \"isHyperHistoryNavigationEnabled\")"},
        {R"("bindings": [{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}])", "The required key \"app\" is missing. (at \"bindings[0]\")"},
        {R"("tidyUp": [])", "Expected an object but found a list. (at \"tidyUp\")"},
    };
    for (const auto& [member, what] : strict) EXPECT_STREQ(decodingErrorOf<ProfileSettings>("{" + member + "}").what(), what.c_str());
}

TEST(ProfileSettingsTests, ReadsTheOlderHistorySwitch) {
    // The newer key decides whenever it holds a value, so "singleTap" wins over an older false. If
    // it is missing or null, the older switch is consulted: false gives off, while true and null
    // give doubleTap.
    const std::pair<std::string, HyperHistoryNavigationMode> cases[] = {
        {R"("isHyperHistoryNavigationEnabled": false)", HyperHistoryNavigationMode::off},
        {R"("isHyperHistoryNavigationEnabled": true)", HyperHistoryNavigationMode::doubleTap},
        {R"("isHyperHistoryNavigationEnabled": null)", HyperHistoryNavigationMode::doubleTap},
        {R"("hyperHistoryNavigationMode": "singleTap", "isHyperHistoryNavigationEnabled": false)", HyperHistoryNavigationMode::singleTap},
        {R"("hyperHistoryNavigationMode": null, "isHyperHistoryNavigationEnabled": false)", HyperHistoryNavigationMode::off},
    };
    for (const auto& [members, mode] : cases) {
        const ProfileSettings settings = profileFrom(members);
        EXPECT_EQ(settings.hyperHistoryNavigationMode, mode) << members;
        // The older key is read but not written, so saving once moves a profile to the newer key.
        EXPECT_FALSE(settings.encoded().contains("isHyperHistoryNavigationEnabled"));
        EXPECT_EQ(settings.encoded()["hyperHistoryNavigationMode"], std::string(rawValue(mode)));
    }
}

TEST(ProfileSettingsTests, ModifierChordsWithoutAHyperModifierBecomeTheDefault) {
    // Shift alone does not count as a hyper modifier, so the second row is replaced by the default
    // just like the empty first one. In the third row control is enough, and the set is kept as it
    // is, shift included.
    const std::pair<std::string, ShortcutModifierSet> cases[] = {
        {R"({"command": false, "control": false, "option": false, "shift": false})", {true, true, true, false}},
        {R"({"command": false, "control": false, "option": false, "shift": true})", {true, true, true, false}},
        {R"({"command": false, "control": true, "option": false, "shift": true})", {false, true, false, true}},
    };
    for (const auto& [set, expected] : cases) {
        EXPECT_EQ(profileFrom(R"("appShortcutModifiers": )" + set).appShortcutModifiers, expected) << set;
    }
}

TEST(ProfileSettingsTests, DurationsAreHeldWithinTheirRanges) {
    struct Case {
        std::string value;  // JSON5, which can spell NaN and Infinity
        double hold;
        double animation;
    };
    // The hold time is limited to 0.15 to 1.5 and the animation time to 0.1 to 0.5. The same value
    // feeds both: 3 becomes 1.5 and 0.5, and 0.1 becomes 0.15 but stays 0.1 for the animation.
    // Infinities land on the nearest end. NaN has no nearest end, so it gives the defaults 0.5 and
    // 0.2.
    const Case cases[] = {
        {"0.1", 0.15, 0.1}, {"0.15", 0.15, 0.15}, {"3", 1.5, 0.5},  {"0.75", 0.75, 0.5}, {"0", 0.15, 0.1},
        {"0.3", 0.3, 0.3},  {"NaN", 0.5, 0.2},    {"Infinity", 1.5, 0.5}, {"-Infinity", 0.15, 0.1},
    };
    const os::SelectedKeyboardLayoutProvider layouts(testing::usLayout());
    const SettingsDecodingContext context{.keyboardLayouts = layouts};
    for (const Case& c : cases) {
        const auto tree = parseJson5("{quickLayoutHoldDuration: " + c.value + ", quickLayoutAnimationDuration: " + c.value + "}");
        const auto settings = SettingsValue(tree, context).decode<ProfileSettings>();
        EXPECT_EQ(settings.quickLayoutHoldDuration, c.hold) << c.value;
        EXPECT_EQ(settings.quickLayoutAnimationDuration, c.animation) << c.value;

        // Setting the fields directly goes around the decoder, so the limits have to be applied
        // again when AppSettings is built. Both routes must give the same numbers.
        ProfileSettings unclamped;
        unclamped.quickLayoutHoldDuration = unclamped.quickLayoutAnimationDuration = tree["quickLayoutHoldDuration"].get<double>();
        const AppSettings effective(unclamped, AppGlobalSettings::defaults());
        EXPECT_EQ(effective.quickLayoutHoldDuration, c.hold) << c.value;
        EXPECT_EQ(effective.quickLayoutAnimationDuration, c.animation) << c.value;
    }
    // YAML has its own spelling for these values, and they must follow the same rules: NaN gives
    // the default hold time, minus infinity the lowest animation time.
    const auto yaml = parseYaml("quickLayoutHoldDuration: .nan\nquickLayoutAnimationDuration: -.inf\n");
    const auto fromYaml = SettingsValue(yaml, context).decode<ProfileSettings>();
    EXPECT_EQ(fromYaml.quickLayoutHoldDuration, 0.5);
    EXPECT_EQ(fromYaml.quickLayoutAnimationDuration, 0.1);
}

TEST(ProfileSettingsTests, WritesEveryKeyButAbsentShortcuts) {
    const auto defaults = ProfileSettings::defaults().encoded();
    // The four shortcuts below are the only optional members. Left unset they are omitted, giving
    // 32 keys; with all of them set, the full profile further down has 36. A new setting changes
    // both counts.
    EXPECT_EQ(defaults.size(), 32u);
    for (const char* key : {"cycleAppWindowsShortcut", "cycleWorkspaceWindowsShortcut", "windowHistoryBackShortcut",
                            "windowHistoryForwardShortcut"}) {
        EXPECT_FALSE(defaults.contains(key)) << key;
    }
    const ProfileSettings full = testing::profileUsingEveryRecord();
    const auto encoded = full.encoded();
    EXPECT_EQ(encoded.size(), 36u);
    // Reading the text back must give an equal profile, so a field that is written but not read,
    // or the reverse, is caught here.
    EXPECT_EQ(decodeJsonText<ProfileSettings>(encodeJson(encoded)), full);
    // The first and last key stand in for the order of writing, which is fixed and not
    // alphabetical.
    EXPECT_EQ(encoded.begin().key(), "bindings");
    EXPECT_EQ((--encoded.end()).key(), "isShortcutReplayEnabled");
}

TEST(ProfileSettingsTests, ConvertsToAndFromEffectiveSettings) {
    const ProfileSettings full = testing::profileUsingEveryRecord();
    // The three values that belong to the app and not to a profile.
    const AppGlobalSettings global{.hasCompletedOnboarding = true, .showsDockIcon = false, .isAnonymousTelemetryEnabled = false};
    const AppSettings effective(full, global);
    // Going back to a profile drops those three values and must lose nothing else.
    EXPECT_EQ(ProfileSettings(effective), full);
    EXPECT_FALSE(effective.showsDockIcon);
    EXPECT_TRUE(effective.hasCompletedOnboarding);

    const auto encoded = effective.encoded();
    std::string keys;
    // Keys are joined with single spaces, so each search below checks that they are direct
    // neighbours and not merely present.
    for (const auto& item : encoded.items()) keys += item.key() + " ";
    // The 36 keys of the full profile plus the three global ones. The global keys are woven in
    // between the others: hasCompletedOnboarding follows shortcutGroups, showsDockIcon comes after
    // the animation time, and the telemetry switch is last.
    EXPECT_EQ(encoded.size(), 39u);
    EXPECT_NE(keys.find("shortcutGroups hasCompletedOnboarding directShortcutWindowSelectionMode"), std::string::npos);
    EXPECT_NE(keys.find("quickLayoutAnimationDuration showsDockIcon showsFocusedWindowFlash"), std::string::npos);
    EXPECT_TRUE(keys.ends_with("isShortcutReplayEnabled isAnonymousTelemetryEnabled "));
    EXPECT_EQ(decodeJsonText<AppSettings>(encodeJson(encoded)), effective);
}

TEST(ProfileSettingsTests, ReadsTheFlatShapeWithItsGlobalKeys) {
    // Global and profile keys stand side by side in one object here. Each part takes its own
    // defaults for what is missing, so the telemetry switch is on although the text doesn't
    // mention it.
    const auto settings = decodeJsonText<AppSettings>(R"({"showsDockIcon": false, "windowLayoutGap": "none", "usesVimNavigationKeys": true})");
    EXPECT_FALSE(settings.showsDockIcon);
    EXPECT_TRUE(settings.isAnonymousTelemetryEnabled);
    EXPECT_EQ(settings.windowLayoutGap, WindowLayoutGap::none);
    EXPECT_TRUE(settings.usesVimNavigationKeys);
    // Global switches are strict too: the number 1 is not taken for true.
    EXPECT_STREQ(decodingErrorOf<AppSettings>(R"({"hasCompletedOnboarding": 1})").what(),
                 "Expected a Boolean but found a number. (at \"hasCompletedOnboarding\")");
}

}  // namespace
}  // namespace torvane::profile_settings_tests
