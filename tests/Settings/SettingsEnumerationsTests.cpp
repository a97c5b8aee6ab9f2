/*
 * Checks the small value types behind the shortcut settings: the raw texts of enumerations,
 * modifier sets, global shortcut bindings, and two rules that derive a result from several flags.
 * The raw texts and key names are what JSON holds, so changing one would change how stored
 * settings are read. The two rule tests run through tables in which the order or combination of
 * flags decides the outcome.
 */
#include <gtest/gtest.h>

#include "Settings/AppSettings.hpp"
#include "Settings/GlobalShortcutBinding.hpp"
#include "Settings/PhysicalShiftRequirement.hpp"
#include "Settings/SecondShortcutLayerAvailability.hpp"
#include "Settings/SettingsEnumerations.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_enumerations_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

// Besides joining the texts, this checks that each case can be found again from its own raw value,
// which would fail if two cases shared one. A space follows each text, the last included, so the
// expected strings end in a space.
template <RawValueEnum E>
std::string joinedRawValues() {
    std::string text;
    for (E value : allCases<E>()) {
        EXPECT_EQ(fromRawValue<E>(rawValue(value)), value);
        text += std::string(rawValue(value)) + " ";
    }
    return text;
}

TEST(SettingsEnumerationsTests, ListTheirCasesByRawValueInOrder) {
    EXPECT_EQ(joinedRawValues<DirectShortcutWindowSelectionMode>(), "intelligent lastFocused ");
    EXPECT_EQ(joinedRawValues<FocusedAppWindowSwitchingMode>(), "disabled followPointer cycleAllWindows ");
    EXPECT_EQ(joinedRawValues<TemporaryShortcutTargetMode>(), "app focusedWindow ");
    EXPECT_EQ(joinedRawValues<LayoutCreatorFocusBehavior>(), "focusNextWindow keepPlacedWindowFocused assignNewlyFocusedWindows ");
    EXPECT_EQ(joinedRawValues<QuickLayoutAppearance>(), "overlay compact ");
    EXPECT_EQ(joinedRawValues<BuiltInHyperKeySource>(), "capsLock rightCommand ");
    EXPECT_EQ(joinedRawValues<HyperHistoryNavigationMode>(), "off doubleTap singleTap ");
    EXPECT_EQ(joinedRawValues<HyperShortcutLayer>(), "base second ");
    // Raw values are matched by exact case. A direct lookup answers with nothing, while decoding
    // the same kind of mismatch throws an error that names the rejected text.
    EXPECT_EQ(fromRawValue<DirectShortcutWindowSelectionMode>("LastFocused"), std::nullopt);
    EXPECT_EQ(decodeJsonText<HyperShortcutLayer>(R"("second")"), HyperShortcutLayer::second);
    EXPECT_STREQ(decodingErrorOf<HyperShortcutLayer>(R"("Second")").what(), "Cannot initialize value from invalid raw value Second");
    EXPECT_EQ(displayName(BuiltInHyperKeySource::capsLock), "Caps Lock");
    EXPECT_EQ(displayName(BuiltInHyperKeySource::rightCommand), "Right Super");
}

TEST(SettingsEnumerationsTests, ModifierSetsShowCommandFirstAndNeedAllFourFlags) {
    // The flags are given as command, control, option, shift, and the symbols appear in that same
    // order. With only the last two set the result is "⌥⇧", and an empty set gives an empty text.
    EXPECT_EQ((ShortcutModifierSet{true, true, true, true}).symbols(), "⌘⌃⌥⇧");
    EXPECT_EQ((ShortcutModifierSet{false, false, true, true}).symbols(), "⌥⇧");
    EXPECT_EQ(ShortcutModifierSet{}.symbols(), "");
    EXPECT_EQ(decodeJsonText<ShortcutModifierSet>(R"({"command": true, "control": false, "option": true, "shift": false})"),
              (ShortcutModifierSet{true, false, true, false}));
    // A missing flag is an error and does not count as false, and the number 1 is not accepted as
    // true.
    EXPECT_STREQ(decodingErrorOf<ShortcutModifierSet>(R"({"command": true, "control": true, "option": true})").what(),
                 "The required key \"shift\" is missing.");
    EXPECT_STREQ(decodingErrorOf<ShortcutModifierSet>(R"({"command": 1, "control": true, "option": true, "shift": true})").what(),
                 "Expected a Boolean but found a number. (at \"command\")");
}

