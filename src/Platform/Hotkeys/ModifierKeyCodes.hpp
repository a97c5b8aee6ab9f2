#pragma once

#include <array>
#include <span>

#include "OS/KeyCodes.hpp"
#include "OS/KeyEvents.hpp"

namespace torvane {

// The keys that only change modifier flags: both Commands, Shifts, Options and Controls, Caps
// Lock, Fn, and F18 (the key the built-in Hyper key is remapped to).
inline constexpr std::array<os::KeyCode, 11> modifierKeyCodes{
    os::vk::command, os::vk::rightCommand, os::vk::shift,        os::vk::rightShift, os::vk::option, os::vk::rightOption,
    os::vk::control, os::vk::rightControl, os::vk::capsLock, os::vk::function,   os::vk::f18,
};

constexpr bool isShiftKeyCode(os::KeyCode keyCode) { return keyCode == os::vk::shift || keyCode == os::vk::rightShift; }

// The key codes 0 to 126 without the modifier keys, ascending.
std::span<const os::KeyCode> nonModifierKeyCodes();

// Whether any non-modifier key is down on the keyboard itself (synthetic input not counted).
bool isAnyNonModifierKeyPressed(const os::KeyEventService& keyEvents);

}  // namespace torvane
