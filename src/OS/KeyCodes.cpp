/*
 * Translates between virtual key codes and usage IDs of the HID keyboard page, in both directions.
 * One constant table serves both lookups, so a key added there is known to each of them at once.
 * The lookups scan the table from the start and share no changing state, so they may run on any
 * thread.
 */
#include "OS/KeyCodes.hpp"

#include <array>
#include <utility>

namespace torvane::os {

namespace {

// The usage ID stands without its page: Caps Lock is 0x39 here, and `hidUsage(7, 0x39)` makes it
// 0x700000039.
struct UsagePair {
    KeyCode keyCode;
    std::uint32_t usageID;
};

// Each key code and each usage ID appears once, which makes the two lookups exact inverses; with a
// duplicate, the first row would win. Rows follow the usage ID, but the lookups do not rely on
// that order. The IDs have gaps, such as 0x32 and the step from 0x45 (F12) to 0x68 (F13), so they
// cannot be computed from a neighbour. `vk::function` has no row.
constexpr std::array usagePairs{
    UsagePair{vk::a, 0x04},
    UsagePair{vk::b, 0x05},
    UsagePair{vk::c, 0x06},
    UsagePair{vk::d, 0x07},
    UsagePair{vk::e, 0x08},
    UsagePair{vk::f, 0x09},
    UsagePair{vk::g, 0x0A},
    UsagePair{vk::h, 0x0B},
    UsagePair{vk::i, 0x0C},
    UsagePair{vk::j, 0x0D},
    UsagePair{vk::k, 0x0E},
    UsagePair{vk::l, 0x0F},
    UsagePair{vk::m, 0x10},
    UsagePair{vk::n, 0x11},
    UsagePair{vk::o, 0x12},
    UsagePair{vk::p, 0x13},
    UsagePair{vk::q, 0x14},
    UsagePair{vk::r, 0x15},
    UsagePair{vk::s, 0x16},
    UsagePair{vk::t, 0x17},
    UsagePair{vk::u, 0x18},
    UsagePair{vk::v, 0x19},
    UsagePair{vk::w, 0x1A},
    UsagePair{vk::x, 0x1B},
    UsagePair{vk::y, 0x1C},
    UsagePair{vk::z, 0x1D},
    UsagePair{vk::one, 0x1E},
    UsagePair{vk::two, 0x1F},
    UsagePair{vk::three, 0x20},
    UsagePair{vk::four, 0x21},
    UsagePair{vk::five, 0x22},
    UsagePair{vk::six, 0x23},
    UsagePair{vk::seven, 0x24},
    UsagePair{vk::eight, 0x25},
    UsagePair{vk::nine, 0x26},
    UsagePair{vk::zero, 0x27},
    UsagePair{vk::returnKey, 0x28},
    UsagePair{vk::escape, 0x29},
    UsagePair{vk::deleteKey, 0x2A},
    UsagePair{vk::tab, 0x2B},
    UsagePair{vk::space, 0x2C},
    UsagePair{vk::minus, 0x2D},
    UsagePair{vk::equal, 0x2E},
    UsagePair{vk::leftBracket, 0x2F},
    UsagePair{vk::rightBracket, 0x30},
    UsagePair{vk::backslash, 0x31},
    UsagePair{vk::semicolon, 0x33},
    UsagePair{vk::quote, 0x34},
    UsagePair{vk::grave, 0x35},
    UsagePair{vk::comma, 0x36},
    UsagePair{vk::period, 0x37},
    UsagePair{vk::slash, 0x38},
    UsagePair{vk::capsLock, 0x39},
    UsagePair{vk::f1, 0x3A},
    UsagePair{vk::f2, 0x3B},
    UsagePair{vk::f3, 0x3C},
    UsagePair{vk::f4, 0x3D},
    UsagePair{vk::f5, 0x3E},
    UsagePair{vk::f6, 0x3F},
    UsagePair{vk::f7, 0x40},
    UsagePair{vk::f8, 0x41},
    UsagePair{vk::f9, 0x42},
    UsagePair{vk::f10, 0x43},
    UsagePair{vk::f11, 0x44},
    UsagePair{vk::f12, 0x45},
    UsagePair{vk::home, 0x4A},
    UsagePair{vk::pageUp, 0x4B},
    UsagePair{vk::forwardDelete, 0x4C},
    UsagePair{vk::end, 0x4D},
    UsagePair{vk::pageDown, 0x4E},
    UsagePair{vk::rightArrow, 0x4F},
    UsagePair{vk::leftArrow, 0x50},
    UsagePair{vk::downArrow, 0x51},
    UsagePair{vk::upArrow, 0x52},
    UsagePair{vk::keypadEnter, 0x58},
    UsagePair{vk::f13, 0x68},
    UsagePair{vk::f14, 0x69},
    UsagePair{vk::f15, 0x6A},
    UsagePair{vk::f16, 0x6B},
    UsagePair{vk::f17, 0x6C},
    UsagePair{vk::f18, 0x6D},
    UsagePair{vk::f19, 0x6E},
    UsagePair{vk::f20, 0x6F},
    UsagePair{vk::control, 0xE0},
    UsagePair{vk::shift, 0xE1},
    UsagePair{vk::option, 0xE2},
    UsagePair{vk::command, 0xE3},
    UsagePair{vk::rightControl, 0xE4},
    UsagePair{vk::rightShift, 0xE5},
    UsagePair{vk::rightOption, 0xE6},
    UsagePair{vk::rightCommand, 0xE7},
};

}  // namespace

// `vk::a` (0) gives 0x04, while `vk::function` (63) runs through the whole table and gives
// nothing.
std::optional<std::uint32_t> keyboardUsageID(KeyCode keyCode) {
    for (const auto& pair : usagePairs) {
        if (pair.keyCode == keyCode) return pair.usageID;
    }
    return std::nullopt;
}

// 0x6D gives `vk::f18` (79) and 0x32 gives nothing. Test whether there is a result, not whether it
// is zero: 0x04 gives key code 0, which is the A key.
std::optional<KeyCode> keyCodeForKeyboardUsageID(std::uint32_t usageID) {
    for (const auto& pair : usagePairs) {
        if (pair.usageID == usageID) return pair.keyCode;
    }
    return std::nullopt;
}

}  // namespace torvane::os
