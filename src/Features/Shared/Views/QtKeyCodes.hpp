#pragma once

#include <QKeyEvent>

#include <optional>

#include "OS/KeyCodes.hpp"

namespace torvane {

// The one table between Qt's key events and the settings' virtual key codes. A key event is
// mapped by its physical key: the XKB key code Qt reports as the native scan code (X11 and
// Wayland number keys as the Linux input layer does, plus 8). Events without one (synthetic ones,
// the offscreen platform) are mapped by their Qt key as a US keyboard produces it, shifted or not,
// so Shift+1 (Qt's "!") is still the 1 key. Keypad keys and keys the settings do not know map to
// nothing.
std::optional<os::KeyCode> platformKeyCode(const QKeyEvent& event);

// Whether the event is the press or release of a modifier key (Shift, Control, Alt, Meta, Caps Lock).
bool isModifierKeyEvent(const QKeyEvent& event);

// The Shift key of a modifier event: Left or Right Shift when the event tells which, else nothing.
std::optional<os::KeyCode> shiftKeyCode(const QKeyEvent& event);

}  // namespace torvane
