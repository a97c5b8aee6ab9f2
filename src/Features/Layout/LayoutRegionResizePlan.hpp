#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "Features/Layout/LayoutPlacementNode.hpp"
#include "Features/Layout/LayoutPlacementSelection.hpp"

namespace torvane {

// A change of region sizes planned on the tree alone: the changed tree, the axis along which sizes
// changed, and the regions on the other side of the moved boundaries, whose windows the caller
// moves as well.
struct LayoutRegionResizePlan {
    LayoutPlacementSnapshot snapshot;
    LayoutPlacementAxis axis = LayoutPlacementAxis::horizontal;
    LayoutRegionIDSet adjustedSiblingRegionIDs;

    bool operator==(const LayoutRegionResizePlan&) const = default;

    // One grid cell more (`grow`) or less for the child of the split holding `regionIDs`.
    static std::optional<LayoutRegionResizePlan> step(const LayoutPlacementNode& root, LayoutRegionID selectedRegionID,
                                                      LayoutRegionID nextRegionID, const LayoutRegionIDSet& regionIDs,
                                                      int cellCount, bool grow);
    // The children of the split holding `regionIDs` made equal.
    static std::optional<LayoutRegionResizePlan> make(const LayoutPlacementNode& root, LayoutRegionID selectedRegionID,
                                                      LayoutRegionID nextRegionID, const LayoutRegionIDSet& regionIDs);
};

// A split's weights in whole grid cells adding up to `cellCount`, shares kept as nearly as whole
// cells allow and every child keeping at least one; none for fewer than two children or more
// children than cells.
std::optional<std::vector<std::int64_t>> gridSplitWeights(const std::optional<std::vector<std::int64_t>>& weights,
                                                          std::size_t childCount, int cellCount);

// The neighbour that gives (growing) or takes (shrinking) the cell: the one with more cells, the
// previous one on a tie; a neighbour with one cell cannot give.
std::optional<std::size_t> resizeNeighborIndex(std::size_t childIndex, const std::vector<std::int64_t>& weights,
                                               bool grow);

}  // namespace torvane
