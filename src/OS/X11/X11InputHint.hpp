#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <optional>
#include <span>

namespace torvane::os {

// ICCCM's input models: a window whose WM_HINTS say "input False" and whose WM_PROTOCOLS lack
// WM_TAKE_FOCUS never takes the keyboard focus (xclock, xeyes). A window manager does not make it
// the active window, so for such a window being shown on its desktop and raised is all the focus
// there is. `inputHint` is the hint when WM_HINTS set one; no WM_HINTS, or no input flag, means
// the window takes input.
bool refusesKeyboardFocus(std::optional<bool> inputHint, std::span<const xcb_atom_t> protocols, xcb_atom_t takeFocus);

}  // namespace torvane::os
