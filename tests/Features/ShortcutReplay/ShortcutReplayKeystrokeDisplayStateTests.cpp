/*
 * Checks which keycaps the display state shows as keys go down, go up and expire. Held keys stay
 * until their key-up, while short presses are queued under running numbers and remain visible
 * until expireTransientKeys, even after the key-up. The parts are derived from both lists, and the
 * state keeps no time itself, so the caller has to trigger the expiry.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"

namespace torvane::shortcut_replay_keystroke_display_state_tests {
namespace {

using Key = ShortcutReplayPhysicalKey;
using Part = ShortcutReplayKeystrokePart;
using Kind = ShortcutReplayKeystrokeKind;
using Role = Part::Role;

Key key(const char* token) { return Key::keys(token).at(0); }

TEST(ShortcutReplayKeystrokeDisplayStateTest, ATransientCombinationShowsInOrder) {
    ShortcutReplayKeystrokeDisplayState state;
    EXPECT_TRUE(state.keyDown({key("cmd"), Key{8, std::nullopt, "c"}}, Kind::transient));
    // The id of a short press holds its queue number, key code, flags and name: Command is number
    // 0, code 55, flags 1048576 (0x100000). A held key's id leaves out the "transient" prefix and
    // the number.
    EXPECT_EQ(state.parts(), (std::vector<Part>{{"transient-0-55-1048576-Command", "\u2318", Role::modifier},
                                                {"transient-1-8-0-c", "C", Role::key}}));
}

TEST(ShortcutReplayKeystrokeDisplayStateTest, HeldModifiersComeFirstAndShortPressesExpire) {
    ShortcutReplayKeystrokeDisplayState state;
    // The result is false for a held key-down and for an empty one, and true when short presses
    // were queued that will need to expire.
    EXPECT_FALSE(state.keyDown({key("shift")}, Kind::held));
    EXPECT_TRUE(state.keyDown({key("a")}, Kind::transient));
    const std::vector<Part> both = {{"56-131072-Shift", "\u21E7", Role::modifier}, {"transient-0-0-0-a", "A", Role::key}};
    EXPECT_EQ(state.parts(), both);
    state.keyUp({key("a")});
    // The key-up alone changes nothing on screen; otherwise a quick press would vanish before it
    // could be read.
    EXPECT_EQ(state.parts(), both);
    state.expireTransientKeys();
    EXPECT_EQ(state.parts(), (std::vector<Part>{both[0]}));
    // Expiry does not take the number back, so the next short press gets a new id and counts as a
    // new keycap.
    EXPECT_EQ(state.nextQueuedTransientID, 1);
}

TEST(ShortcutReplayKeystrokeDisplayStateTest, HeldKeyDownsEndTheQueueAndAddNoDuplicates) {
    ShortcutReplayKeystrokeDisplayState state;
    state.keyDown({key("a")}, Kind::held);
    state.keyDown({key("b")}, Kind::transient);
    state.keyDown({key("a")}, Kind::held);
    EXPECT_TRUE(state.queuedTransientKeys.empty());
    // "b" is among the held keys because a short press is also held until its key-up or its
    // expiry, and none has come yet.
    EXPECT_EQ(state.heldKeys, (std::vector<Key>{key("a"), key("b")}));
    // A held ordinary key that is also queued shows once, as the short press.
    state.keyDown({key("a")}, Kind::transient);
    // "a" has number 1 because "b" used 0. "b" has left the queue but is still held, so it follows
    // under its plain id.
    EXPECT_EQ(state.parts(), (std::vector<Part>{{"transient-1-0-0-a", "A", Role::key}, {"11-0-b", "B", Role::key}}));
    // An empty short press still replaces the queue, leaving nothing in it.
    EXPECT_FALSE(state.keyDown({}, Kind::transient));
    EXPECT_TRUE(state.queuedTransientKeys.empty());
    // Expiry removes a queued key from the held keys even without its key-up.
    state.keyDown({key("b")}, Kind::transient);
    state.expireTransientKeys();
    EXPECT_EQ(state.heldKeys, std::vector<Key>{key("a")});
}

TEST(ShortcutReplayKeystrokeDisplayStateTest, ResetAndClearDifferInTheNumbering) {
    ShortcutReplayKeystrokeDisplayState state;
    state.hyperKeyLabel = ShortcutReplayHyperKeyLabel::capsLock;
    state.keyDown({key("a"), key("b")}, Kind::transient);
    state.clearKeys();
    // clearKeys keeps the count at 2 after two queued keys, and only reset starts again from 0.
    // The Hyper label survives both, being a setting and not part of the keys.
    EXPECT_EQ(state.nextQueuedTransientID, 2);
    EXPECT_TRUE(state.parts().empty());
    state.reset();
    EXPECT_EQ(state.nextQueuedTransientID, 0);
    EXPECT_EQ(state.hyperKeyLabel, ShortcutReplayHyperKeyLabel::capsLock);
}

TEST(ShortcutReplayKeystrokeDisplayStateTest, KeycapLabels) {
    ShortcutReplayKeystrokeDisplayState state;
    const struct {
        std::uint16_t code;
        const char* label;
    } cases[] = {
        {36, "\u21A9"}, {48, "\u21E5"}, {49, "Space"},  {51, "\u232B"}, {53, "\u238B"}, {54, "\u2318"},
        {60, "\u21E7"}, {57, "\u21EA"}, {61, "\u2325"}, {62, "\u2303"}, {79, "Hyper"}, {115, "\u2196"},
        {116, "\u21DE"}, {117, "\u2326"}, {119, "\u2198"}, {121, "\u21DF"}, {123, "\u2190"}, {124, "\u2192"},
        {125, "\u2193"}, {126, "\u2191"}, {0, "A"},     {27, "MINUS"}, {63, "FN"},
    };
    for (const auto& c : cases) {
        // Home, End and the page keys have no script names, but the monitor can see them.
        const Key seen = Key::fromKeyCode(c.code).value_or(Key{c.code, std::nullopt, "unnamed"});
        // Printing the code tells which row of the table failed.
        EXPECT_EQ(state.label(seen), c.label) << c.code;
    }
    state.hyperKeyLabel = ShortcutReplayHyperKeyLabel::capsLock;
    EXPECT_EQ(state.label(key("hyper")), "Caps Lock");
    state.hyperKeyLabel = ShortcutReplayHyperKeyLabel::rightCommand;
    EXPECT_EQ(state.label(key("hyper")), "Right Super");
}

TEST(ShortcutReplayKeystrokeOptionsTest, RawValuesAndTitles) {
    // An unknown raw value gives nullopt and not a default, so the caller decides what to fall
    // back on. Raw values and titles are separate strings: "duringReplay" is titled "On during
    // replay".
    EXPECT_EQ(fromRawValue<ShortcutReplayKeystrokeOverlayAnchor>("middle"), std::nullopt);
    EXPECT_EQ(fromRawValue<ShortcutReplayKeystrokeOverlayAnchor>("bottom"), ShortcutReplayKeystrokeOverlayAnchor::bottom);
    EXPECT_EQ(fromRawValue<ShortcutReplayHyperKeyLabel>("capsLock"), ShortcutReplayHyperKeyLabel::capsLock);
    EXPECT_EQ(fromRawValue<ShortcutReplayKeystrokeOverlayMode>("duringReplay"),
              ShortcutReplayKeystrokeOverlayMode::duringReplay);
    EXPECT_EQ(title(ShortcutReplayKeystrokeOverlayMode::duringReplay), "On during replay");
    EXPECT_EQ(title(ShortcutReplayKeystrokeOverlayMode::alwaysOn), "On");
    EXPECT_EQ(title(ShortcutReplayKeystrokeOverlayAnchor::center), "Center");
    EXPECT_EQ(title(ShortcutReplayHyperKeyLabel::rightCommand), "Right Super");
}

}  // namespace
}  // namespace torvane::shortcut_replay_keystroke_display_state_tests
