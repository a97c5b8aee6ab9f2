/*
 * Turns an overlay state into the rectangles the layout board draws. One scale, taken from the
 * available frame and the board size, carries region, placement and selection frames from screen
 * space to board space. Remembered placements hold region IDs rather than frames, so their
 * rectangles come from the frames the selection gives its regions now. Nothing is kept between
 * calls, so a changed state or size needs a new board.
 */
#include "Features/Layout/LayoutPlacementBoard.hpp"

#include <algorithm>
#include <map>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/LayoutRegionFrames.hpp"

namespace torvane {

namespace {

// IDs without a frame are skipped, so a placement with some known regions gets the bounds of
// those; an empty set or one with no known ID gives nothing.
std::optional<Rect> unionFrame(const LayoutRegionIDSet& regionIDs, const std::map<LayoutRegionID, Rect>& framesByID) {
    std::optional<Rect> bounds;
    for (const auto id : regionIDs) {
        const auto found = framesByID.find(id);
        if (found == framesByID.end()) continue;
        bounds = bounds ? united(*bounds, found->second) : found->second;
    }
    return bounds;
}

// The tests run from general to specific. A session that is not waiting for an app shows the
// target, and add or replace is considered only once a focused window exists and the selection is
// clear of its own placement.
LayoutPlacementSelectionBadge badgeOfSelection(const LayoutPlacementOverlayState& state) {
    using enum LayoutPlacementSelectionBadge;
    if (!state.isAwaitingAppSelection) return target;
    if (!state.isLayoutCreatorSession && state.layoutCreatorPlacedWindowCount < 1) return appSelectionPlaceholder;
    if (!state.focusedPreviewTarget || state.selectionOverlapsFocusedPlacement()) return none;
    return state.selectionReplacesRememberedPlacement() ? workspaceReplace : workspaceAdd;
}

}  // namespace

LayoutPlacementBoardScale boardScale(const Rect& innerFrame, Size boardSize) {
    return {innerFrame.width() > 0 ? boardSize.width / innerFrame.width() : 1.0,
            innerFrame.height() > 0 ? boardSize.height / innerFrame.height() : 1.0};
}

// Measuring down from the inner top edge flips the y axis. With an inner frame from y 0 to 1000
// and a scale of 0.5, a rectangle whose maxY is 900 starts at 0.5 * (1000 - 900) = 50 on the
// board.
Rect boardRect(const Rect& screenRect, const Rect& innerFrame, LayoutPlacementBoardScale scale) {
    return Rect(scale.x * (screenRect.minX() - innerFrame.minX()), scale.y * (innerFrame.maxY() - screenRect.maxY()),
                scale.x * screenRect.width(), scale.y * screenRect.height());
}

LayoutPlacementBoard LayoutPlacementBoard::of(const LayoutPlacementOverlayState& state, Size boardSize) {
    const Rect inner = state.context.availableFrame();
    const auto scale = boardScale(inner, boardSize);
    const auto regions = state.selection.regions(state.context);
    std::map<LayoutRegionID, Rect> framesByID;
    for (const auto& region : regions) framesByID.emplace(region.id, region.frame);
    LayoutRegionIDSet occupied;
    for (const auto& placement : state.rememberedPlacements) occupied.insert(placement.regionIDs.begin(), placement.regionIDs.end());
    const auto selected = state.selectedRegionIDs();
    const bool hidesReplaced = state.selectionReplacesRememberedPlacement();

    LayoutPlacementBoard board;
    for (const auto& region : regions) {
        if (!occupied.contains(region.id)) board.freeRegions.push_back({region.id, boardRect(region.frame, inner, scale)});
    }
    for (const auto& placement : state.rememberedPlacements) {
        // The windows the focused window would replace give way to the highlight and its badge.
        if (hidesReplaced && std::any_of(placement.regionIDs.begin(), placement.regionIDs.end(),
                                         [&](LayoutRegionID id) { return selected.contains(id); })) {
            // One shared region drops the whole placement. Its regions stay in `occupied`, so they
            // do not come back as free regions either.
            continue;
        }
        const auto frame = unionFrame(placement.regionIDs, framesByID);
        if (!frame) continue;
        const Rect rect = boardRect(*frame, inner, scale);
        // The badge gets the rectangle less 40 per axis, with a floor: 200 by 60 leaves 160 by 28,
        // since 60 - 40 = 20 is raised to 28.
        board.placements.push_back(
            {placement, rect, std::max(rect.width() - 40, 40.0), std::max(rect.height() - 40, 28.0)});
    }
    // A preserved window frame wins over the selected regions. With neither, the selection fields
    // keep their defaults: no rectangle and no badge.
    const auto selectionFrame = state.preservedWindowFrame ? state.preservedWindowFrame : selectedRegionsBounds(regions);
    if (selectionFrame) {
        const Rect rect = boardRect(*selectionFrame, inner, scale);
        board.selectionRect = rect;
        board.selectionBadge = badgeOfSelection(state);
        board.selectionBadgeMaxWidth = std::max(rect.width() - 40, 44.0);
        board.selectionBadgeMaxHeight = std::max(rect.height() - 40, 28.0);
    }
    return board;
}

// The floors keep lines and corners visible on small boards: a scale of 0.25 gives radius 6
// instead of 4 and a highlight of 3 instead of 1.5.
LayoutPlacementRegionShape LayoutPlacementRegionShape::of(double borderScale) {
    return {.cornerRadius = std::max(16 * borderScale, 6.0),
            .regionBorderWidth = std::max(1.8 * borderScale, 2.0),
            .occupiedBorderWidth = std::max(1.44 * borderScale, 2.0),
            .highlightBorderWidth = std::max(6 * borderScale, 3.0)};
}

}  // namespace torvane
