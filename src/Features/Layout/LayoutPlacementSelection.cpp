/*
 * Moves, splits and combines the selection over the leaves of a region tree, measured in the unit
 * square. Plain arrows go through moveOrSplit, which asks the tree to move, extend or split.
 * Combining goes through three free functions: the bounds of the current selection, the rectangle
 * the arrow leads to, and the set of leaves that exactly fills it. The selected region serves as
 * the anchor, which a combination must contain. Edges are compared with a tolerance, since they
 * are floating-point values.
 */
#include "Features/Layout/LayoutPlacementSelection.hpp"

#include <algorithm>
#include <cmath>

#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane {

namespace {

// Strictly above: a value equal to the limit is skipped. Both searches need sorted input and
// answer none when nothing lies beyond the limit, also for an empty list.
std::optional<double> firstAbove(const std::vector<double>& sorted, double limit) {
    const auto found = std::ranges::upper_bound(sorted, limit);
    if (found == sorted.end()) return std::nullopt;
    return *found;
}

std::optional<double> lastBelow(const std::vector<double>& sorted, double limit) {
    // lower_bound finds the first value not below the limit, so the one before it is the largest
    // strictly below.
    const auto found = std::ranges::lower_bound(sorted, limit);
    if (found == sorted.begin()) return std::nullopt;
    return *(found - 1);
}

Rect fromEdges(double minX, double minY, double maxX, double maxY) { return Rect(minX, minY, maxX - minX, maxY - minY); }

}  // namespace

LayoutRegionIDSet LayoutPlacementSelection::selectedSet() const {
    if (combinedSelection) return combinedSelection->regionIDs;
    return {selectedRegionID};
}

void LayoutPlacementSelection::moveOrSplit(Direction direction, const LayoutRegionIDSet& excluding) {
    // The combination is dropped even when no later step succeeds.
    combinedSelection.reset();
    // An excluded region cannot be the starting point, so the first allowed one takes over and the
    // arrow acts from there; with none allowed, nothing more happens.
    if (excluding.contains(selectedRegionID) && !selectFirstRegion(excluding)) return;
    // The order matters, as the first success ends the call: a new split comes only when the
    // selection cannot move, the region may be split along this axis and no aligned split was
    // extended.
    if (root.moveSelection(selectedRegionID, direction, excluding, layoutUnitSquare)) return;
    if (!root.canSplitRegion(selectedRegionID, axisOf(direction), excluding)) return;
    if (root.extendAlignedSplit(selectedRegionID, direction, nextRegionID)) return;
    root.splitRegion(selectedRegionID, direction, nextRegionID);
}

// All checks come before the first write, so an arrow that leads to no valid combination leaves
// the selection as it was.
void LayoutPlacementSelection::combine(Direction direction, const LayoutRegionIDSet& excluding) {
    const LayoutRegionID anchor = combinedSelection ? combinedSelection->anchorRegionID : selectedRegionID;
    if (excluding.contains(anchor)) return;
    const auto leaves = root.treeRegions(layoutUnitSquare);
    const auto anchorLeaf = std::ranges::find(leaves, anchor, &LayoutPlacementTreeRegion::id);
    if (anchorLeaf == leaves.end()) return;
    const auto bounds = combinedSelectionBounds(selectedSet(), leaves);
    if (!bounds) return;
    const auto target = combinedSelectionTarget(direction, leaves, *bounds, anchorLeaf->region);
    if (!target) return;
    auto tiling = regionsTiling(*target, anchor, excluding, leaves);
    if (!tiling) return;
    selectedRegionID = anchor;
    // regionsTiling answers only sets that hold the anchor, so a single id is the anchor itself
    // and the selection becomes a plain one again.
    if (tiling->size() >= 2) {
        combinedSelection = LayoutPlacementCombinedSelection{anchor, std::move(*tiling)};
    } else {
        combinedSelection.reset();
    }
}

void LayoutPlacementSelection::selectSlot(const LayoutRegionIDSet& slot) {
    // A slot without the selected region is ignored, since the anchor must be part of its
    // combination.
    if (!slot.contains(selectedRegionID)) return;
    if (slot.size() >= 2) {
        combinedSelection = LayoutPlacementCombinedSelection{selectedRegionID, slot};
    } else {
        combinedSelection.reset();
    }
}

bool LayoutPlacementSelection::selectFirstRegion(const LayoutRegionIDSet& notIn) {
    const auto first = root.firstRegion(notIn);
    // On failure the selected region and any combination stay untouched.
    if (!first) return false;
    selectedRegionID = *first;
    combinedSelection.reset();
    return true;
}

std::optional<Rect> combinedSelectionBounds(const LayoutRegionIDSet& ids,
                                            const std::vector<LayoutPlacementTreeRegion>& regions) {
    std::optional<Rect> bounds;
    for (const auto& leaf : regions) {
        // Ids without a leaf are passed over; the result is empty only when no id matches.
        if (ids.contains(leaf.id)) bounds = bounds ? united(*bounds, leaf.region) : leaf.region;
    }
    return bounds;
}

