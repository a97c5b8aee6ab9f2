/*
 * Opens an X connection on first use and keeps one 1 by 1 window on it that can be made active.
 * show connects, creates the window once with its name, class, pid and hints, then maps it and
 * asks for activation. hide only unmaps, so the next show reuses the same window.
 */
#include "OS/X11/X11FocusAnchor.hpp"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <array>
#include <string_view>

namespace torvane::os {

X11FocusAnchor::X11FocusAnchor(std::string displayName) : displayName_(std::move(displayName)) {}

X11FocusAnchor::~X11FocusAnchor() {
    if (!connection_) return;
    if (window_ != XCB_WINDOW_NONE) xcb_destroy_window(connection_, window_);
    // ewmh_ holds memory of its own that xcb_disconnect does not free.
    xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
}

bool X11FocusAnchor::connect() {
    if (connection_) return xcb_connection_has_error(connection_) == 0;
    connection_ = xcb_connect(displayName_.c_str(), &screenNumber_);
    // xcb_connect returns an object even on failure, so the error state has to be asked instead of
    // testing for null.
    if (xcb_connection_has_error(connection_) != 0) return false;
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Screens can only be walked in order: screen 1 is one step from the first root.
    for (int index = 0; index < screenNumber_ && iterator.rem > 0; ++index) xcb_screen_next(&iterator);
    if (iterator.rem == 0) return false;
    screen_ = iterator.data;
    return xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr) != 0;
}

bool X11FocusAnchor::show() {
    if (!connect()) return false;
    if (window_ == XCB_WINDOW_NONE) {
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        constexpr std::string_view name = "Torvane";
        // WM_CLASS is two strings, each ended by a zero byte, so the length is given outright: 20
        // + 1 + 7 + 1 = 29.
        constexpr std::string_view windowClass{"torvane-focus-anchor\0Torvane\0", 29};
        xcb_icccm_set_wm_name(connection_, window_, XCB_ATOM_STRING, 8, name.size(), name.data());
        xcb_icccm_set_wm_class(connection_, window_, windowClass.size(), windowClass.data());
        xcb_ewmh_set_wm_pid(&ewmh_, window_, static_cast<std::uint32_t>(::getpid()));
        // Written before the window is mapped; once it is, state changes have to be requested from
        // the window manager.
        std::array<xcb_atom_t, 2> states{ewmh_._NET_WM_STATE_SKIP_TASKBAR, ewmh_._NET_WM_STATE_SKIP_PAGER};
        xcb_ewmh_set_wm_state(&ewmh_, window_, states.size(), states.data());
        xcb_icccm_wm_hints_t hints{};
        xcb_icccm_wm_hints_set_input(&hints, 1);
        xcb_icccm_wm_hints_set_normal(&hints);
        xcb_icccm_set_wm_hints(connection_, window_, &hints);
    }
    xcb_map_window(connection_, window_);
    // As a pager asks: the window manager honours it whichever window is active now.
    xcb_ewmh_request_change_active_window(&ewmh_, screenNumber_, window_, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    return xcb_flush(connection_) > 0;
}

void X11FocusAnchor::hide() {
    if (!connection_ || window_ == XCB_WINDOW_NONE) return;
    xcb_unmap_window(connection_, window_);
    xcb_flush(connection_);
}

}  // namespace torvane::os