TEST(SettingsEnumerationsTests, GlobalShortcutBindingsDefaultToTheBaseLayer) {
    // The key and modifier fragments are kept apart so that the test can leave out the modifiers
    // or append a layer without repeating the rest.
    const std::string key = R"("keyBinding": {"key": "K", "keyCode": 40})";
    const std::string modifiers = R"("modifiers": {"command": true, "control": true, "option": true, "shift": false})";
    const auto binding = decodeJsonText<GlobalShortcutBinding>("{" + key + "," + modifiers + "}");
    // The JSON names no layer, so base is filled in. The modifiers have no such default, and
    // leaving them out is an error.
    EXPECT_EQ(binding, (GlobalShortcutBinding{{40, "K"}, {true, true, true, false}, HyperShortcutLayer::base}));
    EXPECT_EQ(decodeJsonText<GlobalShortcutBinding>("{" + key + "," + modifiers + R"(, "layer": "second"})").layer,
              HyperShortcutLayer::second);
    EXPECT_STREQ(decodingErrorOf<GlobalShortcutBinding>("{" + key + "}").what(), "The required key \"modifiers\" is missing.");
    // Writing spells out the layer even though the input had none, and keeps this key order.
    // Comparing the dumped text catches a change in order that comparing decoded values would
    // miss.
    EXPECT_EQ(binding.encoded().dump(),
              R"({"keyBinding":{"key":"K","keyCode":40},"modifiers":{"command":true,"control":true,"option":true,"shift":false},"layer":"base"})");
}

TEST(SettingsEnumerationsTests, SecondLayerAvailabilityChecksItsConditionsInOrder) {
    struct Case {
        bool isEnabled;
        bool usesInternalHyperKey;
        bool shift;
        SecondShortcutLayerAvailability availability;
        std::optional<std::string> reason;
    };
    // Each row clears the obstacle reported by the row before it. The first has all three at once,
    // yet only "off" is reported; with the layer enabled, the missing built-in Hyper key comes
    // next, and Shift matters only after that. Reordering the checks would change the reason given
    // in the first two rows. The available state has no reason at all.
    const Case cases[] = {
        {false, false, true, SecondShortcutLayerAvailability::off, "Second shortcut layer is off"},
        {true, false, true, SecondShortcutLayerAvailability::requiresBuiltInHyperKey,
         "Second shortcut layer requires the built-in Hyper key"},
        {true, true, true, SecondShortcutLayerAvailability::blockedByShiftModifier,
         "Second shortcut layer is unavailable while app shortcuts include Shift"},
        {true, true, false, SecondShortcutLayerAvailability::available, std::nullopt},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.isSecondHyperLayerEnabled = c.isEnabled;
        settings.usesInternalHyperKey = c.usesInternalHyperKey;
        settings.appShortcutModifiers.shift = c.shift;
        EXPECT_EQ(secondShortcutLayerAvailability(settings), c.availability);
        EXPECT_EQ(unavailableReason(c.availability), c.reason);
    }
}

TEST(SettingsEnumerationsTests, PhysicalShiftRequirementsNeedAResolvedSingleShift) {
    struct Case {
        HyperKeyPhysicalShiftSnapshot snapshot;
        bool left;
        bool right;
    };
    // The first flag goes with the left result and the second with the right, but neither counts
    // unless the third is set: {true, false, false} meets neither side. Both sides held together,
    // as in {true, true, true}, also meet neither, so leftOnly means left without right.
    const Case cases[] = {
        {{true, false, true}, true, false},  {{false, true, true}, false, true},   {{true, true, true}, false, false},
        {{true, false, false}, false, false}, {{false, false, true}, false, false},
    };
    for (const Case& c : cases) {
        // The any requirement places no condition on the snapshot; it is met even by {false,
        // false, true}, where neither side is down.
        EXPECT_TRUE(isMet(PhysicalShiftRequirement::any, c.snapshot));
        EXPECT_EQ(isMet(PhysicalShiftRequirement::leftOnly, c.snapshot), c.left);
        EXPECT_EQ(isMet(PhysicalShiftRequirement::rightOnly, c.snapshot), c.right);
    }
}

}  // namespace
}  // namespace torvane::settings_enumerations_tests