std::optional<Rect> combinedSelectionTarget(LayoutPlacementDirection direction,
                                            const std::vector<LayoutPlacementTreeRegion>& regions, const Rect& bounds,
                                            const Rect& anchorFrame) {
    const bool horizontal = axisOf(direction) == LayoutPlacementAxis::horizontal;
    std::vector<double> edges;
    for (const auto& leaf : regions) {
        if (horizontal) {
            edges.insert(edges.end(), {leaf.region.minX(), leaf.region.maxX()});
        } else {
            edges.insert(edges.end(), {leaf.region.minY(), leaf.region.maxY()});
        }
    }
    // firstAbove and lastBelow search by halves and need this order. Neighbours' shared edges
    // appear twice, which does no harm because the searches step past equal values.
    std::ranges::sort(edges);

    const Rect& a = anchorFrame;
    double minX = bounds.minX();
    double minY = bounds.minY();
    double maxX = bounds.maxX();
    double maxY = bounds.maxY();
    // These references let one set of branches serve both axes: writing low or high changes the
    // coordinate the final checks read.
    double& low = horizontal ? minX : minY;
    double& high = horizontal ? maxX : maxY;
    const double anchorLow = horizontal ? a.minX() : a.minY();
    const double anchorHigh = horizontal ? a.maxX() : a.maxY();
    // The anchor stays put: the arrow moves the far edge, growing away from the anchor, or, once
    // the bounds reach past it on the other side, shrinking back towards it.
    if (isForward(direction)) {
        // Take columns with edges 0, 0.25, 0.5 and 1 and the anchor from 0.25 to 0.5. With bounds
        // from 0 to 0.5, a forward arrow shrinks them to start at 0.25; the next one finds low at
        // the anchor and grows high to 1.
        if (low >= anchorLow - layoutUnitTolerance) {
            const auto edge = firstAbove(edges, high + layoutUnitTolerance);
            if (!edge) return std::nullopt;
            high = *edge;
        } else {
            const auto edge = firstAbove(edges, low + layoutUnitTolerance);
            // Shrinking may reach the anchor's near edge but not pass it, or the anchor would be
            // cut.
            if (!edge || *edge > anchorLow + layoutUnitTolerance) return std::nullopt;
            low = *edge;
        }
    } else {
        if (high <= anchorHigh + layoutUnitTolerance) {
            const auto edge = lastBelow(edges, low - layoutUnitTolerance);
            if (!edge) return std::nullopt;
            low = *edge;
        } else {
            // The mirror case: bounds from 0.25 to 1 around that anchor shrink to end at 0.5.
            const auto edge = lastBelow(edges, high - layoutUnitTolerance);
            if (!edge || *edge < anchorHigh - layoutUnitTolerance) return std::nullopt;
            high = *edge;
        }
    }
    if (!(maxX - minX > layoutUnitTolerance && maxY - minY > layoutUnitTolerance)) return std::nullopt;
    // The anchor must lie inside on both axes, not only on the one the arrow moves along.
    if (!(minX - layoutUnitTolerance <= a.minX() && minY - layoutUnitTolerance <= a.minY() && a.maxX() <= maxX + layoutUnitTolerance &&
          a.maxY() <= maxY + layoutUnitTolerance)) {
        return std::nullopt;
    }
    return fromEdges(minX, minY, maxX, maxY);
}

std::optional<LayoutRegionIDSet> regionsTiling(const Rect& rect, LayoutRegionID anchorRegionID,
                                               const LayoutRegionIDSet& excluding,
                                               const std::vector<LayoutPlacementTreeRegion>& regions) {
    LayoutRegionIDSet ids;
    double covered = 0;
    for (const auto& leaf : regions) {
        const Rect& l = leaf.region;
        // The tolerance narrows the test, so a leaf that only touches the rectangle's edge does
        // not count as meeting it.
        const bool meets = l.minX() < rect.maxX() - layoutUnitTolerance && rect.minX() + layoutUnitTolerance < l.maxX() &&
                           l.minY() < rect.maxY() - layoutUnitTolerance && rect.minY() + layoutUnitTolerance < l.maxY();
        if (!meets) continue;
        const bool inside = rect.minX() - layoutUnitTolerance <= l.minX() && rect.minY() - layoutUnitTolerance <= l.minY() &&
                            l.maxX() <= rect.maxX() + layoutUnitTolerance && l.maxY() <= rect.maxY() + layoutUnitTolerance;
        // One leaf that sticks out or is excluded rejects the whole rectangle: for the top half of
        // the square, a right-hand column of full height does.
        if (!inside || excluding.contains(leaf.id)) return std::nullopt;
        ids.insert(leaf.id);
        covered += area(l);
    }
    // Comparing areas catches gaps: two leaves of 0.5 by 0.5 cover 0.5, which matches a rectangle
    // of 1 by 0.5, while one of them alone covers 0.25 and fails.
    if (ids.empty() || !ids.contains(anchorRegionID) || std::abs(covered - area(rect)) > layoutUnitTolerance) return std::nullopt;
    return ids;
}

}  // namespace torvane
