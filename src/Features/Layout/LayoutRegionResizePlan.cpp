/*
 * Plans size changes by rewriting the weights of a single split in a copy of the layout tree. The
 * ids to resize first lead to the innermost split that has one child holding them all; an edit
 * then runs on that split, and the nodes above it are rebuilt around the result. A step moves one
 * grid cell between that child and a neighbour, while equalizing drops the weights altogether. A
 * failure at any stage yields no plan, and the tree passed in stays as it was.
 */
#include "Features/Layout/LayoutRegionResizePlan.hpp"

#include <cmath>
#include <numeric>

namespace torvane {

// Searches depth first and prefers the deeper answer; this split is the answer when the holding
// child is a region or spreads the ids over several of its own children. For a root with children
// 1 and a split of 2 and 3, {3} gives path {1} and child 1, {2, 3} gives an empty path and child
// 1, and {1, 2} gives none.
std::optional<LayoutPlacementSplitLocation> LayoutPlacementNode::splitContaining(const LayoutRegionIDSet& ids) const {
    if (isRegion_ || children_.size() < 2) return std::nullopt;
    for (std::size_t index = 0; index < children_.size(); ++index) {
        const auto held = children_[index].regionIDs();
        // The ids come in tree order, while `includes` needs sorted ranges, hence the set.
        const LayoutRegionIDSet heldSet(held.begin(), held.end());
        if (!std::ranges::includes(heldSet, ids)) continue;
        if (auto inner = children_[index].splitContaining(ids)) {
            // Each level puts its own index in front on the way back, so the finished path reads
            // from the root down.
            inner->path.insert(inner->path.begin(), index);
            return inner;
        }
        return LayoutPlacementSplitLocation{{}, axis_, index};
    }
    return std::nullopt;
}

// Follows `path` down to one split, applies `edit` there and copies each node on the way back with
// the changed child put in. A path that runs into a region or past the last child gives none.
template <typename Edit>
std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> LayoutPlacementNode::editingSplit(
    const std::vector<std::size_t>& path, std::size_t depth, const Edit& edit) const {
    // Tested before the depth, so `edit` is handed splits only.
    if (isRegion_) return std::nullopt;
    if (depth == path.size()) return edit(*this);
    const std::size_t index = path[depth];
    if (index >= children_.size()) return std::nullopt;
    auto edited = children_[index].editingSplit(path, depth + 1, edit);
    if (!edited) return std::nullopt;
    LayoutPlacementNode rebuilt = *this;
    rebuilt.children_[index] = std::move(edited->first);
    return std::pair(std::move(rebuilt), std::move(edited->second));
}

std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> LayoutPlacementNode::resizingRegion(
    const std::vector<std::size_t>& path, std::size_t childIndex, int cellCount, bool grow) const {
    return editingSplit(path, 0, [&](const LayoutPlacementNode& split)
                                     -> std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> {
        if (childIndex >= split.children_.size()) return std::nullopt;
        // Weights are turned into whole cells first, so that moving one unit of weight is moving
        // exactly one cell.
        auto cells = gridSplitWeights(split.weights_, split.children_.size(), cellCount);
        if (!cells) return std::nullopt;
        const auto neighbor = resizeNeighborIndex(childIndex, *cells, grow);
        if (!neighbor) return std::nullopt;
        const std::size_t giver = grow ? *neighbor : childIndex;
        const std::size_t taker = grow ? childIndex : *neighbor;
        // Matters when shrinking, where the child itself gives and has to keep one cell; when
        // growing, resizeNeighborIndex has already passed over such neighbours. Growing child 0 of
        // cells 6 and 6 gives 7 and 5.
        if ((*cells)[giver] < 2) return std::nullopt;
        --(*cells)[giver];
        ++(*cells)[taker];
        LayoutPlacementNode rebuilt = split;
        rebuilt.weights_ = std::move(*cells);
        const auto adjusted = split.children_[*neighbor].regionIDs();
        return std::pair(std::move(rebuilt), LayoutRegionIDSet(adjusted.begin(), adjusted.end()));
    });
}

std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> LayoutPlacementNode::equalizingSplit(
    const std::vector<std::size_t>& path, std::size_t childIndex) const {
    return editingSplit(path, 0, [&](const LayoutPlacementNode& split)
                                     -> std::optional<std::pair<LayoutPlacementNode, LayoutRegionIDSet>> {
        if (childIndex >= split.children_.size()) return std::nullopt;
        LayoutPlacementNode rebuilt = split;
        // A split without weights shares its length equally. Splits nested inside the children
        // keep their own weights.
        rebuilt.weights_.reset();
        LayoutRegionIDSet adjusted;
        // Equalizing can move every boundary of the split, so all the other children are reported,
        // not just one neighbour.
        for (std::size_t index = 0; index < split.children_.size(); ++index) {
            if (index == childIndex) continue;
            for (const LayoutRegionID id : split.children_[index].regionIDs()) adjusted.insert(id);
        }
        return std::pair(std::move(rebuilt), std::move(adjusted));
    });
}

std::optional<std::vector<std::int64_t>> gridSplitWeights(const std::optional<std::vector<std::int64_t>>& weights,
                                                          std::size_t childCount, int cellCount) {
    // The negative test has to come before the cast, which would turn a negative count into a huge
    // one.
    if (childCount < 2 || cellCount < 0 || static_cast<std::size_t>(cellCount) < childCount) return std::nullopt;
    const auto used = normalizedSplitWeights(weights, childCount);
    const double total = std::accumulate(used.begin(), used.end(), 0.0,
                                         [](double sum, std::int64_t weight) { return sum + static_cast<double>(weight); });
    // Weights already on this grid are returned untouched, so repeated steps build on each other
    // without being shared out again.
    if (weights && used == *weights && total == cellCount) return used;

    std::vector<double> ideal;
    std::vector<std::int64_t> cells;
    for (const std::int64_t weight : used) {
        ideal.push_back(static_cast<double>(weight) / total * cellCount);
        // Rounding down leaves cells over, while raising a small share to one cell can use too
        // many; the two loops below settle either case.
        cells.push_back(std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(ideal.back())), 1));
    }
    std::int64_t sum = std::accumulate(cells.begin(), cells.end(), std::int64_t{0});
    // Spare cells go to the child furthest below its ideal share, the earliest on a tie: weights
    // 1, 1, 1 on 10 cells start as 3, 3, 3 and end as 4, 3, 3.
    while (sum < cellCount) {
        std::size_t best = 0;
        for (std::size_t index = 1; index < cells.size(); ++index) {
            if (ideal[index] - cells[index] > ideal[best] - cells[best]) best = index;
        }
        ++cells[best];
        ++sum;
    }
    // Takes cells back from the child furthest above its ideal share that still has two. Used
    // weights 98, 1, 1 on 10 cells start as 9, 1, 1, one too many, and end as 8, 1, 1.
    while (sum > cellCount) {
        std::optional<std::size_t> best;
        for (std::size_t index = 0; index < cells.size(); ++index) {
            if (cells[index] < 2) continue;
            if (!best || cells[index] - ideal[index] > cells[*best] - ideal[*best]) best = index;
        }
        if (!best) return std::nullopt;
        --cells[*best];
        --sum;
    }
    return cells;
}

