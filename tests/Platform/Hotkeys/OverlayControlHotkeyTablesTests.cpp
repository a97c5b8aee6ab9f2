/*
 * Pins the rows that the two overlay tables produce: key code, modifier mask, control and which
 * physical Shift is needed. Both builders take the action key and the Vim switch, while the quick
 * layout one also takes the Hyper modifiers and the transient keys. Shift as action key adds
 * second rows with Shift in the mask, and a custom key adds a single row of its own at the end.
 * Many checks go by row index or row count, so a change in the order or number of rows shows up
 * here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "Platform/Hotkeys/LayoutCreatorControlHotkeys.hpp"
#include "Platform/Hotkeys/QuickLayoutControlHotkeys.hpp"

namespace torvane::overlay_control_hotkey_tables_tests {
namespace {

namespace vk = os::vk;
using Direction = LayoutPlacementDirection;
using Mode = LayoutPlacementMoveMode;
using Size = QuickLayoutSizeAdjustment;
using QL = QuickLayoutControl;
using LC = LayoutCreatorControl;
using Requirement = PhysicalShiftRequirement;

constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
// Carbon masks: Command 0x0100, Option 0x0800 and Control 0x1000 add up to 0x1900, and Shift adds
// 0x0200 to make 0x1B00.
constexpr os::CarbonModifiers hyperMask = 0x1900;
constexpr os::CarbonModifiers hyperShiftMask = 0x1B00;

// With no binding and both flags false, Shift on either side is the action key. The last flag
// narrows it to the right Shift, and a binding puts another key in its place.
const LayoutPlacementActionKey shiftKey{};
const LayoutPlacementActionKey rightShiftKey{std::nullopt, false, true};
const LayoutPlacementActionKey customH{KeyBinding{vk::h, "H"}, false, false};
const LayoutPlacementActionKey customF{KeyBinding{vk::f, "F"}, false, false};

// Drops everything but the key code and keeps duplicates, so a count of one proves that a key has
// neither a Shift row nor a second meaning.
std::vector<std::uint32_t> keyCodes(const auto& rows) {
    std::vector<std::uint32_t> codes;
    for (const auto& row : rows) codes.push_back(row.keyCode);
    return codes;
}

TEST(QuickLayoutControlHotkeysTests, WithShiftAsTheActionKeyEveryKeyButMinusHasAShiftRow) {
    // Compared as a whole, so the order counts as well. Twelve keys have a Hyper row and eleven of
    // them a Shift row, 23 in all. Shift turns an arrow from moving into combining; on the other
    // keys it leaves the control as it is, so they still work while the action key is held.
    const std::vector<QuickLayoutControlHotkey> expected{
        {vk::leftArrow, hyperMask, QL::move(Direction::left, Mode::moving), Requirement::any},
        {vk::leftArrow, hyperShiftMask, QL::move(Direction::left, Mode::combining), Requirement::any},
        {vk::rightArrow, hyperMask, QL::move(Direction::right, Mode::moving), Requirement::any},
        {vk::rightArrow, hyperShiftMask, QL::move(Direction::right, Mode::combining), Requirement::any},
        {vk::upArrow, hyperMask, QL::move(Direction::up, Mode::moving), Requirement::any},
        {vk::upArrow, hyperShiftMask, QL::move(Direction::up, Mode::combining), Requirement::any},
        {vk::downArrow, hyperMask, QL::move(Direction::down, Mode::moving), Requirement::any},
        {vk::downArrow, hyperShiftMask, QL::move(Direction::down, Mode::combining), Requirement::any},
        {vk::minus, hyperMask, QL::adjustSize(Size::smaller), Requirement::any},
        {vk::equal, hyperMask, QL::adjustSize(Size::larger), Requirement::any},
        {vk::zero, hyperMask, QL::centerWindow(), Requirement::any},
        {vk::equal, hyperShiftMask, QL::adjustSize(Size::larger), Requirement::any},
        {vk::zero, hyperShiftMask, QL::centerWindow(), Requirement::any},
        {vk::tab, hyperMask, QL::advanceScreen(), Requirement::any},
        {vk::tab, hyperShiftMask, QL::advanceScreen(), Requirement::any},
        {vk::keypadEnter, hyperMask, QL::tidyUp(), Requirement::any},
        {vk::keypadEnter, hyperShiftMask, QL::tidyUp(), Requirement::any},
        {vk::deleteKey, hyperMask, QL::cancel(), Requirement::any},
        {vk::deleteKey, hyperShiftMask, QL::cancel(), Requirement::any},
        {vk::forwardDelete, hyperMask, QL::cancel(), Requirement::any},
        {vk::forwardDelete, hyperShiftMask, QL::cancel(), Requirement::any},
        {vk::escape, hyperMask, QL::cancel(), Requirement::any},
        {vk::escape, hyperShiftMask, QL::cancel(), Requirement::any},
    };
    EXPECT_EQ(quickLayoutControlHotkeys(hyper, shiftKey, false, {}), expected);

    // The right Shift as action key: the same rows, the Shift ones needing the right Shift.
    const auto rightShiftRows = quickLayoutControlHotkeys(hyper, rightShiftKey, false, {});
    // Stops the test on a mismatch, because the loop indexes both tables by the expected size.
    ASSERT_EQ(rightShiftRows.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const bool isShiftRow = expected[index].modifiers == hyperShiftMask;
        EXPECT_EQ(rightShiftRows[index].physicalShiftRequirement, isShiftRow ? Requirement::rightOnly : Requirement::any);
    }
}

TEST(QuickLayoutControlHotkeysTests, ACustomActionKeyOrShiftInHyperLeavesNoShiftRows) {
    const auto custom = quickLayoutControlHotkeys(hyper, customF, false, {});
    // The twelve Hyper rows plus the row for F. Shift has no role here, so no row carries its bit.
    ASSERT_EQ(custom.size(), 13u);
    EXPECT_TRUE(std::ranges::all_of(custom, [](const auto& row) { return row.modifiers == hyperMask; }));
    EXPECT_EQ(custom.back(), (QuickLayoutControlHotkey{vk::f, hyperMask, QL::actionModifierChanged(true), Requirement::any}));

    // Shift is already part of Hyper, so a Shift row would repeat the same chord. What remains is
    // the twelve plain rows, now with the mask 0x1B00, and no row for the action key.
    const ShortcutModifierSet hyperWithShift{.command = true, .control = true, .option = true, .shift = true};
    const auto withShift = quickLayoutControlHotkeys(hyperWithShift, shiftKey, false, {});
    EXPECT_EQ(withShift.size(), 12u);
    EXPECT_TRUE(std::ranges::all_of(withShift, [](const auto& row) { return row.modifiers == hyperShiftMask; }));
}

TEST(QuickLayoutControlHotkeysTests, VimAndTransientKeysJoinTheTableButNeverTheCustomKey) {
    const std::vector<KeyBinding> transient{{vk::one, "1"}, {vk::two, "2"}};
    // H is wanted twice here, as the Vim key for left and as the action key, and the action key
    // wins.
    const auto rows = quickLayoutControlHotkeys(hyper, customH, true, transient);
    const auto codes = keyCodes(rows);
    EXPECT_EQ(std::ranges::count(codes, vk::h), 1) << "only the custom key's own row";
    for (const auto key : {vk::j, vk::k, vk::l}) EXPECT_EQ(std::ranges::count(codes, key), 1);
    // The table ends with the transient keys in their given order and then the action key: 1, 2,
    // H. That puts the row for 1 third from the end.
    EXPECT_EQ(rows[rows.size() - 3], (QuickLayoutControlHotkey{vk::one, hyperMask, QL::assignTemporaryShortcut({vk::one, "1"}), Requirement::any}));
    EXPECT_EQ(rows.back().control, QL::actionModifierChanged(true));

    const auto vimRows = quickLayoutControlHotkeys(hyper, shiftKey, true, {});
    // The 23 rows plus two for each of the four Vim keys. They follow the eight arrow rows, a
    // plain row and then its Shift row, so H, J, K and L start at 8, 10, 12 and 14.
    EXPECT_EQ(vimRows.size(), 31u);
    EXPECT_EQ(vimRows[8], (QuickLayoutControlHotkey{vk::h, hyperMask, QL::move(Direction::left, Mode::moving), Requirement::any}));
    EXPECT_EQ(vimRows[10].control, QL::move(Direction::down, Mode::moving));
    EXPECT_EQ(vimRows[12].control, QL::move(Direction::up, Mode::moving));
    EXPECT_EQ(vimRows[14].control, QL::move(Direction::right, Mode::moving));
}

TEST(QuickLayoutControlHotkeysTests, ControlKeyCodesAreTheHyperTableWithSpaceAndReturn) {
    // The twelve keys of the Hyper table, with 49 for Space and 36 for Return added. Going through
    // the codes 0 to 127 also catches a key that is accepted but should not be.
    const std::set<os::KeyCode> expected{123, 124, 125, 126, 27, 24, 29, 48, 76, 51, 117, 53, 49, 36};
    for (os::KeyCode code = 0; code < 128; ++code) {
        EXPECT_EQ(isQuickLayoutControlKeyCode(code), expected.contains(code)) << "key code " << code;
    }
    EXPECT_EQ(vimNavigationKeyCodes(true), (std::set<os::KeyCode>{vk::h, vk::j, vk::k, vk::l}));
    EXPECT_TRUE(vimNavigationKeyCodes(false).empty());
}

TEST(LayoutCreatorControlHotkeysTests, BareKeysWithShiftRowsForPlainShift) {
    using Action = LayoutCreatorHotkeyAction;
    const auto rows = layoutCreatorControlHotkeys(shiftKey, false);
    ASSERT_EQ(rows.size(), 25u);
    // These keys work without Hyper, hence the mask 0. Shift alone is 0x0200 and Command alone
    // 0x0100.
    EXPECT_EQ(rows[0], (LayoutCreatorControlHotkey{vk::leftArrow, 0, Action::forControl(LC::move(Direction::left)), Requirement::any}));
    EXPECT_EQ(rows[1], (LayoutCreatorControlHotkey{vk::leftArrow, 0x0200, Action::forControl(LC::combine(Direction::left)), Requirement::any}));
    EXPECT_EQ(rows[17], (LayoutCreatorControlHotkey{vk::deleteKey, 0x0100, Action::forControl(LC::deleteWorkspace()), Requirement::any}));
    EXPECT_EQ(rows[19].action, Action::forControl(LC::hideEditor()));
    EXPECT_EQ(rows.back(), (LayoutCreatorControlHotkey{vk::escape, 0x0200, Action::forControl(LC::hideEditor()), Requirement::any}));

    // With the middle flag set, the Shift row of an arrow carries a plain move instead of a
    // combine.
    const auto physical = layoutCreatorControlHotkeys({std::nullopt, true, false}, false);
    EXPECT_EQ(physical[1].action, Action::forControl(LC::move(Direction::left))) << "the engine combines while Shift is down";
    const auto rightShift = layoutCreatorControlHotkeys(rightShiftKey, false);
    EXPECT_EQ(rightShift[1].physicalShiftRequirement, Requirement::rightOnly);

    const auto custom = layoutCreatorControlHotkeys(customH, true);
    // A custom key removes the Shift rows, so four arrows remain instead of eight. H is left out
    // of the Vim keys because it is the action key. With F and no Vim keys the sum is 4 + 12 + 1 =
    // 17.
    ASSERT_EQ(custom.size(), 4u + 12u + 3u + 1u) << "arrows, fixed rows, J K L, the custom key";
    EXPECT_EQ(std::ranges::count(keyCodes(custom), vk::h), 1);
    EXPECT_EQ(custom.back(), (LayoutCreatorControlHotkey{vk::h, 0, Action::actionKey(), Requirement::any}));
    EXPECT_EQ(layoutCreatorControlHotkeys(customF, false).size(), 17u);
}

}  // namespace
}  // namespace torvane::overlay_control_hotkey_tables_tests
