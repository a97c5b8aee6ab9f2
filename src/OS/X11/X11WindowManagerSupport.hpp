#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace torvane::os {

// The window manager's hints the program cannot do without, as its "_NET_SUPPORTED" list names
// them: the list of the windows it manages ("_NET_CLIENT_LIST", or its stacking order), and the
// active window ("_NET_ACTIVE_WINDOW"), since only the window manager decides which window is
// active and only that hint asks it and says what it decided. The rest has a fallback: frames
// are asked for with configure requests without "_NET_MOVERESIZE_WINDOW", a manager without
// desktops has one, frames are measured from the frame window without "_NET_FRAME_EXTENTS".
// The names of the needed hints `supported` lacks, in a fixed order; empty when it has them all.
std::vector<std::string> missingNeededWindowManagerHints(const xcb_ewmh_connection_t& ewmh,
                                                         std::span<const xcb_atom_t> supported);

// Why the program cannot drive a window manager called `name` (empty when it names itself not)
// that lacks the `missing` hints: one sentence for the log.
std::string unsupportedWindowManagerReason(const std::string& name, const std::vector<std::string>& missing);

// Why the program cannot drive a window manager called `name` although it lists every hint the
// program needs: one that lists "_NET_ACTIVE_WINDOW" yet carries out no request to activate a
// window (from a pager, a tool or this program alike), so that no window could be brought forward
// and every switch would fail. Enlightenment 0.25 is one: it moves the focus only where it chose
// itself. One sentence for the log; none for a manager the program can drive.
std::optional<std::string> refusedWindowManagerReason(const std::string& name);

}  // namespace torvane::os
