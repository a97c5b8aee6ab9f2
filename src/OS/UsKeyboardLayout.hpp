#pragma once

#include "OS/KeyboardLayout.hpp"

namespace torvane::os {

// The US (ANSI) layout: the unshifted texts of the letter, digit and punctuation keys, by their
// virtual key codes. The default where the desktop reports no layout of its own.
class UsKeyboardLayout final : public KeyboardLayout {
public:
    std::optional<std::string> textForKeyCode(std::uint16_t keyCode) const override;
};

}  // namespace torvane::os
