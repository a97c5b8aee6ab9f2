#pragma once

#include <optional>
#include <string>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// A window to open for an app. Frames are in the screen space of `Screens` (origin at the bottom
// left of the primary screen, y growing upwards).
struct HostedWindowRequest {
    std::string title;
    // Absent: where the desktop puts a new window.
    std::optional<Rect> frame{};
    bool minimized = false;
    bool operator==(const HostedWindowRequest&) const = default;
};

// A window as the desktop shows it now.
struct HostedWindowState {
    Rect frame;
    bool minimized = false;
    // On a shown Space and not minimized.
    bool onScreen = false;
    // The display under the frame's centre, else the first.
    DisplayID display = 0;
    bool operator==(const HostedWindowState&) const = default;
};

// Windows opened and arranged on behalf of an app that has no program of its own: the regression
// harness's fixture apps on a desktop whose apps are records. Main thread.
class HostedWindows {
public:
    virtual ~HostedWindows() = default;

    // Nothing when the app is not running.
    virtual std::optional<WindowID> openWindow(ProcessID app, const HostedWindowRequest& request) = 0;
    virtual void closeWindow(WindowID window) = 0;
    // Makes the app frontmost with `window` focused (its main window when absent); false when the
    // desktop refused.
    virtual bool activate(ProcessID app, std::optional<WindowID> window) = 0;
    // Nothing for a window that is gone.
    virtual std::optional<HostedWindowState> windowState(WindowID window) = 0;
    virtual std::optional<ProcessID> frontmostApp() = 0;
    virtual std::optional<WindowID> focusedWindow(ProcessID app) = 0;
};

}  // namespace torvane::os
