#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/Geometry.hpp"
#include "OS/X11/Decoding/X11TextDecoding.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

// What the server's answers mean, apart from asking for them, so the rules are tested without a
// server: the atoms come from the EWMH connection a caller holds (a test fills one with numbers).

// Texts (titles, classes, roles) are decoded by `X11TextDecoding`, counts bounded by
// `X11ServerCounts`: pure code without xcb, which the fuzz targets reach.

// The encoding a text property's type names.
X11TextEncoding textEncodingOf(xcb_atom_t type, xcb_atom_t compoundText);

// What a window is for from its "_NET_WM_WINDOW_TYPE" list: the first type this program knows
// decides; a window naming none is normal, or a dialog when it is transient for another.
X11WindowKind decodeWindowKind(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> types, bool transient);

// The "_NET_WM_STATE" flags the program reads, set on `window`.
void decodeWindowStates(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> states,
                        X11WindowProperties& window);

// The numbers a property's answer holds (windows, atoms, cardinals), read in place: none without an
// answer or when it has another type than `type`, empty when they are not 32-bit numbers. At most
// `maximumCount` of them, and never past the answer's own length, whatever count it names. Valid
// while the answer lives.
std::optional<std::span<const std::uint32_t>> numbersInReply(const xcb_get_property_reply_t* reply, xcb_atom_t type,
                                                             std::size_t maximumCount);

// "_NET_WM_WINDOW_OPACITY": 0 to 0xFFFFFFFF for transparent to opaque.
double decodeOpacity(std::uint32_t value);

// The frame around a client window whose inside starts at `clientOrigin` (root coordinates), with
// the client's border and the window manager's frame extents of `window` (set before).
Rect frameAroundClient(Point clientOrigin, Size clientSize, double borderWidth, const X11WindowProperties& window);

// The client size a move-resize request names for a frame of `frameSize` (the inverse of
// `frameAroundClient` for a reparented client, whose border the window manager removes); at
// least one pixel each way, as X11 has no empty windows.
Size clientSizeInFrame(Size frameSize, const X11WindowProperties& window);

}  // namespace torvane::os
