#pragma once

#include <algorithm>
#include <cmath>

#include "Foundation/Geometry.hpp"

namespace torvane {

// `rect` moved, never resized, so that it lies inside `bounds`: per axis the origin becomes
// max(bounds minimum, min(origin, bounds maximum - length)); an axis longer than the bounds starts
// at the bounds' minimum.
inline Rect keptInside(const Rect& rect, const Rect& bounds) {
    const auto axis = [](double origin, double length, double minimum, double maximum) {
        if (length > maximum - minimum) return minimum;
        return std::max(minimum, std::min(origin, maximum - length));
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

// Origin and size each at the nearest whole point, halves away from zero: window frames are
// written in whole points, so what is written is what is read back.
inline Rect roundedToWholePoints(const Rect& rect) {
    return Rect(std::round(rect.minX()), std::round(rect.minY()), std::round(rect.width()), std::round(rect.height()));
}

}  // namespace torvane
