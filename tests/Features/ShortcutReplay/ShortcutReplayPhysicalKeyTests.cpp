/*
 * Checks the two ways to obtain a physical key: from a written token and from a key code. Both
 * results carry a code, an optional flag and a display name. The two directions can name the same
 * code differently, so the round trip is tested only with tokens that serve as display names
 * themselves. The last test covers keys stored in a hash set.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Features/ShortcutReplay/ShortcutReplayPhysicalKey.hpp"

namespace torvane::shortcut_replay_physical_key_tests {
namespace {

using Key = ShortcutReplayPhysicalKey;

TEST(ShortcutReplayPhysicalKeyTest, TokensNameOneKeyAfterNormalisation) {
    // Case, outer spaces, hyphens and underscores are dropped before lookup, so Left_Arrow becomes
    // leftarrow. Modifiers and Hyper get a fixed label, while the other keys here keep the
    // normalised token as their name: esc and escape share code 53 under two names.
    const struct {
        const char* token;
        Key key;
    } cases[] = {
        {"cmd", {55, replayKeyFlag::command, "Command"}},
        {" CMD ", {55, replayKeyFlag::command, "Command"}},
        {"Command", {55, replayKeyFlag::command, "Command"}},
        {"ctrl", {59, replayKeyFlag::control, "Control"}},
        {"alt", {58, replayKeyFlag::alternate, "Option"}},
        {"opt", {58, replayKeyFlag::alternate, "Option"}},
        {"leftshift", {56, replayKeyFlag::shift, "Shift"}},
        {"lshift", {56, replayKeyFlag::shift, "Shift"}},
        {"rightshift", {60, replayKeyFlag::shift, "Right Shift"}},
        {"R-Shift", {60, replayKeyFlag::shift, "Right Shift"}},
        {"hyper", {79, std::nullopt, "Hyper"}},
        {"Left_Arrow", {123, std::nullopt, "leftarrow"}},
        {"left-arrow", {123, std::nullopt, "leftarrow"}},
        {"LEFTARROW", {123, std::nullopt, "leftarrow"}},
        {"esc", {53, std::nullopt, "esc"}},
        {"escape", {53, std::nullopt, "escape"}},
        {"backspace", {51, std::nullopt, "backspace"}},
        {"delete", {51, std::nullopt, "delete"}},
        {"Return", {36, std::nullopt, "return"}},
        {"enter", {36, std::nullopt, "enter"}},
        {"a-", {0, std::nullopt, "a"}},
        {"9", {25, std::nullopt, "9"}},
        {"forwarddelete", {117, std::nullopt, "forwarddelete"}},
        {"backslash", {42, std::nullopt, "backslash"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Key::keys(c.token), std::vector<Key>{c.key}) << c.token;
    }
}

TEST(ShortcutReplayPhysicalKeyTest, TokensWithoutAKeyGiveNothing) {
    // A lone hyphen or underscore has nothing left after normalisation. rightcommand and capslock
    // are refused as tokens although codes 54 and 57 read back as keys below.
    for (const char* token : {"F1", "pageup", "home", "kp1", "", "-", "_", "+", "rightcommand", "capslock", "fn"}) {
        EXPECT_TRUE(Key::keys(token).empty()) << token;
    }
}

TEST(ShortcutReplayPhysicalKeyTest, KeyCodesReadBackToDisplayNames) {
    // Names here are not always those given by tokens: code 60 reads back as Shift, not Right
    // Shift, and 123 as left, not leftarrow. An unknown code, such as 200, gives no key.
    const struct {
        std::uint16_t code;
        std::optional<Key> key;
    } cases[] = {
        {55, Key{55, replayKeyFlag::command, "Command"}},
        {54, Key{54, replayKeyFlag::command, "Command"}},
        {60, Key{60, replayKeyFlag::shift, "Shift"}},
        {57, Key{57, replayKeyFlag::alphaShift, "Caps Lock"}},
        {61, Key{61, replayKeyFlag::alternate, "Option"}},
        {62, Key{62, replayKeyFlag::control, "Control"}},
        {63, Key{63, replayKeyFlag::secondaryFunction, "Fn"}},
        {79, Key{79, std::nullopt, "Hyper"}},
        {0, Key{0, std::nullopt, "a"}},
        {36, Key{36, std::nullopt, "return"}},
        {53, Key{53, std::nullopt, "escape"}},
        {123, Key{123, std::nullopt, "left"}},
        {200, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Key::fromKeyCode(c.code), c.key) << c.code;
    }
}

TEST(ShortcutReplayPhysicalKeyTest, EveryNamedKeyReadsBackFromItsCode) {
    for (const char* token : {"a", "z", "0", "space", "tab", "minus", "grave", "leftbracket", "rightbracket"}) {
        const auto key = Key::keys(token).at(0);
        EXPECT_EQ(Key::fromKeyCode(key.keyCode), key) << token;
    }
}

TEST(ShortcutReplayPhysicalKeyTest, AnAbsentFlagDiffersFromEveryPresentOneInSets) {
    // Three inserts leave two keys: the repeated zero flag is a duplicate, but no flag and a zero
    // flag must compare as different.
    std::unordered_set<Key, ShortcutReplayPhysicalKeyHash> keys;
    keys.insert({55, std::nullopt, "x"});
    keys.insert({55, 0, "x"});
    keys.insert({55, 0, "x"});
    EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
}  // namespace torvane::shortcut_replay_physical_key_tests