std::optional<std::size_t> resizeNeighborIndex(std::size_t childIndex, const std::vector<std::int64_t>& weights,
                                               bool grow) {
    std::optional<std::size_t> chosen;
    const auto consider = [&](std::size_t index) {
        // A neighbour with one cell is ruled out only when it would have to give; it can still
        // take one.
        if (grow && weights[index] < 2) return;
        if (!chosen || weights[index] > weights[*chosen]) chosen = index;
    };
    // The previous neighbour is considered first and replaced only by a strictly larger one, which
    // settles ties. Growing the middle child of 1, 4, 3 picks index 2; of 1, 4, 1 it picks none.
    if (childIndex >= 1 && childIndex - 1 < weights.size()) consider(childIndex - 1);
    if (childIndex + 1 < weights.size()) consider(childIndex + 1);
    return chosen;
}

namespace {

template <typename Edit>
std::optional<LayoutRegionResizePlan> plan(const LayoutPlacementNode& root, LayoutRegionID selectedRegionID,
                                           LayoutRegionID nextRegionID, const LayoutRegionIDSet& regionIDs,
                                           const Edit& edit) {
    // An empty set counts as included in any child, so the search would settle on an unrelated
    // split.
    if (regionIDs.empty()) return std::nullopt;
    const auto ids = root.regionIDs();
    const LayoutRegionIDSet inTree(ids.begin(), ids.end());
    if (!std::ranges::includes(inTree, regionIDs)) return std::nullopt;
    const auto location = root.splitContaining(regionIDs);
    if (!location) return std::nullopt;
    auto edited = edit(*location);
    if (!edited) return std::nullopt;
    // No region is added or removed, so the selected id and the next id pass through as given.
    return LayoutRegionResizePlan{{std::move(edited->first), selectedRegionID, nextRegionID},
                                  location->axis,
                                  std::move(edited->second)};
}

}  // namespace

// The ids decide which boundary moves: with children 1 and a split of 2 and 3, passing {3} trades
// a cell between 2 and 3, while {2, 3} trades one with 1.
std::optional<LayoutRegionResizePlan> LayoutRegionResizePlan::step(const LayoutPlacementNode& root,
                                                                   LayoutRegionID selectedRegionID,
                                                                   LayoutRegionID nextRegionID,
                                                                   const LayoutRegionIDSet& regionIDs, int cellCount,
                                                                   bool grow) {
    return plan(root, selectedRegionID, nextRegionID, regionIDs, [&](const LayoutPlacementSplitLocation& location) {
        return root.resizingRegion(location.path, location.childIndex, cellCount, grow);
    });
}

std::optional<LayoutRegionResizePlan> LayoutRegionResizePlan::make(const LayoutPlacementNode& root,
                                                                   LayoutRegionID selectedRegionID,
                                                                   LayoutRegionID nextRegionID,
                                                                   const LayoutRegionIDSet& regionIDs) {
    return plan(root, selectedRegionID, nextRegionID, regionIDs, [&](const LayoutPlacementSplitLocation& location) {
        return root.equalizingSplit(location.path, location.childIndex);
    });
}

}  // namespace torvane
