#pragma once

#include <algorithm>

#include "Features/Layout/WindowLayoutGap.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// Where windows are laid out: a display's layout rectangle and the gap kept around and between
// windows on it.
struct WindowLayoutContext {
    Rect screenFrame;
    WindowLayoutGap gap = WindowLayoutGap::none;

    bool operator==(const WindowLayoutContext&) const = default;

    // The screen frame inset by the gap on every side; a gap wider than half the display collapses
    // the area to its centre line instead of turning it inside out.
    Rect usableArea() const {
        const double inset = points(gap);
        const double dx = std::min(screenFrame.width() / 2, inset);
        const double dy = std::min(screenFrame.height() / 2, inset);
        return Rect(screenFrame.minX() + dx, screenFrame.minY() + dy, screenFrame.width() - 2 * dx,
                    screenFrame.height() - 2 * dy);
    }
};

}  // namespace torvane
