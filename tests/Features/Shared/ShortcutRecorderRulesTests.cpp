/*
 * Checks the rules behind a shortcut recorder: which Shift states it accepts and on which layer,
 * how a shortcut is written out, and what the control shows, speaks and announces. The display
 * rules work from two values, content for the configured shortcut and a three-flag state for the
 * recording in progress, and the tests compare the returned text, marks and announcements. The
 * flags stand for recording, unsupported key and refused layer, in that order.
 */
#include "Features/Shared/ShortcutRecorderRules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::shortcut_recorder_rules_tests {
namespace {

using Layer = HyperShortcutLayer;

struct LayerCase {
    std::string label;
    bool usesLayers;
    HyperKeyPhysicalShiftSnapshot shifts;
    bool accepted;
    Layer layer;
};

// With layers in use, no Shift selects base and left Shift alone selects second; right, both or
// unresolved are refused. Without layers each Shift state tested is accepted and goes to base.
TEST(ShortcutRecorderRulesTest, TheLayerRuleTakesNoShiftOrLeftShiftAlone) {
    const std::vector<LayerCase> cases{
        {"noShift", true, {false, false, true}, true, Layer::base},
        {"leftShift", true, {true, false, true}, true, Layer::second},
        {"rightShift", true, {false, true, true}, false, Layer::base},
        {"bothShifts", true, {true, true, true}, false, Layer::base},
        {"unresolved", true, {false, false, false}, false, Layer::base},
        {"noLayersRightShift", false, {false, true, true}, true, Layer::base},
        {"noLayersLeftShift", false, {true, false, true}, true, Layer::base},
        {"noLayersUnresolved", false, {false, false, false}, true, Layer::base},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recorderAcceptsCapture(c.usesLayers, c.shifts), c.accepted) << c.label;
        // A refused capture has no layer to check, so the layer in those rows is not compared.
        if (c.accepted) {
            EXPECT_EQ(recordedShortcutLayer(c.usesLayers, c.shifts), c.layer) << c.label;
        }
    }
}

TEST(ShortcutRecorderRulesTest, ThePrefixComesFromTheSharedModifiersAndTheLayer) {
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = true};
    const KeyBinding k{40, "K"};
    const ShortcutNaming symbols;
    const ShortcutNaming names{ShortcutNamingStyle::desktopNames};
    // The second layer writes L⇧ where the base layer writes ⇧. Desktop names also change the
    // order: symbols run command, control, option, while the names run Ctrl, Alt, Super for
    // control, option, command.
    EXPECT_EQ(recorderShortcutText(k, "", hyper, Layer::base, symbols), "\u2318\u2303\u2325\u21E7K");
    EXPECT_EQ(recorderShortcutText(k, "", hyper, Layer::second, symbols), "\u2318\u2303\u2325L\u21E7K");
    EXPECT_EQ(recorderShortcutText(k, "", hyper, Layer::second, names), "Ctrl+Alt+Super+Left Shift+K");
    EXPECT_EQ(recorderModifierPrefix("", hyper, Layer::base, names), "Ctrl+Alt+Super+Shift+");
    // With no shared modifiers the prefix passed in is used as it is, and neither the layer nor
    // the naming style changes it.
    EXPECT_EQ(recorderShortcutText(k, "\u2325", std::nullopt, Layer::second, names), "\u2325K") << "no shared modifiers";
    // Without a layer the shared modifiers are left out as well, which leaves the empty prefix and
    // K.
    EXPECT_EQ(recorderShortcutText(k, "", hyper, std::nullopt, names), "K") << "no layers";
    EXPECT_EQ(recorderShortcutText(KeyBinding{49, "Space"}, "", std::nullopt, std::nullopt, symbols), "Space");
}

// The shared modifiers hold no Shift, so K on the base layer is spoken as ⌘⌃⌥K. canReset is on
// throughout, so in these tests the reset button depends on the binding and the state.
ShortcutRecorderContent content(std::optional<KeyBinding> binding = std::nullopt) {
    return {.binding = std::move(binding),
            .layeredBaseModifiers = ShortcutModifierSet{.command = true, .control = true, .option = true},
            .shortcutLayer = Layer::base,
            .placeholder = "Add shortcut",
            .accessibilityName = "Shortcut for Mail",
            .accessibilityPlaceholderValue = "No shortcut assigned",
            .canReset = true};
}

