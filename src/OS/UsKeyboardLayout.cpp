#include "OS/UsKeyboardLayout.hpp"

#include <array>
#include <string_view>

namespace torvane::os {
namespace {

// Index = virtual key code. Code 36 is Return and 48 is Tab: they type no character.
constexpr std::array<std::string_view, 51> unshiftedTexts = {
    "a", "s", "d", "f", "h", "g", "z", "x", "c", "v",   // 0-9
    "",  "b", "q", "w", "e", "r", "y", "t", "1", "2",   // 10-19 (10: the ISO section key)
    "3", "4", "6", "5", "=", "9", "7", "-", "8", "0",   // 20-29
    "]", "o", "u", "[", "i", "p", "",  "l", "j", "'",   // 30-39
    "k", ";", "\\", ",", "/", "n", "m", ".", "", " ",   // 40-49
    "`",                                                // 50
};

}  // namespace

std::optional<std::string> UsKeyboardLayout::textForKeyCode(std::uint16_t keyCode) const {
    if (keyCode >= unshiftedTexts.size() || unshiftedTexts[keyCode].empty()) return std::nullopt;
    return std::string(unshiftedTexts[keyCode]);
}

}  // namespace torvane::os
