/*
 * Works out where a window of a given size goes when it cannot simply fill the requested frame.
 * Both placement functions treat x and y separately through a one-axis helper, put the two origins
 * together and round to whole points. anchoredFrame always gives a frame, whereas
 * edgeAlignedFallbackFrame gives none when the window would not fit.
 */
#include "Features/Layout/WindowPlacementGeometry.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

namespace {

// Where a span of `length` starts along one axis; see `anchoredFrame`.
double anchoredOrigin(double targetMin, double targetMax, double referenceMin, double referenceMax, double length) {
    // The lower edge is tested first and wins when both edges are shared.
    if (std::abs(targetMin - referenceMin) <= 1) return targetMin;
    if (std::abs(targetMax - referenceMax) <= 1) return targetMax - length;
    // Centred on the reference, not on the target: a reference of 100 to 500 and a length of 200
    // give 200 to 400.
    return (referenceMin + referenceMax - length) * 0.5;
}

// Where a span of `length` goes inside the requested span; see `edgeAlignedFallbackFrame`.
double alignedOrigin(double requestedMin, double requestedMax, double boundsMin, double boundsMax, double length) {
    const bool nearMin = std::abs(requestedMin - boundsMin) <= windowPlacementTolerance;
    const bool nearMax = std::abs(requestedMax - boundsMax) <= windowPlacementTolerance;
    if (nearMin && !nearMax) return requestedMin;
    // With bounds of 0 to 1000, a request of 500 to 1000 and a length of 400, the span becomes 600
    // to 1000.
    if (nearMax && !nearMin) return requestedMax - length;
    return requestedMin + (requestedMax - requestedMin - length) * 0.5;
}

bool containsInclusive(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && inner.maxX() <= outer.maxX() && outer.minY() <= inner.minY() &&
           inner.maxY() <= outer.maxY();
}

}  // namespace

Rect anchoredFrame(const Rect& target, const Rect& reference, Size size, const Rect& available) {
    const double x = anchoredOrigin(target.minX(), target.maxX(), reference.minX(), reference.maxX(), size.width);
    const double y = anchoredOrigin(target.minY(), target.maxY(), reference.minY(), reference.maxY(), size.height);
    return keptInside(roundedToWholePoints(Rect(x, y, size.width, size.height)), available);
}

std::optional<Rect> edgeAlignedFallbackFrame(const Rect& observed, const Rect& requested, const Rect& bounds) {
    // All three are rounded first, so the exact comparisons below work on whole numbers and a
    // fraction of a point cannot fail them.
    const Rect o = roundedToWholePoints(observed);
    const Rect q = roundedToWholePoints(requested);
    const Rect b = roundedToWholePoints(bounds);
    // The fallback never takes more room than was asked for.
    if (o.width() > q.width() || o.height() > q.height()) return std::nullopt;
    const double x = alignedOrigin(q.minX(), q.maxX(), b.minX(), b.maxX(), o.width());
    const double y = alignedOrigin(q.minY(), q.maxY(), b.minY(), b.maxY(), o.height());
    const Rect candidate = roundedToWholePoints(Rect(x, y, o.width(), o.height()));
    // Near an edge does not mean inside it: a request starting 10 points outside the bounds still
    // counts as on that edge, and the candidate is turned down here.
    if (!containsInclusive(q, candidate) || !containsInclusive(b, candidate)) return std::nullopt;
    return candidate;
}

std::string placementLogDescription(const Rect& frame) {
    const Rect r = roundedToWholePoints(frame);
    // Plain integers, never "-0" or an exponent.
    const auto whole = [](double value) { return fmt::format("{:.0f}", value == 0 ? 0.0 : value); };
    return fmt::format("({},{},{},{})", whole(r.minX()), whole(r.minY()), whole(r.width()), whole(r.height()));
}

}  // namespace torvane
