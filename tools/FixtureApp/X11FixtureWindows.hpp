#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Regression/FixtureAppSession.hpp"
#include "Foundation/Geometry.hpp"
#include "OS/X11/Decoding/X11MonitorDecoding.hpp"

namespace torvane::fixture {

// A fixture app's windows on a real X server, through plain xcb. Frames are the outer frames the
// window manager drew (its frame extents added to the client area), read back from the server
// and turned into the fixtures' bottom-left coordinates, anchored at the primary monitor as the
// program's are. Its screens are the server's RandR monitors (primary first, as the program lists
// its displays; the root window when there are none), read afresh for every snapshot, each with
// what the work area leaves of it; a window is on the screen that holds its centre, else the one
// it overlaps most. An app prepared active puts the pointer on the display of the window it
// activated, unless the pointer is inside that display already: commands that act on the display
// under the pointer (Tidy Up) then act on the case's. Main thread only.
class X11FixtureWindows final : public FixtureAppWindows {
public:
    // Nothing when the display cannot be opened.
    static std::unique_ptr<X11FixtureWindows> open(FixtureIPCAppIdentity identity);
    ~X11FixtureWindows() override;

    void prepare(const FixtureIPCPreparation& preparation) override;
    FixtureAppState state() override;
    std::int64_t processIdentifier() const override;

    int fileDescriptor() const;
    // Handles the events that arrived; true when the focus may have changed.
    bool dispatchEvents();
    bool hasConnectionError() const;

private:
    struct Window {
        std::string id;
        std::string title;
        xcb_window_t number = XCB_WINDOW_NONE;
        bool mapped = false;
    };

    X11FixtureWindows(FixtureIPCAppIdentity identity, xcb_connection_t* connection, xcb_screen_t* screen);

    xcb_atom_t atom(const char* name);
    void closeAll();
    xcb_window_t createWindow(const FixtureIPCWindowPreparation& window);
    // Waits, dispatching everything else, until `done` holds or `timeout` passes.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void handle(xcb_generic_event_t* event);
    std::optional<std::array<std::uint32_t, 4>> frameExtents(xcb_window_t window);
    bool isIconic(xcb_window_t window);
    xcb_window_t activeWindow();
    void activate(xcb_window_t window);
    void bringPointerTo(xcb_window_t window);
    void moveFrame(xcb_window_t window, const FixtureIPCRect& frame);
    // The monitors in root coordinates, primary first; the root when RandR names none.
    std::vector<os::X11MonitorInfo> monitors();
    std::optional<Rect> workAreaInRoot();

    FixtureIPCAppIdentity identity_;
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_ewmh_connection_t ewmh_{};
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t wmChangeState_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
    bool hasRandr_ = false;
    std::vector<Window> windows_;
    std::optional<std::string> lastKeyWindowID_;
    bool focusChanged_ = false;
};

}  // namespace torvane::fixture
