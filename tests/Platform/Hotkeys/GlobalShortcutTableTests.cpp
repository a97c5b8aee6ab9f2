// The global shortcut table on its own, over the simulated hot keys: lookups by number and by key,
// clashes, and the keys a Quick Layout hold goes on after.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "GlobalHotkeyEngineTestSupport.hpp"
#include "Platform/Hotkeys/GlobalShortcutTable.hpp"

namespace torvane::global_shortcut_table_tests {
namespace {

using namespace torvane::testing;
using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;

class GlobalShortcutTableTests : public GlobalHotkeyEngineTest {
protected:
    ShortcutNaming naming;
    GlobalShortcutTable table{{keyboard().hotKeys(), GlobalHotkeyEngine::hotKeySignature, logger, naming}};
};

TEST_F(GlobalShortcutTableTests, AHotKeyNumberFindsItsRegistrationUntilItGoes) {
    table.add(shortcut(vk::j, "J"), Owner::cycleAppWindows(), Policy::interrupt);
    table.add(shortcut(vk::k, "K"), Owner::tidyUp(), Policy::interrupt);
    const auto* found = table.registration(2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action, Owner::tidyUp());
    EXPECT_EQ(table.registration(7), nullptr) << "a number the table never handed out";

    EXPECT_EQ(table.takeNumericID(), 3u) << "the overlay control keys draw from the same counter";
    table.remove("quickLayoutTidyUp");
    EXPECT_EQ(table.registration(2), nullptr);
    EXPECT_EQ(keyboard().hotKeys().registeredHotKeys().size(), 1u);
    table.removeAll();
    EXPECT_TRUE(keyboard().hotKeys().registeredHotKeys().empty());
    EXPECT_EQ(table.nextNumericID(), 4u);
}

TEST_F(GlobalShortcutTableTests, OnAClashTheShortcutRegisteredFirstWins) {
    // Two owners on chords the system tells apart but a key with extra modifiers matches both.
    table.add(shortcut(vk::j, "J", HyperShortcutLayer::base, {.command = true}), Owner::cycleAppWindows(), Policy::interrupt);
    table.add(shortcut(vk::j, "J"), Owner::tidyUp(), Policy::quickLayoutControl);
    const auto* loose = table.firstMatch(vk::j, testing::hyperFlags, noShift, ShortcutModifierMatch::allowingExtraModifiers);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->action, Owner::cycleAppWindows());
    const auto* exact = table.firstMatch(vk::j, testing::hyperFlags, noShift, ShortcutModifierMatch::exact);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->action, Owner::tidyUp());
    EXPECT_EQ(table.firstMatch(vk::k, testing::hyperFlags, noShift, ShortcutModifierMatch::allowingExtraModifiers), nullptr);

    // Registered again, the first owner goes behind the second.
    table.add(shortcut(vk::j, "J", HyperShortcutLayer::base, {.command = true}), Owner::cycleAppWindows(), Policy::interrupt);
    EXPECT_EQ(table.firstMatch(vk::j, testing::hyperFlags, noShift, ShortcutModifierMatch::allowingExtraModifiers)->action,
              Owner::tidyUp());
}

TEST_F(GlobalShortcutTableTests, OnlyContinuingShortcutsKeepAHoldGoing) {
    table.add(shortcut(vk::j, "J"), Owner::cycleAppWindows(), Policy::continueQuickLayoutAfterFocus);
    table.add(shortcut(vk::k, "K"), Owner::tidyUp(), Policy::interrupt);
    EXPECT_EQ(table.continuationKeyCodes(), std::set<os::KeyCode>{vk::j});
}

}  // namespace
}  // namespace torvane::global_shortcut_table_tests
