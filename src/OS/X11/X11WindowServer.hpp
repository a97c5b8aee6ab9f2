#pragma once

#include "OS/WindowServer.hpp"

namespace torvane::os {

class X11Desktop;

// The window manager's client list as the window list: "_NET_CLIENT_LIST_STACKING" front to back,
// each window with its owner's pid ("_NET_WM_PID", else the server's record of the client), title,
// frame (with decorations), layer (0 for app windows, 3 for utility panels, 20 for docks, the
// desktop level for desktop windows) and opacity; on screen when it is on the current desktop and
// not minimized. Read afresh on every call, every window in one round trip to the server.
class X11WindowServer final : public WindowServer {
public:
    explicit X11WindowServer(X11Desktop& desktop) : desktop_(desktop) {}

    std::shared_ptr<const nlohmann::json> copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) override;
    std::optional<WindowID> windowNumberAt(Point screenPoint) override;

private:
    X11Desktop& desktop_;
};

}  // namespace torvane::os
