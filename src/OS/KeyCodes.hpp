#pragma once

#include <cstdint>
#include <optional>

namespace torvane::os {

// A virtual key code as the settings store it: the position of a key on an ANSI keyboard, not the
// character it types. Real keyboards (Qt key events, X11 key codes) are mapped to these at the
// boundary.
using KeyCode = std::uint16_t;

namespace vk {

inline constexpr KeyCode a = 0;
inline constexpr KeyCode s = 1;
inline constexpr KeyCode d = 2;
inline constexpr KeyCode f = 3;
inline constexpr KeyCode h = 4;
inline constexpr KeyCode g = 5;
inline constexpr KeyCode z = 6;
inline constexpr KeyCode x = 7;
inline constexpr KeyCode c = 8;
inline constexpr KeyCode v = 9;
inline constexpr KeyCode b = 11;
inline constexpr KeyCode q = 12;
inline constexpr KeyCode w = 13;
inline constexpr KeyCode e = 14;
inline constexpr KeyCode r = 15;
inline constexpr KeyCode y = 16;
inline constexpr KeyCode t = 17;
inline constexpr KeyCode one = 18;
inline constexpr KeyCode two = 19;
inline constexpr KeyCode three = 20;
inline constexpr KeyCode four = 21;
inline constexpr KeyCode six = 22;
inline constexpr KeyCode five = 23;
inline constexpr KeyCode equal = 24;
inline constexpr KeyCode nine = 25;
inline constexpr KeyCode seven = 26;
inline constexpr KeyCode minus = 27;
inline constexpr KeyCode eight = 28;
inline constexpr KeyCode zero = 29;
inline constexpr KeyCode rightBracket = 30;
inline constexpr KeyCode o = 31;
inline constexpr KeyCode u = 32;
inline constexpr KeyCode leftBracket = 33;
inline constexpr KeyCode i = 34;
inline constexpr KeyCode p = 35;
inline constexpr KeyCode returnKey = 36;
inline constexpr KeyCode l = 37;
inline constexpr KeyCode j = 38;
inline constexpr KeyCode quote = 39;
inline constexpr KeyCode k = 40;
inline constexpr KeyCode semicolon = 41;
inline constexpr KeyCode backslash = 42;
inline constexpr KeyCode comma = 43;
inline constexpr KeyCode slash = 44;
inline constexpr KeyCode n = 45;
inline constexpr KeyCode m = 46;
inline constexpr KeyCode period = 47;
inline constexpr KeyCode tab = 48;
inline constexpr KeyCode space = 49;
inline constexpr KeyCode grave = 50;
inline constexpr KeyCode deleteKey = 51;
inline constexpr KeyCode escape = 53;
inline constexpr KeyCode rightCommand = 54;
inline constexpr KeyCode command = 55;
inline constexpr KeyCode shift = 56;
inline constexpr KeyCode capsLock = 57;
inline constexpr KeyCode option = 58;
inline constexpr KeyCode control = 59;
inline constexpr KeyCode rightShift = 60;
inline constexpr KeyCode rightOption = 61;
inline constexpr KeyCode rightControl = 62;
inline constexpr KeyCode function = 63;
inline constexpr KeyCode f17 = 64;
inline constexpr KeyCode keypadEnter = 76;
inline constexpr KeyCode f18 = 79;
inline constexpr KeyCode f19 = 80;
inline constexpr KeyCode f20 = 90;
inline constexpr KeyCode f5 = 96;
inline constexpr KeyCode f6 = 97;
inline constexpr KeyCode f7 = 98;
inline constexpr KeyCode f3 = 99;
inline constexpr KeyCode f8 = 100;
inline constexpr KeyCode f9 = 101;
inline constexpr KeyCode f11 = 103;
inline constexpr KeyCode f13 = 105;
inline constexpr KeyCode f16 = 106;
inline constexpr KeyCode f14 = 107;
inline constexpr KeyCode f10 = 109;
inline constexpr KeyCode f12 = 111;
inline constexpr KeyCode f15 = 113;
inline constexpr KeyCode home = 115;
inline constexpr KeyCode pageUp = 116;
inline constexpr KeyCode forwardDelete = 117;
inline constexpr KeyCode f4 = 118;
inline constexpr KeyCode end = 119;
inline constexpr KeyCode f2 = 120;
inline constexpr KeyCode pageDown = 121;
inline constexpr KeyCode f1 = 122;
inline constexpr KeyCode leftArrow = 123;
inline constexpr KeyCode rightArrow = 124;
inline constexpr KeyCode downArrow = 125;
inline constexpr KeyCode upArrow = 126;

}  // namespace vk

// The usage ID on the HID Keyboard/Keypad page (7) of the key with this virtual key code, and
// back. Keys without a counterpart (Fn has none on that page) give nothing.
std::optional<std::uint32_t> keyboardUsageID(KeyCode keyCode);
std::optional<KeyCode> keyCodeForKeyboardUsageID(std::uint32_t usageID);

}  // namespace torvane::os
