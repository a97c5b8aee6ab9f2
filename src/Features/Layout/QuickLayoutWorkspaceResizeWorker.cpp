/*
 * Walks a layout tree downwards from the root, following at each split the first child that holds
 * all the given regions.
 */
#include <algorithm>

#include "Features/Layout/QuickLayoutWorkspaceResizeWorker.hpp"

namespace torvane {
namespace {

// True for an empty set, so an empty request follows the first child at every split.
bool holdsAll(const LayoutPlacementNode& node, const LayoutRegionIDSet& regionIDs) {
    return std::ranges::all_of(regionIDs, [&](LayoutRegionID id) { return node.containsRegion(id); });
}

}  // namespace

std::optional<LayoutPlacementAxis> workspaceResizeAxis(const LayoutPlacementNode& root, const LayoutRegionIDSet& regionIDs) {
    if (root.isRegion() || root.children().size() < 2) return std::nullopt;
    for (const auto& child : root.children()) {
        if (!holdsAll(child, regionIDs)) continue;
        // A deeper split wins; otherwise this one, the last to have such a child, gives its axis.
        if (const auto inner = workspaceResizeAxis(child, regionIDs)) return inner;
        return root.axis();
    }
    return std::nullopt;
}

}  // namespace torvane
