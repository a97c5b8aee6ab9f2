#pragma once

#include <optional>
#include <vector>

#include "Features/Layout/LayoutPlacementNode.hpp"
#include "Features/Layout/LayoutPlacementRegion.hpp"
#include "Foundation/Geometry.hpp"
#include "Platform/Hotkeys/LayoutPlacementDirection.hpp"

namespace torvane {

struct WindowLayoutContext;

// Regions combined with the action key: always a rectangle of whole regions, anchor included, and
// stored only when it holds two or more.
struct LayoutPlacementCombinedSelection {
    LayoutRegionID anchorRegionID = 0;
    LayoutRegionIDSet regionIDs;

    bool operator==(const LayoutPlacementCombinedSelection&) const = default;
};

// A tree state without its combined part: saved trees and changed trees carried in plans.
struct LayoutPlacementSnapshot {
    LayoutPlacementNode root = LayoutPlacementNode::region(0);
    LayoutRegionID selectedRegionID = 0;
    LayoutRegionID nextRegionID = 1;

    bool operator==(const LayoutPlacementSnapshot&) const = default;
};

// The layout being shaped with the arrow keys: the tree, the highlighted region, the id the next
// new region takes (larger than every id in the tree, never reused) and the combined selection.
// Every edit that cannot be made leaves the selection as it was.
struct LayoutPlacementSelection {
    using Direction = LayoutPlacementDirection;

    LayoutPlacementNode root = LayoutPlacementNode::region(0);
    LayoutRegionID selectedRegionID = 0;
    LayoutRegionID nextRegionID = 1;
    std::optional<LayoutPlacementCombinedSelection> combinedSelection;

    bool operator==(const LayoutPlacementSelection&) const = default;

    static LayoutPlacementSelection from(const LayoutPlacementSnapshot& snapshot) {
        return {snapshot.root, snapshot.selectedRegionID, snapshot.nextRegionID, std::nullopt};
    }
    LayoutPlacementSnapshot snapshot() const { return {root, selectedRegionID, nextRegionID}; }

    // The combined regions, else the selected region alone.
    LayoutRegionIDSet selectedSet() const;

    // An arrow key: move to the neighbouring region, else grow the layout that way (extend a split
    // at its edge, else split the selected region). Clears the combined selection.
    void moveOrSplit(Direction direction, const LayoutRegionIDSet& excluding);
    // The action key with an arrow: grow the combined rectangle away from its anchor, or shrink it
    // back towards it.
    void combine(Direction direction, const LayoutRegionIDSet& excluding);
    // A workspace slot holding the selected region becomes the combined selection.
    void selectSlot(const LayoutRegionIDSet& slot);
    // Selects the first region in tree order outside the set; false when there is none.
    bool selectFirstRegion(const LayoutRegionIDSet& notIn);

    // Every leaf in tree order with its gapped, rounded screen frame (LayoutRegionFrames.cpp).
    std::vector<LayoutPlacementRegion> regions(const WindowLayoutContext& context) const;
    // The frame of the selected regions; the available frame when none of them is laid out.
    Rect selectedFrame(const WindowLayoutContext& context) const;
};

// The union of the leaves' frames whose ids are in the set; none when no leaf is.
std::optional<Rect> combinedSelectionBounds(const LayoutRegionIDSet& ids,
                                            const std::vector<LayoutPlacementTreeRegion>& regions);
// The rectangle one combine step gives, moving its far edge to the next region edge; none when the
// step leads nowhere or would lose the anchor.
std::optional<Rect> combinedSelectionTarget(LayoutPlacementDirection direction,
                                            const std::vector<LayoutPlacementTreeRegion>& regions, const Rect& bounds,
                                            const Rect& anchorFrame);
// The regions that tile the rectangle exactly (anchor included, none excluded); none when it would
// cut through a region.
std::optional<LayoutRegionIDSet> regionsTiling(const Rect& rect, LayoutRegionID anchorRegionID,
                                               const LayoutRegionIDSet& excluding,
                                               const std::vector<LayoutPlacementTreeRegion>& regions);

}  // namespace torvane