TEST(ShortcutRecorderRulesTest, TransitionsSetTheMarksAndAnnounceThem) {
    EXPECT_EQ(shortcutRecorder::beginRecording(content()),
              (ShortcutRecorderTransition{{true, false, false}, "Recording Shortcut for Mail. Press a key."}));
    auto disabled = content();
    disabled.isEnabled = false;
    EXPECT_FALSE(shortcutRecorder::beginRecording(disabled));
    // A bad key or layer sets its own mark but keeps the recording flag, since the user may press
    // another key.
    EXPECT_EQ(shortcutRecorder::invalidKey(),
              (ShortcutRecorderTransition{{true, true, false}, "Unsupported key. Press another key or Escape to cancel."}));
    EXPECT_EQ(shortcutRecorder::refusedLayer(),
              (ShortcutRecorderTransition{{true, false, true}, "Use no Shift for the base layer or Left Shift for the second layer."}));
    // The layer passed in decides the announced text, not the base layer held by the content,
    // hence the L⇧.
    EXPECT_EQ(shortcutRecorder::recorded(content(), KeyBinding{40, "K"}, Layer::second),
              (ShortcutRecorderTransition{{}, "Recorded shortcut \u2318\u2303\u2325L\u21E7K."}));
    // Stopping clears the error marks along with the recording flag.
    EXPECT_EQ(shortcutRecorder::recordingChanged({true, true, false}, false), ShortcutRecorderState{});
    EXPECT_EQ(shortcutRecorder::recordingChanged({false, false, false}, true), (ShortcutRecorderState{true, false, false}));
    EXPECT_EQ(shortcutRecorder::removedAnnouncement(), "Shortcut removed.");
}

struct ShownCase {
    std::string label;
    ShortcutRecorderContent content;
    ShortcutRecorderState state;
    std::string mainText;
    std::string value;
    std::string hint;
    bool showsReset;
};

TEST(ShortcutRecorderRulesTest, WhatThePillShowsAndSpeaksInEachState) {
    auto withKey = content(KeyBinding{40, "K"});
    auto conflicting = withKey;
    conflicting.isConflicting = true;
    // Built from conflicting, so both flags are set and the case shows that the registration
    // failure takes precedence.
    auto failedAndConflicting = conflicting;
    failedAndConflicting.hasRegistrationFailure = true;
    auto disabled = content();
    disabled.isEnabled = false;
    auto described = content();
    // The outer spaces are trimmed, giving "Hold it." before the usual hint. While recording the
    // description is dropped, and when disabled it stands alone.
    described.accessibilityDescription = "  Hold it. ";
    auto describedDisabled = described;
    describedDisabled.isEnabled = false;
    const std::vector<ShownCase> cases{
        {"idleEmpty", content(), {}, "Add shortcut", "No shortcut assigned", "Press to record a shortcut.", false},
        {"idleBinding", withKey, {}, "K", "\u2318\u2303\u2325K", "Press to record a replacement shortcut.", true},
        {"recording", withKey, {true, false, false}, "Press any key", "Recording", "Press a key to record it. Press Escape to cancel.", false},
        {"invalidKey", withKey, {true, true, false}, "Unsupported key", "Unsupported key", "Press a key to record it. Press Escape to cancel.", false},
        {"invalidLayer", withKey, {true, false, true}, "Use Left Shift only", "Unsupported key", "Press a key to record it. Press Escape to cancel.", false},
        {"conflict", conflicting, {}, "K", "\u2318\u2303\u2325K", "This shortcut conflicts with another shortcut. Press to record a replacement.", true},
        {"failureFirst", failedAndConflicting, {}, "K", "\u2318\u2303\u2325K", "This key is unavailable to Torvane. Press to record a replacement.", true},
        {"disabled", disabled, {}, "Add shortcut", "No shortcut assigned", "", false},
        {"description", described, {}, "Add shortcut", "No shortcut assigned", "Hold it. Press to record a shortcut.", false},
        {"descriptionDisabled", describedDisabled, {}, "Add shortcut", "No shortcut assigned", "Hold it.", false},
        {"descriptionRecording", described, {true, false, false}, "Press any key", "Recording", "Press a key to record it. Press Escape to cancel.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcutRecorder::mainText(c.content, c.state), c.mainText) << c.label;
        EXPECT_EQ(shortcutRecorder::accessibilityValue(c.content, c.state), c.value) << c.label;
        EXPECT_EQ(shortcutRecorder::accessibilityHint(c.content, c.state), c.hint) << c.label;
        EXPECT_EQ(shortcutRecorder::showsResetButton(c.content, c.state), c.showsReset) << c.label;
    }
    // The second flag outranks the first when both are set, the same order as in the hint above.
    EXPECT_EQ(recorderRowLabelWarning(true, true), "Key unavailable");
    EXPECT_EQ(recorderRowLabelWarning(true, false), "Shortcut conflict");
    EXPECT_FALSE(recorderRowLabelWarning(false, false));
}

}  // namespace
}  // namespace torvane::shortcut_recorder_rules_tests
