/*
 * Places the leaves of a layout tree, given as rectangles in the unit square, on a screen with
 * gaps between them. The unit edges are merged into one grid per axis, the grid is given lengths
 * in points, and each rectangle is then read back from the segments between its own two edges.
 * Lists of unit frames and screen frames are matched by index, so their order has to survive until
 * the region ids are attached. Rounding to whole points comes last, after the grid has been worked
 * out in exact values. Nothing is kept between calls.
 */
#include "Features/Layout/LayoutRegionFrames.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"

namespace torvane {

namespace {

// One axis of the grid: its edges in unit coordinates and each segment's extent on screen.
struct GridAxis {
    // Holds one entry more than `starts` and `ends`: segment i lies between edges[i] and edges[i +
    // 1].
    std::vector<double> edges;
    std::vector<double> starts;
    std::vector<double> ends;

    // Clamps and compares exactly as distinctUnitEdges does, so a value dropped there as a near
    // duplicate still finds the edge kept in its place.
    std::optional<std::size_t> edgeIndex(double value) const {
        const double clamped = clampedLowerBoundLast(value, 0, 1);
        for (std::size_t index = 0; index < edges.size(); ++index) {
            if (std::abs(edges[index] - clamped) <= layoutUnitTolerance) return index;
        }
        return std::nullopt;
    }
};

// Segments run from `first` onwards (x) or, with `downwards`, from `first` down (y: unit y = 0 is
// the top of the screen, the largest y).
std::optional<GridAxis> gridAxis(std::vector<double> values, double first, double length, double gap, bool downwards) {
    GridAxis axis;
    axis.edges = distinctUnitEdges(values);
    const auto lengths = gappedSegmentLengths(unitSegmentFractions(axis.edges), length, gap);
    // Fewer than two distinct edges leave no segment and therefore no lengths, which makes the
    // whole axis absent.
    if (lengths.empty()) return std::nullopt;
    double position = first;
    for (const double segment : lengths) {
        if (downwards) {
            // With `first` 1000, length 1000, gap 10 and two equal rows, each row gets 495 points:
            // the first runs from 505 to 1000, the second from 0 to 495.
            axis.starts.push_back(position - segment);
            axis.ends.push_back(position);
            position -= segment + gap;
        } else {
            axis.starts.push_back(position);
            axis.ends.push_back(position + segment);
            position += segment + gap;
        }
    }
    return axis;
}

// The screen extent of the segments from edge `from` to edge `to`, or none when that is no segment.
std::optional<std::pair<double, double>> span(const GridAxis& axis, double from, double to) {
    const auto first = axis.edgeIndex(from);
    const auto last = axis.edgeIndex(to);
    // Both edges of a very thin frame can merge into one grid line; it then covers no segment and
    // gets no frame.
    if (!first || !last || *last <= *first) return std::nullopt;
    double start = axis.starts[*first];
    double end = axis.ends[*first];
    // Taking the minimum and maximum works for both directions, since starts fall from row to row
    // on a downward axis. Gaps between the covered segments become part of the extent: a frame
    // over both rows of 505 to 1000 and 0 to 495 gets 0 to 1000.
    for (std::size_t segment = *first; segment < *last; ++segment) {
        start = std::min(start, axis.starts[segment]);
        end = std::max(end, axis.ends[segment]);
    }
    return std::pair(start, end);
}

}  // namespace

std::vector<double> distinctUnitEdges(const std::vector<double>& values) {
    std::vector<double> kept;
    for (const double value : values) {
        const double clamped = clampedLowerBoundLast(value, 0, 1);
        // Compared with kept edges only, so the first value of a close group decides where the
        // grid line lies.
        const bool seen = std::ranges::any_of(
            kept, [clamped](double edge) { return std::abs(edge - clamped) <= layoutUnitTolerance; });
        if (!seen) kept.push_back(clamped);
    }
    std::ranges::sort(kept);
    return kept;
}

std::vector<double> unitSegmentFractions(const std::vector<double>& edges) {
    std::vector<double> fractions;
    for (std::size_t index = 1; index < edges.size(); ++index) fractions.push_back(std::max(0.0, edges[index] - edges[index - 1]));
    return fractions;
}

std::vector<double> gappedSegmentLengths(const std::vector<double>& fractions, double length, double gap) {
    const double sum = std::accumulate(fractions.begin(), fractions.end(), 0.0);
    // Also returns for an empty list, before `size() - 1` below could wrap around, and for a sum
    // that is not a number.
    if (!(sum > 0)) return {};
    // Gaps that need more than the whole length leave zero-length segments instead of negative
    // ones.
    const double usable = std::max(length - gap * static_cast<double>(fractions.size() - 1), 0.0);
    std::vector<double> lengths;
    lengths.reserve(fractions.size());
    // Dividing by the sum means the fractions need not add up to 1. For 0.5, 0.25 and 0.25 on 1000
    // points with gap 10, 980 points are usable and the lengths are 490, 245 and 245.
    for (const double fraction : fractions) lengths.push_back(usable * fraction / sum);
    return lengths;
}

std::vector<std::optional<Rect>> gappedRegionFrames(const std::vector<Rect>& unitFrames, const Rect& available,
                                                    double gap) {
    std::vector<std::optional<Rect>> frames(unitFrames.size());
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(unitFrames.size() * 2);
    ys.reserve(unitFrames.size() * 2);
    for (const Rect& unit : unitFrames) {
        xs.insert(xs.end(), {unit.minX(), unit.maxX()});
        ys.insert(ys.end(), {unit.minY(), unit.maxY()});
    }
    const auto columns = gridAxis(std::move(xs), available.minX(), available.width(), gap, false);
    const auto rows = gridAxis(std::move(ys), available.maxY(), available.height(), gap, true);
    if (!columns || !rows) return frames;
    for (std::size_t index = 0; index < unitFrames.size(); ++index) {
        const Rect& unit = unitFrames[index];
        const auto x = span(*columns, unit.minX(), unit.maxX());
        const auto y = span(*rows, unit.minY(), unit.maxY());
        if (x && y) frames[index] = Rect(x->first, y->first, x->second - x->first, y->second - y->first);
    }
    return frames;
}

std::vector<std::optional<Rect>> WindowLayoutContext::regionFrames(const std::vector<Rect>& unitFrames) const {
    return gappedRegionFrames(unitFrames, availableFrame(), points(gap));
}

std::vector<LayoutPlacementRegion> layoutPlacementRegions(const std::vector<LayoutPlacementTreeRegion>& leaves,
                                                          const std::vector<std::optional<Rect>>& frames,
                                                          const LayoutRegionIDSet& selectedRegionIDs) {
    std::vector<LayoutPlacementRegion> regions;
    regions.reserve(leaves.size());
    for (std::size_t index = 0; index < leaves.size() && index < frames.size(); ++index) {
        // Skipped leaves make the result shorter than `leaves`, so from here on regions are
        // matched by id, not by index.
        if (!frames[index]) continue;
        const LayoutRegionID id = leaves[index].id;
        regions.push_back({id, roundedToWholePoints(*frames[index]), selectedRegionIDs.contains(id)});
    }
    return regions;
}

std::optional<Rect> selectedRegionsBounds(const std::vector<LayoutPlacementRegion>& regions) {
    LayoutRegionIDSet selected;
    for (const auto& region : regions) {
        if (region.isSelected) selected.insert(region.id);
    }
    return WindowLayoutContext::frame(selected, regions);
}

std::vector<LayoutPlacementRegion> LayoutPlacementSelection::regions(const WindowLayoutContext& context) const {
    const auto leaves = root.treeRegions(layoutUnitSquare);
    std::vector<Rect> unitFrames;
    unitFrames.reserve(leaves.size());
    for (const auto& leaf : leaves) unitFrames.push_back(leaf.region);
    return layoutPlacementRegions(leaves, context.regionFrames(unitFrames), selectedSet());
}

// The union is taken over frames already rounded, so it agrees with the frames that regions()
// reports.
Rect LayoutPlacementSelection::selectedFrame(const WindowLayoutContext& context) const {
    return selectedRegionsBounds(regions(context)).value_or(context.availableFrame());
}

}  // namespace torvane
