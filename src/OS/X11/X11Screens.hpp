#pragma once

#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <vector>

#include "Foundation/Signal.hpp"
#include "OS/Screens.hpp"

namespace torvane::os {

class X11Desktop;

// The RandR monitors as screens: the primary monitor first, then the others in the server's order;
// the visible frame is the monitor less the panels along its edges, from the current desktop's work
// area per monitor where the window manager names one ("_GTK_WORKAREAS_D<desktop>"), else from its
// one work area ("_NET_WORKAREA", see `monitorVisibleFrames`). A display's id is its first output, its UUID a name-based one from the output's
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
    // Read once and kept until RandR reports a change (`forgetMonitors`); valid until the next
    // call. Asked for a display's UUID on every press, so callers read it in place, not a copy.
    const std::vector<Monitor>& monitors();
    void forgetMonitors() { monitors_.reset(); }
    // The work areas of every desktop ("_NET_WORKAREA") and those per monitor, kept until a
    // property changes.
    void forgetWorkAreas() {
        workAreas_.reset();
        monitorWorkAreas_.clear();
    }
    // Whether a change of this root window property changes the work areas.
    bool isWorkAreaProperty(xcb_atom_t property) const;

private:
    std::vector<Monitor> readMonitors();
    std::optional<Rect> workAreaOfCurrentDesktop();
    // The current desktop's work areas per monitor; none when the window manager names none.
    const std::vector<Rect>& monitorWorkAreasOfCurrentDesktop();

    X11Desktop& desktop_;
    std::optional<std::vector<Monitor>> monitors_;
    // What a failed connection answered last: read afresh every time, never kept as `monitors_`.
    std::vector<Monitor> unkeptMonitors_;
    std::optional<std::vector<Rect>> workAreas_;
    // By desktop, as read since the last change.
    std::map<std::uint32_t, std::vector<Rect>> monitorWorkAreas_;
    // "_GTK_WORKAREAS_D<desktop>" by desktop, interned when first read.
    std::map<std::uint32_t, xcb_atom_t> monitorWorkAreaAtoms_;
    Signal<> changed_;
};

}  // namespace torvane::os
