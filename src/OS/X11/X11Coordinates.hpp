#pragma once

#include "Foundation/Geometry.hpp"

namespace torvane::os {

// The one place where X11's coordinates meet the system's. X11 measures from the top left of the
// root window, y downwards. The system has two spaces, both anchored at the primary display: the
// window server's and accessibility's (origin at the primary display's top left, y downwards) and
// the screen space (origin at its bottom left, y upwards). The primary display need not sit at the
// root's origin, so even the top-left space is the root's shifted.
class X11Coordinates {
public:
    X11Coordinates() = default;
    // The primary display's rectangle in root coordinates (empty when there is no display).
    explicit X11Coordinates(const Rect& primaryInRoot) : primary_(primaryInRoot) {}

    const Rect& primaryInRoot() const { return primary_; }

    Point rootToWindowServer(Point root) const { return {root.x - primary_.origin.x, root.y - primary_.origin.y}; }
    Point windowServerToRoot(Point point) const { return {point.x + primary_.origin.x, point.y + primary_.origin.y}; }
    Rect rootToWindowServer(const Rect& root) const { return {rootToWindowServer(root.origin), root.size}; }

    Point rootToScreen(Point root) const { return {root.x - primary_.origin.x, primary_.maxY() - root.y}; }
    Point screenToRoot(Point screen) const { return {screen.x + primary_.origin.x, primary_.maxY() - screen.y}; }
    // A rectangle's top-left corner in root coordinates becomes its bottom-left corner in screen space.
    Rect rootToScreen(const Rect& root) const {
        return {root.origin.x - primary_.origin.x, primary_.maxY() - root.maxY(), root.size.width, root.size.height};
    }

    bool operator==(const X11Coordinates&) const = default;

private:
    Rect primary_;
};

}  // namespace torvane::os
