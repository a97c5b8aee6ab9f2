/*
 * Checks the functions that turn a shortcut's modifiers into Carbon and event flag masks and that
 * decide whether a key event belongs to a shortcut. A match looks at the key code, then at the
 * event's flags, and on the second layer also at which physical Shift keys are down. By default
 * extra Command, Control or Option are tolerated; the exact mode refuses them. The functions are
 * called directly, with no engine or keyboard involved.
 */
#include <gtest/gtest.h>

#include "Platform/Hotkeys/GlobalShortcutMatch.hpp"
#include "Platform/Hotkeys/HotkeyModifierMasks.hpp"

namespace torvane::global_shortcut_match_tests {
namespace {

namespace Flag = os::EventFlag;
using Shifts = HyperKeyPhysicalShiftSnapshot;

constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
constexpr os::EventFlags hyperFlags = Flag::command | Flag::control | Flag::option;
const Shifts noShift{false, false, true};
const Shifts leftShift{true, false, true};
const Shifts rightShift{false, true, true};
const Shifts bothShifts{true, true, true};
// The last value is false, meaning that the state of the Shift keys is unknown, which is not the
// same as none being held.
const Shifts unresolved{false, false, false};

TEST(GlobalShortcutMatchTests, MasksOfAChord) {
    EXPECT_EQ(carbonModifierMask(hyper), 0x1900u);
    // The second layer is the same chord plus Shift: 0x1900 + 0x0200 = 0x1B00 for Carbon, and
    // 0x1C0000 + 0x20000 = 0x1E0000 for event flags.
    EXPECT_EQ(carbonModifierMask(hyper, HyperShortcutLayer::second), 0x1B00u);
    EXPECT_EQ(eventFlagMask(hyper), 0x1C0000u);
    EXPECT_EQ(eventFlagMask(hyper, HyperShortcutLayer::second), 0x1E0000u);
    EXPECT_EQ(carbonModifierMask({.shift = true}), 0x0200u);
    // The flag that names the left key adds nothing of its own; the general Shift flag already
    // gives the Carbon bit.
    EXPECT_EQ(os::carbonModifiers(0x1E0000 | Flag::leftShift), 0x1B00u);
}

TEST(GlobalShortcutMatchTests, TheKeyTheChordAndOnTheSecondLayerTheLeftShiftAloneDecide) {
    const GlobalShortcutBinding base{{40, "K"}, hyper, HyperShortcutLayer::base};
    const GlobalShortcutBinding second{{40, "K"}, hyper, HyperShortcutLayer::second};
    const GlobalShortcutBinding withShift{{40, "K"}, {.command = true, .shift = true}, HyperShortcutLayer::base};
    struct Case {
        const char* name;
        // A reference, so the bindings above have to outlive the table of cases.
        const GlobalShortcutBinding& shortcut;
        std::uint32_t keyCode;
        os::EventFlags flags;
        Shifts shifts;
        bool matches;
    };
    // Shift is stricter than the other modifiers here: an extra Shift spoils a base chord, while
    // extra Command, Control or Option do not. The second layer needs the Shift flag and a
    // snapshot with the left key alone, so either one without the other fails. A base chord that
    // includes Shift goes by the flag only, which is why it matches with the right Shift and even
    // with noShift.
    const Case cases[] = {
        {"exact chord", base, 40, hyperFlags, noShift, true},
        {"other key", base, 41, hyperFlags, noShift, false},
        {"a modifier missing", base, 40, Flag::command | Flag::control, noShift, false},
        {"Shift held beyond the chord", base, 40, hyperFlags | Flag::shift, leftShift, false},
        {"Function held beyond the chord is not looked at", base, 40, hyperFlags | Flag::function, noShift, true},
        {"second layer with the left Shift", second, 40, hyperFlags | Flag::shift, leftShift, true},
        {"second layer with the right Shift", second, 40, hyperFlags | Flag::shift, rightShift, false},
        {"second layer with both Shifts", second, 40, hyperFlags | Flag::shift, bothShifts, false},
        {"second layer with Shift unresolved", second, 40, hyperFlags | Flag::shift, unresolved, false},
        {"second layer without the Shift flag", second, 40, hyperFlags, leftShift, false},
        {"a chord with Shift needs it", withShift, 40, Flag::command, noShift, false},
        {"a chord with Shift, either Shift key", withShift, 40, Flag::command | Flag::shift, rightShift, true},
        {"extra Command, Control or Option are not looked at", withShift, 40, hyperFlags | Flag::shift, noShift, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(shortcutMatches(testCase.shortcut, testCase.keyCode, testCase.flags, testCase.shifts), testCase.matches)
            << testCase.name;
    }
}

// As the system's hot key takes a chord: the chord's modifiers and no more.
TEST(GlobalShortcutMatchTests, AnExactMatchRefusesEveryModifierBeyondTheChord) {
    const GlobalShortcutBinding commandK{{40, "K"}, {.command = true}, HyperShortcutLayer::base};
    const GlobalShortcutBinding second{{40, "K"}, hyper, HyperShortcutLayer::second};
    const auto exactly = [](const GlobalShortcutBinding& shortcut, os::EventFlags flags, const Shifts& shifts) {
        return shortcutMatches(shortcut, 40, flags, shifts, ShortcutModifierMatch::exact);
    };
    EXPECT_TRUE(exactly(commandK, Flag::command, noShift));
    // Exact applies to Command, Control, Option and Shift. The side of a key and Fn do not count
    // as extra modifiers.
    EXPECT_TRUE(exactly(commandK, Flag::command | Flag::leftCommand | Flag::function, noShift)) << "device flags and Fn";
    EXPECT_FALSE(exactly(commandK, Flag::command | Flag::option, noShift));
    EXPECT_FALSE(exactly(commandK, hyperFlags, noShift));
    EXPECT_TRUE(exactly(second, hyperFlags | Flag::shift, leftShift));
    // The flags are the same as in the line before; the left Shift rule still decides in exact
    // mode.
    EXPECT_FALSE(exactly(second, hyperFlags | Flag::shift, rightShift));
}

}  // namespace
}  // namespace torvane::global_shortcut_match_tests
