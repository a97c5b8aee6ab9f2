/*
 * Checks the state behind the placement overlay and what is derived from it: who holds the
 * selected regions, the appearance with its border scale and transitions, the content frame, and
 * the palette. Most tests set plain fields on a state and read a computed answer, so no order of
 * calls matters. The presentation model is the exception, since it notifies observers as its state
 * and phase are set.
 */
#include "Features/Layout/LayoutPlacementOverlayState.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementPresentationModel.hpp"
#include "LayoutTestSupport.hpp"
#include "PanelTestSupport.hpp"

namespace torvane::layout_placement_overlay_state_tests {
namespace {

using testing::placed;
using testing::tree;

const Uuid focusedID = Uuid::random();
const Uuid otherID = Uuid::random();

// A Layout Creator waiting for the focused window, over four regions, region 1 selected.
LayoutPlacementOverlayState awaitingCreator() {
    LayoutPlacementOverlayState state;
    state.selection.root = tree("h(1, 2, 3, 4)");
    state.selection.selectedRegionID = 1;
    // One past the highest region ID in the tree.
    state.selection.nextRegionID = 5;
    state.context = {Rect(0, 0, 1600, 1000), WindowLayoutGap::none};
    state.isLayoutCreatorSession = true;
    state.isAwaitingAppSelection = true;
    // The ID ties this target to placements; the predicates use it to tell the focused window from
    // the others.
    state.focusedPreviewTarget = LayoutPlacementTarget{"Editor", "", focusedID};
    return state;
}

TEST(LayoutPlacementOverlayStateTest, TheSelectionPredicatesJudgeWhoHoldsTheSelectedRegions) {
    struct Case {
        std::string name;
        std::function<void(LayoutPlacementOverlayState&)> set;
        bool replaces;
        bool overlapsFocused;
    };
    // Two questions are asked about the placements that touch the selection: does another window
    // hold one, and does the focused window? Both can be true at once, as in the combined case.
    // They are asked only for the Layout Creator's presentation, while an app is awaited and a
    // focused target is known. If one of these is absent both answers are false, even with
    // placements on region 1.
    const std::vector<Case> cases{
        {"another window holds the selected region", [](auto& s) { s.rememberedPlacements = {placed(otherID, {1})}; }, true, false},
        {"another window holds a region elsewhere", [](auto& s) { s.rememberedPlacements = {placed(otherID, {2})}; }, false, false},
        {"the focused window holds the selected region", [](auto& s) { s.rememberedPlacements = {placed(focusedID, {1})}; }, false, true},
        {"both hold a combined selection's regions",
         [](auto& s) {
             s.selection.combinedSelection = LayoutPlacementCombinedSelection{1, {1, 2}};
             s.rememberedPlacements = {placed(focusedID, {1}), placed(otherID, {2})};
         },
         true, true},
        {"without a combined selection only the selected region counts",
         [](auto& s) { s.rememberedPlacements = {placed(otherID, {2}), placed(focusedID, {3})}; }, false, false},
        {"a focused target without id is no placement's window",
         [](auto& s) {
             // Without an ID the target matches no placement, so even the placement with the
             // focused window's ID counts as another window's and would be replaced.
             s.focusedPreviewTarget->id.reset();
             s.rememberedPlacements = {placed(focusedID, {1})};
         },
         true, false},
        {"Quick Layout judges nothing",
         [](auto& s) {
             // The placements below would make both answers true in a Layout Creator session, so
             // the false results come from this flag.
             s.isLayoutCreatorSession = false;
             s.rememberedPlacements = {placed(otherID, {1}), placed(focusedID, {1})};
         },
         false, false},
        {"a placed window makes it the Layout Creator's presentation",
         [](auto& s) {
             s.isLayoutCreatorSession = false;
             // A placed window has the same effect as the session flag, so region 1 is judged
             // again.
             s.layoutCreatorPlacedWindowCount = 1;
             s.rememberedPlacements = {placed(otherID, {1})};
         },
         true, false},
        {"not awaiting an app judges nothing",
         [](auto& s) {
             s.isAwaitingAppSelection = false;
             s.rememberedPlacements = {placed(otherID, {1}), placed(focusedID, {1})};
         },
         false, false},
        {"no focused window judges nothing",
         [](auto& s) {
             s.focusedPreviewTarget.reset();
             s.rememberedPlacements = {placed(otherID, {1})};
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = awaitingCreator();
        c.set(state);
        EXPECT_EQ(state.selectionReplacesRememberedPlacement(), c.replaces);
        EXPECT_EQ(state.selectionOverlapsFocusedPlacement(), c.overlapsFocused);
    }
}

TEST(LayoutPlacementOverlayStateTest, ThePresentationFollowsTheSessionAndTheAppearance) {
    struct Case {
        std::string name;
        bool isLayoutCreatorSession;
        int placedWindows;
        QuickLayoutAppearance appearance;
        QuickLayoutAppearance effective;
        double borderScale;
        LayoutPlacementHostTransform hidden;
    };
    const LayoutPlacementHostTransform card{0.9, 18, 0};
    const LayoutPlacementHostTransform fade{1, 0, 0};
    // The chosen appearance counts only for Quick Layout. A Layout Creator session or a single
    // placed window turns overlay into compact, and the border scale, hidden transform and
    // animation follow the effective value, not the chosen one.
    const std::vector<Case> cases{
        {"Quick Layout, overlay", false, 0, QuickLayoutAppearance::overlay, QuickLayoutAppearance::overlay, 1.0, fade},
        {"Quick Layout, compact", false, 0, QuickLayoutAppearance::compact, QuickLayoutAppearance::compact, 0.5, card},
        {"a placed window", false, 1, QuickLayoutAppearance::overlay, QuickLayoutAppearance::compact, 0.5, card},
        {"the Layout Creator", true, 0, QuickLayoutAppearance::overlay, QuickLayoutAppearance::compact, 0.5, card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutPlacementOverlayState state;
        state.isLayoutCreatorSession = c.isLayoutCreatorSession;
        state.layoutCreatorPlacedWindowCount = c.placedWindows;
        state.appearance = c.appearance;
        EXPECT_EQ(state.effectiveAppearance(), c.effective);
        EXPECT_EQ(state.borderScale(), c.borderScale);
        // Hidden, the overlay differs from the visible {1, 0, 1} in the last value alone, while
        // the compact card changes all three.
        EXPECT_EQ(hostTransform(c.effective, LayoutPlacementTransitionPhase::hidden), c.hidden);
        EXPECT_EQ(hostTransform(c.effective, LayoutPlacementTransitionPhase::visible), (LayoutPlacementHostTransform{1, 0, 1}));
        EXPECT_EQ(revealAnimation(c.effective).duration, c.effective == QuickLayoutAppearance::overlay ? 0.16 : 0.34);
    }
}

TEST(LayoutPlacementOverlayStateTest, TheContentFrameIsTheScreenInsetByTheGapAndNeverInsideOut) {
    LayoutPlacementOverlayState state;
    state.context = {Rect(100, 50, 1000, 700), WindowLayoutGap::generous};
    // A gap of 32 on each side gives 100 + 32 = 132 and 1000 - 64 = 936.
    EXPECT_EQ(state.contentFrame(), Rect(132, 82, 936, 636));
    state.context = {Rect(0, 0, 1000, 40), WindowLayoutGap::generous};
    // 40 - 64 would be negative, so the height stops at 0 and the frame lies on the middle line, y
    // = 20.
    EXPECT_EQ(state.contentFrame(), Rect(32, 20, 936, 0));
}

TEST(LayoutPlacementOverlayStateTest, ThePresentationModelPublishesEveryStateButOnlyPhaseChanges) {
    LayoutPlacementPresentationModel model(LayoutPlacementOverlayState{});
    int states = 0;
    int phases = 0;
    auto stateSubscription = model.observeState([&] { ++states; });
    auto phaseSubscription = model.observePhase([&] { ++phases; });
    // The phase starts as hidden, which makes the first switch to visible below a real change.
    EXPECT_EQ(model.phase(), LayoutPlacementTransitionPhase::hidden);

    // Setting an equal state still notifies, so two calls count as two. Setting the same phase
    // twice counts once. Subscribing itself does not call the observer, or the totals would be
    // higher.
    model.setState(model.state());
    model.setState(model.state());
    model.setPhase(LayoutPlacementTransitionPhase::visible);
    model.setPhase(LayoutPlacementTransitionPhase::visible);

    EXPECT_EQ(states, 2);
    EXPECT_EQ(phases, 1);
}

TEST(LayoutPlacementOverlayStateTest, ThePaletteChoosesTheDarkOrLightColumn) {
    const LayoutPlacementOverlayPalette dark{true};
    const LayoutPlacementOverlayPalette light{false};
    // The flag picks one of two fixed sets of values. Dark does not mean black throughout: region
    // fills are black on dark and white on light, but the light shadows below are black and the
    // dark key cap border is white.
    EXPECT_EQ(dark.regionFill(), (OverlayColor{0, 0, 0, 0.58}));
    EXPECT_EQ(light.regionFill(), (OverlayColor{1, 1, 1, 0.72}));
    EXPECT_EQ(dark.selectionHighlightFillOpacity(), 0.30);
    EXPECT_EQ(light.creatorPillShadow(), (OverlayColor{0, 0, 0, 0.1044}));
    EXPECT_EQ(light.instructionStripShadow(), (OverlayColor{0, 0, 0, 0.0928}));
    EXPECT_EQ(dark.keyCapBorder(), (OverlayColor{1, 1, 1, 0.24}));
}

}  // namespace
}  // namespace torvane::layout_placement_overlay_state_tests
