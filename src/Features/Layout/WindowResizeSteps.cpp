/*
 * Grows or shrinks a frame in steps of a grid laid over the available frame. resizedFrame finds
 * which edges the window touches, chooses the axes to change and runs steppedResizeSpan on each.
 * That function snaps the span to the closest cells with nearestGridSpan, then moves its free ends
 * cell by cell until the steps run out or the next span would be unusable. Pinned ends stay on the
 * edge of the range when only one is pinned; with both or neither, the two ends move together.
 */
#include "Features/Layout/WindowResizeSteps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"

namespace torvane {

namespace {

// The grid of one axis as it lies on screen.
struct Grid {
    int cells;
    double min;
    double max;
    double gap;

    // Inner boundaries give up half the gap on each side, outer ones nothing. With 4 cells over 0
    // to 1200 and a gap of 10, boundary 1 lies at 300, so a span ends there at 295 and the next
    // starts at 305.
    double start(int boundary) const {
        if (boundary == 0) return min;
        return min + (max - min) * boundary / cells + std::max(gap, 0.0) / 2;
    }
    double end(int boundary) const {
        if (boundary == cells) return max;
        return min + (max - min) * boundary / cells - std::max(gap, 0.0) / 2;
    }
    // The cell tests run first and fail for a grid without cells, so the division by `cells` is
    // not reached then. A span must also keep at least one point after the gaps.
    bool isUsable(GridSpan span) const {
        return 0 <= span.start && span.end <= cells && span.start < span.end && end(span.end) - start(span.start) >= 1;
    }
};

// Within 12 points of the available frame's edge, and (with a gap) nearer to it than to the
// screen's own edge, so a window resting against the screen edge is told from one at the gap.
constexpr double edgeContactDistance = 12;

}  // namespace

std::optional<GridSpan> nearestGridSpan(bool pinStart, bool pinEnd, int cellCount, double start, double end,
                                        double min, double max, double gap) {
    const Grid grid{cellCount, min, max, gap};
    std::optional<GridSpan> best;
    double bestCost = std::numeric_limits<double>::infinity();
    // A pinned end leaves a single choice for its boundary; a free one tries each.
    const int lastStart = pinStart ? 0 : cellCount - 1;
    const int firstEnd = pinEnd ? cellCount : 1;
    for (int s = 0; s <= lastStart; ++s) {
        for (int e = firstEnd; e <= cellCount; ++e) {
            const GridSpan span{s, e};
            if (!grid.isUsable(span)) continue;
            const double cost = std::pow(grid.start(s) - start, 2) + std::pow(grid.end(e) - end, 2);
            // Strictly less, so a tie keeps the span found first. For 0 to 450, pinned at the
            // start, on 4 cells over 0 to 1200 without a gap, ends at 300 and 600 are equally far
            // and 300 wins.
            if (!best || cost < bestCost) {
                best = span;
                bestCost = cost;
            }
        }
    }
    return best;
}

std::pair<double, double> steppedResizeSpan(bool pinStart, bool pinEnd, int steps, int cellCount, double start,
                                            double end, double min, double max, double gap) {
    auto span = nearestGridSpan(pinStart, pinEnd, cellCount, start, end, min, max, gap);
    // With no usable span the input comes back unchanged, not snapped.
    if (!span) return {start, end};
    const Grid grid{cellCount, min, max, gap};
    const int d = steps > 0 ? 1 : -1;
    // Each step changes the span by at least one cell, so more steps than cells could achieve
    // nothing.
    const int count = std::min(cellCount, std::abs(steps));
    for (int step = 0; step < count; ++step) {
        GridSpan candidate;
        if (pinStart && !pinEnd) {
            candidate = {span->start, span->end + d};
        } else if (pinEnd && !pinStart) {
            candidate = {span->start - d, span->end};
        } else {
            // Growing adds a cell at both ends and shrinking takes one from each, so 0 to 4
            // becomes 1 to 3.
            candidate = {span->start - d, span->end + d};
            if (!grid.isUsable(candidate)) {
                if (d < 0) break;
                // A span against one end of the range grows away from it.
                if (span->start == 0 && span->end < cellCount) {
                    candidate = {0, span->end + 1};
                } else if (span->end == cellCount && span->start > 0) {
                    candidate = {span->start - 1, cellCount};
                } else {
                    break;
                }
            }
        }
        // The last usable span is kept, so a step too far leaves the result at the limit.
        if (!grid.isUsable(candidate)) break;
        span = candidate;
    }
    return {grid.start(span->start), grid.end(span->end)};
}

Rect WindowLayoutContext::resizedFrame(const Rect& reference, WindowResizeGridDensity density,
                                       WindowResizeEdgeBehavior edgeBehavior, int steps) const {
    const Rect bounds = roundedToWholePoints(availableFrame());
    const Rect fitted = fittedInside(reference, bounds);
    // Without steps the frame is only fitted, not snapped to the grid.
    if (steps == 0 || !(bounds.width() > 0 && bounds.height() > 0)) return fitted;
    const double g = points(gap);
    const int n = cellCount(density);

    // With the available edge at 10 and the screen edge at 0, a window edge at 8 touches (2 away
    // against 8), while one at 3 does not (7 against 3).
    const auto touches = [&](double edge, double boundsEdge, double screenEdge) {
        const double distance = std::abs(edge - boundsEdge);
        return distance <= edgeContactDistance && (gap == WindowLayoutGap::none || distance < std::abs(edge - screenEdge));
    };
    // Contact is judged on the reference as it stands, because fitting may already have moved its
    // edges.
    const bool left = touches(reference.minX(), bounds.minX(), screenFrame.minX());
    const bool right = touches(reference.maxX(), bounds.maxX(), screenFrame.maxX());
    const bool bottom = touches(reference.minY(), bounds.minY(), screenFrame.minY());
    const bool top = touches(reference.maxY(), bounds.maxY(), screenFrame.maxY());

    bool changesWidth = true;
    bool changesHeight = true;
    if (edgeBehavior == WindowResizeEdgeBehavior::adaptive) {
        // Rows: neither, one or both of left and right touch; columns: the same for bottom and top.
        constexpr std::array<std::array<std::pair<bool, bool>, 3>, 3> dimensions{{
            {{{true, true}, {false, true}, {true, false}}},
            {{{true, false}, {true, true}, {true, false}}},
            {{{false, true}, {false, true}, {true, true}}},
        }};
        // A left half touches left, bottom and top, which picks row 1, column 2: only the width
        // changes. A corner window, at row 1, column 1, changes both.
        const auto [width, height] = dimensions[int(left) + int(right)][int(bottom) + int(top)];
        changesWidth = width;
        changesHeight = height;
    }
    const bool pins = edgeBehavior != WindowResizeEdgeBehavior::ignoreEdges;

    double minX = fitted.minX();
    double maxX = fitted.maxX();
    double minY = fitted.minY();
    double maxY = fitted.maxY();
    const auto step = [&](bool pinStart, bool pinEnd, double& start, double& stop, double boundsMin, double boundsMax) {
        // A span with no pinned end takes only its length from the grid and keeps its centre. On 4
        // cells over 0 to 1200 without a gap, 350 to 650 snaps to 300 to 600, grows to 0 to 900
        // and is laid around 500 as 50 to 950.
        const double centre = (start + stop) / 2;
        std::tie(start, stop) = steppedResizeSpan(pinStart, pinEnd, steps, n, start, stop, boundsMin, boundsMax, g);
        if (!pinStart && !pinEnd) {
            const double length = stop - start;
            start = centre - length / 2;
            stop = centre + length / 2;
        }
    };
    if (changesWidth) step(pins && left, pins && right, minX, maxX, bounds.minX(), bounds.maxX());
    if (changesHeight) step(pins && bottom, pins && top, minY, maxY, bounds.minY(), bounds.maxY());
    // Keeping the centre can push a span past the bounds, as a length of 900 around 300 would
    // start at -150, so the frame is fitted once more.
    return fittedInside(Rect(minX, minY, maxX - minX, maxY - minY), bounds);
}

}  // namespace torvane
