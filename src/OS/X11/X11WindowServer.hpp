#pragma once

#include "OS/WindowServer.hpp"
#include "OS/X11/X11WindowProperties.hpp"

namespace torvane::os {

class X11Desktop;

// The window manager's client list as the window list: "_NET_CLIENT_LIST_STACKING" front to back,
// each window with its owner's pid ("_NET_WM_PID", else the server's record of the client), title,
// frame (with decorations), layer (0 for app windows, 3 for utility panels, 20 for docks, the
// desktop level for desktop windows) and opacity; on screen when it is on the current desktop and
// not minimized. Windows are read through the desktop's window cache: only what an event changed
// since the last read is asked of the server, all of it in one round trip.
class X11WindowServer final : public WindowServer {
public:
    explicit X11WindowServer(X11Desktop& desktop) : desktop_(desktop) {}

    WindowInfoList copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) override;
    std::optional<std::vector<PositionedWindowInfo>> copyWindowInfoOfOwner(ProcessID owner, std::uint32_t options) override;
    std::optional<std::uint64_t> windowChangeCount(ProcessID owner) override;
    std::optional<WindowID> windowNumberAt(Point screenPoint) override;

private:
    WindowInfo entryFor(const X11WindowProperties& window, bool onScreen);

    X11Desktop& desktop_;
};

}  // namespace torvane::os
