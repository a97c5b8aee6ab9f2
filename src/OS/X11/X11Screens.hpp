#pragma once

#include <optional>
#include <vector>

#include "Foundation/Signal.hpp"
#include "OS/Screens.hpp"

namespace torvane::os {

class X11Desktop;

// The RandR monitors as screens: the primary monitor first, then the others in the server's order;
// the visible frame is the monitor less what "_NET_WORKAREA" of the current desktop leaves out
// (panels, docks). A display's id is its first output, its UUID a name-based one from the output's
// name and its EDID, so it stays the same across runs and plugs. Without RandR the root window is
// the one screen.
class X11Screens final : public Screens {
public:
    explicit X11Screens(X11Desktop& desktop) : desktop_(desktop) {}

    std::vector<Screen> screens() override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    Point pointerLocation() override;
    Subscription observeScreenChanges(std::function<void()> handler) override;

    void deliver() { changed_.emit(); }
    // The monitors in root coordinates, primary first (no RandR: the root).
    struct Monitor {
        DisplayID id = 0;
        std::string name;
        std::string uuid;
        Rect bounds;
        bool isBuiltIn = false;
    };
    // Read once and kept until RandR reports a change (`forgetMonitors`).
    std::vector<Monitor> monitors();
    void forgetMonitors() { monitors_.reset(); }
    // The work areas of every desktop ("_NET_WORKAREA"), kept until the property changes.
    void forgetWorkAreas() { workAreas_.reset(); }

private:
    std::vector<Monitor> readMonitors();
    std::optional<Rect> workAreaOfCurrentDesktop();

    X11Desktop& desktop_;
    std::optional<std::vector<Monitor>> monitors_;
    std::optional<std::vector<Rect>> workAreas_;
    Signal<> changed_;
};

}  // namespace torvane::os
