#pragma once

#include <algorithm>
#include <cmath>

#include "Foundation/Geometry.hpp"

namespace torvane {

// How far a window's frame may be from the frame asked for and still count as placed there:
// window managers and apps round frames to their own steps (size increments, borders).
inline constexpr double placedFrameTolerance = 12;

// `value` limited to [lower, upper] with the lower bound applied last, so an empty range (lower
// above upper) gives the lower bound instead of the undefined result `std::clamp` has there.
inline double clampedLowerBoundLast(double value, double lower, double upper) {
    return std::max(lower, std::min(value, upper));
}

// `rect` moved, never resized, so that it lies inside `bounds`. An axis longer than the bounds
// starts at the bounds' minimum; so does one whose room is empty only through rounding, which is
// why the lower bound is applied last.
inline Rect keptInside(const Rect& rect, const Rect& bounds) {
    const auto axis = [](double origin, double length, double minimum, double maximum) {
        if (length > maximum - minimum) return minimum;
        return clampedLowerBoundLast(origin, minimum, maximum - length);
    };
    return Rect(axis(rect.minX(), rect.width(), bounds.minX(), bounds.maxX()),
                axis(rect.minY(), rect.height(), bounds.minY(), bounds.maxY()), rect.width(), rect.height());
}

// How close to an edge counts as reaching it when a frame is said to cover an area.
inline constexpr double nearlyCoversTolerance = 12;

// Whether `rect` reaches to within 12 points of every edge of `area` (or beyond it).
inline bool nearlyCovers(const Rect& rect, const Rect& area) {
    return rect.minX() <= area.minX() + nearlyCoversTolerance && rect.minY() <= area.minY() + nearlyCoversTolerance &&
           rect.maxX() >= area.maxX() - nearlyCoversTolerance && rect.maxY() >= area.maxY() - nearlyCoversTolerance;
}

// Within one point in origin and size: a frame or size that counts as unchanged.
inline bool isWithinOnePoint(const Rect& rect, const Rect& other) { return rect.isApproximatelyEqual(other, 1); }

// Origin and size each at the nearest whole point, halves away from zero: window frames are
// written in whole points, so what is written is what is read back.
inline Rect roundedToWholePoints(const Rect& rect) {
    return Rect(std::round(rect.minX()), std::round(rect.minY()), std::round(rect.width()), std::round(rect.height()));
}

// The smallest rectangle holding both.
inline Rect united(const Rect& a, const Rect& b) {
    const double x = std::min(a.minX(), b.minX());
    const double y = std::min(a.minY(), b.minY());
    return Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

// width × height of a rectangle, nothing for an inverted one.
inline double area(const Rect& rect) { return std::max(rect.size.width, 0.0) * std::max(rect.size.height, 0.0); }

// `size` scaled down (never up, aspect kept) to fit `bounds`; unchanged when either has no area.
inline Size scaledDownToFit(Size size, const Rect& bounds) {
    if (size.width > 0 && size.height > 0 && bounds.width() > 0 && bounds.height() > 0) {
        const double scale = std::min({1.0, bounds.width() / size.width, bounds.height() / size.height});
        size.width *= scale;
        size.height *= scale;
    }
    return size;
}

// `frame` scaled down to fit `bounds`, left at its origin, moved inside the bounds and rounded: how
// a remembered or oversized frame is made to fit a screen.
inline Rect fittedInside(const Rect& frame, const Rect& bounds) {
    const Size size = scaledDownToFit({frame.width(), frame.height()}, bounds);
    return roundedToWholePoints(keptInside(Rect(frame.minX(), frame.minY(), size.width, size.height), bounds));
}

}  // namespace torvane
