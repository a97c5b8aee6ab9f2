#pragma once

#include <algorithm>
#include <cmath>

namespace torvane {

// Plain geometry in points. Which coordinate space a value is in (bottom-left y-up screen space,
// or the window server's top-left space) is a property of where it comes from; conversions live
// at the boundaries that need them.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
               minY() < other.maxY() && other.minY() < maxY();
    }
    Rect intersection(const Rect& other) const {
        if (!intersects(other)) return Rect{};
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        return Rect(x0, y0, std::min(maxX(), other.maxX()) - x0, std::min(maxY(), other.maxY()) - y0);
    }

    bool operator==(const Rect&) const = default;

    // Each of minimum x, minimum y, width and height differs by at most `tolerance`; a NaN
    // anywhere makes the comparison false.
    bool isApproximatelyEqual(const Rect& other, double tolerance) const {
        return std::abs(minX() - other.minX()) <= tolerance && std::abs(minY() - other.minY()) <= tolerance &&
               std::abs(width() - other.width()) <= tolerance && std::abs(height() - other.height()) <= tolerance;
    }
};

}  // namespace torvane
