#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"

namespace torvane {

using LayoutRegionID = std::int64_t;
using LayoutRegionIDSet = std::set<LayoutRegionID>;

// How a split lays its children out: side by side along x (first leftmost), or stacked along y
// (first on top).
enum class LayoutPlacementAxis { horizontal, vertical };

constexpr std::string_view rawValue(LayoutPlacementAxis axis) {
    return axis == LayoutPlacementAxis::horizontal ? "horizontal" : "vertical";
}

constexpr LayoutPlacementAxis axisOf(LayoutPlacementDirection direction) {
    return direction == LayoutPlacementDirection::left || direction == LayoutPlacementDirection::right
               ? LayoutPlacementAxis::horizontal
               : LayoutPlacementAxis::vertical;
}

// Right and down go towards later children of a split.
constexpr bool isForward(LayoutPlacementDirection direction) {
    return direction == LayoutPlacementDirection::right || direction == LayoutPlacementDirection::down;
}

// Tolerance for comparing unit-square coordinates.
inline constexpr double layoutUnitTolerance = 0.0001;

// The unit square every tree is laid out in; y grows downwards, y = 0 is the top of the screen.
inline constexpr Rect layoutUnitSquare{0, 0, 1, 1};

// One leaf with its frame.
struct LayoutPlacementTreeRegion {
    LayoutRegionID id = 0;
    Rect region;

    bool operator==(const LayoutPlacementTreeRegion&) const = default;
};

// Where `LayoutPlacementNode::splitContaining` found a set of regions: the child indices from the
// root down to the holding split, that split's axis and the index of its child that holds them.
struct LayoutPlacementSplitLocation {
    std::vector<std::size_t> path;
    LayoutPlacementAxis axis = LayoutPlacementAxis::horizontal;
    std::size_t childIndex = 0;

    bool operator==(const LayoutPlacementSplitLocation&) const = default;
};

// The tree of regions a screen is divided into: a region, or a split of children with optional
// integer weights. A value: copies are independent.
class LayoutPlacementNode {
public:
    using Weights = std::vector<std::int64_t>;

    static LayoutPlacementNode region(LayoutRegionID id);
    static LayoutPlacementNode split(LayoutPlacementAxis axis, std::vector<LayoutPlacementNode> children,
                                     std::optional<Weights> weights = std::nullopt);

    bool isRegion() const { return isRegion_; }
    // A region's id (0 for a split).
    LayoutRegionID id() const { return id_; }
    LayoutPlacementAxis axis() const { return axis_; }
    const std::vector<LayoutPlacementNode>& children() const { return children_; }
    const std::optional<Weights>& weights() const { return weights_; }

    // Regions by id; splits by axis, children and weights, where absent weights differ from
    // explicit equal ones although both lay out alike.
    bool operator==(const LayoutPlacementNode& other) const;

    // --- Reading ---

    // Every region id, depth first, children in order.
    std::vector<LayoutRegionID> regionIDs() const;
    bool containsRegion(LayoutRegionID id) const;
    // One entry per leaf in tree order, laid out in `frame` (the unit square for a root).
    std::vector<LayoutPlacementTreeRegion> treeRegions(const Rect& frame) const;
    void appendTreeRegions(const Rect& frame, std::vector<LayoutPlacementTreeRegion>& regions) const;
    std::optional<LayoutRegionID> firstRegion(const LayoutRegionIDSet& excluding) const;
    std::optional<LayoutRegionID> lastRegion(const LayoutRegionIDSet& excluding) const;
    // The index of the child that holds the region, for a split.
    std::optional<std::size_t> childIndexContaining(LayoutRegionID id) const;

    // --- Arrow-key edits (LayoutPlacementNodeEditing.cpp) ---

    // Moves `selected` to a region beside it; the innermost split gets the first chance.
    bool moveSelection(LayoutRegionID& selected, LayoutPlacementDirection direction, const LayoutRegionIDSet& excluding,
                       const Rect& frame) const;
    // The region of this subtree (laid out in `frame`) that a step from `selectedFrame` reaches.
    std::optional<LayoutRegionID> neighborRegion(const Rect& selectedFrame, LayoutPlacementDirection direction,
                                                 const LayoutRegionIDSet& excluding, const Rect& frame) const;
    // Growing a split along its axis resizes all its regions, so an occupied one forbids it.
    bool canSplitRegion(LayoutRegionID selected, LayoutPlacementAxis axis, const LayoutRegionIDSet& excluding) const;
    // Adds a region at the edge of a split along the direction's axis when the selection is its
    // edge child; the split's children become equal.
    bool extendAlignedSplit(LayoutRegionID& selected, LayoutPlacementDirection direction, LayoutRegionID& nextRegionID);
    // The selected leaf becomes a split of two; the selected id names the half on the pressed side.
    bool splitRegion(LayoutRegionID selected, LayoutPlacementDirection direction, LayoutRegionID& nextRegionID);

    // --- Weight edits (LayoutRegionResizePlan.cpp) ---

    std::optional<LayoutPlacementSplitLocation> splitContaining(const LayoutRegionIDSet& ids) const;
    // The tree with one grid cell moved between the held child and a neighbour, and the
    // neighbour's regions; none when the step is impossible.
    std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> resizingRegion(const std::vector<std::size_t>& path,
                                                                                   std::size_t childIndex, int cellCount,
                                                                                   bool grow) const;
    // The tree with the holding split's children made equal, and the other children's regions.
    std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> equalizingSplit(const std::vector<std::size_t>& path,
                                                                                    std::size_t childIndex) const;

private:
    LayoutPlacementNode() = default;
    template <typename Edit>
    std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> editingSplit(const std::vector<std::size_t>& path,
                                                                                  std::size_t depth, const Edit& edit) const;

    bool isRegion_ = true;
    LayoutRegionID id_ = 0;
    LayoutPlacementAxis axis_ = LayoutPlacementAxis::horizontal;
    std::vector<LayoutPlacementNode> children_;
    std::optional<Weights> weights_;
};

// The weights to lay children out by: the given ones when there is one per child and each is at
// least 1, else equal weights.
LayoutPlacementNode::Weights normalizedSplitWeights(const std::optional<LayoutPlacementNode::Weights>& weights,
                                                    std::size_t childCount);

// The frames of a split's children, in child order; the last child takes what remains, so the
// children always fill the split exactly.
std::vector<Rect> splitChildFrames(const std::vector<LayoutPlacementNode>& children,
                                   const std::optional<LayoutPlacementNode::Weights>& weights, LayoutPlacementAxis axis,
                                   const Rect& frame);

// "h(1, v(2, 3))", with weights as "h(1, 0){7, 9}": for test failures and diagnostics.
std::ostream& operator<<(std::ostream& stream, const LayoutPlacementNode& node);

}  // namespace torvane
