#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/Geometry.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

// What the server's answers mean, apart from asking for them, so the rules are tested without a
// server: the atoms come from the EWMH connection a caller holds (a test fills one with numbers).

// "WM_NAME" and other ICCCM texts of type "STRING" are ISO Latin-1.
std::string latin1ToUtf8(std::string_view text);

// A window's title: its "_NET_WM_NAME" (UTF-8) when it has one, else its "WM_NAME" (Latin-1 when
// typed "STRING", else taken as written, as clients that type it otherwise write UTF-8).
std::optional<std::string> decodeWindowTitle(std::optional<std::string_view> netWmName,
                                             std::optional<std::string_view> wmName, bool wmNameIsLatin1);

// A text property up to its first NUL (several texts may follow one another); nothing when empty.
std::optional<std::string> decodeTextProperty(std::string_view value);

// What a window is for from its "_NET_WM_WINDOW_TYPE" list: the first type this program knows
// decides; a window naming none is normal, or a dialog when it is transient for another.
X11WindowKind decodeWindowKind(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> types, bool transient);

// The "_NET_WM_STATE" flags the program reads, set on `window`.
void decodeWindowStates(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> states,
                        X11WindowProperties& window);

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
