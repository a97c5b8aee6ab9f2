/*
 * Answers what the overlay draws from plain values, and keeps nothing between calls. The two
 * selection predicates pass the same gate, then search the remembered placements for one that
 * shares a region with the selection. One looks at other windows' placements and the other at the
 * focused window's own, so both can be true at once. The host transform and the palette's colours
 * depend only on their arguments or on the colour scheme.
 */
#include "Features/Layout/LayoutPlacementOverlayState.hpp"

#include <algorithm>

namespace torvane {

namespace {

// An empty set on either side shares nothing, so the answer is then false.
bool sharesRegion(const LayoutRegionIDSet& held, const LayoutRegionIDSet& selected) {
    return std::any_of(held.begin(), held.end(), [&](LayoutRegionID id) { return selected.contains(id); });
}

// Both predicates speak only while the Layout Creator waits for a focused window to go in.
bool judgesPlacements(const LayoutPlacementOverlayState& state) {
    // This gate must come before isFocusedPlacement, which dereferences focusedPreviewTarget
    // unchecked.
    return state.isLayoutCreatorPresentation() && state.isAwaitingAppSelection && state.focusedPreviewTarget &&
           !state.rememberedPlacements.empty();
}

bool isFocusedPlacement(const LayoutPlacementOverlayState& state, const LayoutPlacementRememberedPlacement& placement) {
    // A focused window without an id matches no placement, so any placement that shares a region
    // then counts as one to replace.
    const auto& focusedID = state.focusedPreviewTarget->id;
    return focusedID && *focusedID == placement.id;
}

constexpr OverlayColor white(double opacity) { return {1, 1, 1, opacity}; }
constexpr OverlayColor black(double opacity) { return {0, 0, 0, opacity}; }

}  // namespace

bool LayoutPlacementOverlayState::selectionReplacesRememberedPlacement() const {
    if (!judgesPlacements(*this)) return false;
    const auto selected = selectedRegionIDs();
    // With regions 2 and 3 selected, 2 held by the focused window and 3 by another, this is true
    // because of 3, and selectionOverlapsFocusedPlacement is true because of 2.
    return std::any_of(rememberedPlacements.begin(), rememberedPlacements.end(), [&](const auto& placement) {
        return !isFocusedPlacement(*this, placement) && sharesRegion(placement.regionIDs, selected);
    });
}

bool LayoutPlacementOverlayState::selectionOverlapsFocusedPlacement() const {
    if (!judgesPlacements(*this)) return false;
    const auto selected = selectedRegionIDs();
    return std::any_of(rememberedPlacements.begin(), rememberedPlacements.end(), [&](const auto& placement) {
        return isFocusedPlacement(*this, placement) && sharesRegion(placement.regionIDs, selected);
    });
}

LayoutPlacementHostTransform hostTransform(QuickLayoutAppearance effectiveAppearance, LayoutPlacementTransitionPhase phase) {
    const bool hidden = phase == LayoutPlacementTransitionPhase::hidden;
    const bool card = effectiveAppearance == QuickLayoutAppearance::compact;
    // Both presentations fade, but only the card moves: hidden, it is at scale 0.9, 18 points down
    // and opacity 0, while the hidden board keeps scale 1 and offset 0.
    return {.scale = hidden && card ? 0.9 : 1.0, .offsetY = hidden && card ? 18.0 : 0.0, .opacity = hidden ? 0.0 : 1.0};
}

OverlayColor LayoutPlacementOverlayPalette::regionFill() const { return isDark ? black(0.58) : white(0.72); }
OverlayColor LayoutPlacementOverlayPalette::regionTint() const { return isDark ? white(0.035) : black(0.035); }
OverlayColor LayoutPlacementOverlayPalette::regionBorder() const { return isDark ? white(0.32) : black(0.16); }
OverlayColor LayoutPlacementOverlayPalette::occupiedRegionFill() const { return isDark ? black(0.86) : white(0.84); }
// Black in both schemes, unlike regionTint, so an occupied region is darkened on dark as well.
OverlayColor LayoutPlacementOverlayPalette::occupiedRegionTint() const { return isDark ? black(0.08) : black(0.04); }
OverlayColor LayoutPlacementOverlayPalette::occupiedRegionBorder() const { return isDark ? white(0.14) : black(0.12); }
double LayoutPlacementOverlayPalette::selectionHighlightFillOpacity() const { return isDark ? 0.30 : 0.18; }
OverlayColor LayoutPlacementOverlayPalette::rememberedBadgeBackground() const { return isDark ? black(0.18) : white(0.58); }
// The shadow stays black in both schemes and only its opacity changes.
OverlayColor LayoutPlacementOverlayPalette::creatorPillShadow() const { return black(isDark ? 0.18 : 0.1044); }
OverlayColor LayoutPlacementOverlayPalette::creatorPillBorder() const { return isDark ? white(0.26) : black(0.12); }
OverlayColor LayoutPlacementOverlayPalette::instructionStripShadow() const { return black(isDark ? 0.16 : 0.0928); }
OverlayColor LayoutPlacementOverlayPalette::instructionStripBorder() const { return isDark ? white(0.26) : black(0.12); }
OverlayColor LayoutPlacementOverlayPalette::keyCapBorder() const { return isDark ? white(0.24) : black(0.12); }

}  // namespace torvane
