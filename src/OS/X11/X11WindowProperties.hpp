#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

class X11Connection;

// What a window is for, from "_NET_WM_WINDOW_TYPE" (a window without one is normal, or a dialog
// when it is transient for another).
enum class X11WindowKind { normal, dialog, floating, dock, desktop, other };

// The "_NET_WM_DESKTOP" value of a window on every desktop.
inline constexpr std::uint32_t x11AllDesktops = 0xFFFFFFFF;

// What the window manager and the client say of one top-level window at one moment.
struct X11WindowProperties {
    xcb_window_t window = XCB_WINDOW_NONE;
    // False when the window was gone before the server answered.
    bool exists = false;
    std::optional<std::string> title;
    std::optional<std::uint32_t> desktop;
    bool hidden = false;        // minimized ("_NET_WM_STATE_HIDDEN")
    bool sticky = false;        // on every desktop by its state
    bool skipTaskbar = false;
    bool modal = false;
    X11WindowKind kind = X11WindowKind::normal;
    // The window with the window manager's frame around it, in root coordinates.
    std::optional<Rect> frame;
    // The frame's widths ("_NET_FRAME_EXTENTS"): left, right, top, bottom.
    double extentLeft = 0, extentRight = 0, extentTop = 0, extentBottom = 0;
    double opacity = 1.0;
    // "WM_WINDOW_ROLE": what the app calls this kind of window, stable across runs.
    std::optional<std::string> role;
    // Both bounds of "WM_NORMAL_HINTS", when set.
    std::optional<Size> minimumSize, maximumSize;
    // Whether it never takes the keyboard focus ("WM_HINTS" and "WM_PROTOCOLS", see X11InputHint).
    bool refusesFocus = false;

    bool isOnAllDesktops() const { return sticky || desktop == x11AllDesktops; }
    bool isResizable() const {
        return !(minimumSize && maximumSize && minimumSize->width == maximumSize->width &&
                 minimumSize->height == maximumSize->height);
    }
};

// What a read asks for; each part costs one or a few requests per window.
namespace X11WindowPart {
inline constexpr unsigned title = 1 << 0;
inline constexpr unsigned desktop = 1 << 1;
inline constexpr unsigned state = 1 << 2;
inline constexpr unsigned kind = 1 << 3;
inline constexpr unsigned frame = 1 << 4;
inline constexpr unsigned opacity = 1 << 5;
inline constexpr unsigned role = 1 << 6;
inline constexpr unsigned sizeHints = 1 << 7;
inline constexpr unsigned focusModel = 1 << 8;
inline constexpr unsigned all = 0x1FF;
}  // namespace X11WindowPart

// Reads the asked parts of many windows at once: every request goes out before the first answer is
// awaited, so the whole read costs about one round trip to the server.
std::vector<X11WindowProperties> readWindowProperties(X11Connection& connection, std::span<const xcb_window_t> windows,
                                                      unsigned parts);

// What stays with a window for its life: its process and its class.
struct X11WindowIdentity {
    ProcessID pid = 0;
    std::string instanceName;
    std::string className;
    xcb_window_t transientFor = XCB_WINDOW_NONE;
};

std::vector<X11WindowIdentity> readWindowIdentities(X11Connection& connection, std::span<const xcb_window_t> windows);

}  // namespace torvane::os
