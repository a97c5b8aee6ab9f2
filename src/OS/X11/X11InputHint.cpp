/*
 * Judges focus refusal purely from the caller's values, without querying the server.
 */
#include "OS/X11/X11InputHint.hpp"

#include <algorithm>

namespace torvane::os {

bool refusesKeyboardFocus(std::optional<bool> inputHint, std::span<const xcb_atom_t> protocols, xcb_atom_t takeFocus) {
    // An empty optional also compares unequal to false.
    if (inputHint != false) return false;
    return takeFocus == XCB_ATOM_NONE || std::ranges::find(protocols, takeFocus) == protocols.end();
}

}  // namespace torvane::os
