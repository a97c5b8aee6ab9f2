#pragma once

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

// What the X11 desktop follows of one managed window from the server's events.
struct X11TrackedWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    // `identity.pid` is the app the window belongs to (see `X11TrackedApp`), `process` the process
    // that owns it.
    X11WindowIdentity identity;
    ProcessID process = 0;
    std::uint64_t elementID = 0;
    // What the window is for and whether it asks to stay off task lists: they decide whether its
    // app takes part in switching, and clients set them before they map the window.
    X11WindowKind kind = X11WindowKind::normal;
    bool skipTaskbar = false;
    std::optional<Rect> frame;
    bool hidden = false;
    // Raised by every configure event (and by those the window manager sends itself when it is
    // done), so a request can tell the window manager answered.
    std::uint64_t configureCount = 0;
    std::uint64_t syntheticConfigureCount = 0;
};

}  // namespace torvane::os
