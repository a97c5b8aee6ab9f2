#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <string>

namespace torvane::os {

// A tiny window of the program's own on an X server, there to be the active window when nothing
// of another program may be: a program with no window of its own cannot otherwise be the active
// app. It has a connection of its own, so the desktop's connection sees it as any other client's
// window, and the window manager keeps it off the task bar and the pager. Main thread.
class X11FocusAnchor {
public:
    explicit X11FocusAnchor(std::string displayName);
    ~X11FocusAnchor();
    X11FocusAnchor(const X11FocusAnchor&) = delete;
    X11FocusAnchor& operator=(const X11FocusAnchor&) = delete;

    // Shows the anchor (made on first use) and asks the window manager to make it the active
    // window. False when the display cannot be reached.
    bool show();
    // Takes the anchor off the screen; nothing when it is not shown.
    void hide();

private:
    bool connect();

    std::string displayName_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

}  // namespace torvane::os
