#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementOverlayState.hpp"
#include "Foundation/Geometry.hpp"

namespace torvane {

// The board's scale from the screen's inner frame to the board, per axis; 1 on an axis the inner
// frame has no length on.
struct LayoutPlacementBoardScale {
    double x = 1;
    double y = 1;

    bool operator==(const LayoutPlacementBoardScale&) const = default;
};

LayoutPlacementBoardScale boardScale(const Rect& innerFrame, Size boardSize);

// A screen rectangle (y up) on the board (origin at its top left, y down).
Rect boardRect(const Rect& screenRect, const Rect& innerFrame, LayoutPlacementBoardScale scale);

// What sits at the centre of the selection.
enum class LayoutPlacementSelectionBadge { none, target, appSelectionPlaceholder, workspaceAdd, workspaceReplace };

// A free region as the board draws it.
struct LayoutPlacementBoardRegion {
    LayoutRegionID id = 0;
    Rect rect;

    bool operator==(const LayoutPlacementBoardRegion&) const = default;
};

// A remembered placement the board draws: over the union of its regions, with its badge's room.
struct LayoutPlacementBoardPlacement {
    LayoutPlacementRememberedPlacement placement;
    Rect rect;
    double badgeMaxWidth = 0;
    double badgeMaxHeight = 0;

    bool operator==(const LayoutPlacementBoardPlacement&) const = default;
};

// Everything the layout board draws for one state at one size, in board coordinates, bottom
// layer first: free regions, occupied placements, the selection highlight, the badges.
struct LayoutPlacementBoard {
    std::vector<LayoutPlacementBoardRegion> freeRegions;
    std::vector<LayoutPlacementBoardPlacement> placements;
    std::optional<Rect> selectionRect;
    LayoutPlacementSelectionBadge selectionBadge = LayoutPlacementSelectionBadge::none;
    double selectionBadgeMaxWidth = 0;
    double selectionBadgeMaxHeight = 0;

    bool operator==(const LayoutPlacementBoard&) const = default;

    static LayoutPlacementBoard of(const LayoutPlacementOverlayState& state, Size boardSize);
};

// The board's shapes: corner radius and line widths for a border scale.
struct LayoutPlacementRegionShape {
    double cornerRadius = 16;
    double regionBorderWidth = 2;
    double occupiedBorderWidth = 2;
    double highlightBorderWidth = 6;

    bool operator==(const LayoutPlacementRegionShape&) const = default;

    static LayoutPlacementRegionShape of(double borderScale);
};

}  // namespace torvane
