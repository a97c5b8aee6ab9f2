/*
 * Runs arrow and combine steps on small layout trees and compares the whole selection state as one
 * string. A case is parsed from text by tree, changed through moveOrSplit or combine, and printed
 * again by describe, so a failure shows everything that differs. In the notation h places its
 * children from left to right and v from top to bottom, with optional weights in braces. The steps
 * of a case share one selection, so their order matters. The remaining tests call split
 * permission, slot selection and the combine geometry directly.
 */
#include <gtest/gtest.h>

#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::layout_placement_selection_tests {
namespace {

using Direction = LayoutPlacementDirection;
using testing::text;
using testing::tree;

constexpr auto left = Direction::left;
constexpr auto right = Direction::right;
constexpr auto up = Direction::up;
constexpr auto down = Direction::down;

// The excluded set belongs to a single step, so a case can bar regions in its second step that
// were free in the first.
struct Step {
    enum class Kind { arrow, combine } kind;
    Direction direction;
    LayoutRegionIDSet excluding;
};

Step arrow(Direction d, LayoutRegionIDSet excluding = {}) { return {Step::Kind::arrow, d, std::move(excluding)}; }
Step combine(Direction d, LayoutRegionIDSet excluding = {}) { return {Step::Kind::combine, d, std::move(excluding)}; }

// Selection state as one line: tree, selected id, next id and the combined set with its anchor.
std::string describe(const LayoutPlacementSelection& selection) {
    std::string out = text(selection.root) + " selected " + std::to_string(selection.selectedRegionID) + " next " +
                      std::to_string(selection.nextRegionID);
    // Printed only when a combined selection exists, so an expected string without this part also
    // proves that the set was dropped.
    if (selection.combinedSelection) {
        out += " combined " + std::to_string(selection.combinedSelection->anchorRegionID) + text(selection.combinedSelection->regionIDs);
    }
    return out;
}

struct StepCase {
    const char* name;
    const char* tree;
    LayoutRegionID selected;
    // Must be above every id in the tree, because the next added region receives it: from "0" with
    // next 1, a right arrow creates region 1 and leaves next at 2.
    LayoutRegionID next;
    std::vector<Step> steps;
    const char* expected;
};

class LayoutPlacementSelectionSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(LayoutPlacementSelectionSteps, EndInTheExpectedState) {
    const auto& c = GetParam();
    LayoutPlacementSelection selection{tree(c.tree), c.selected, c.next, std::nullopt};
    for (const auto& step : c.steps) {
        if (step.kind == Step::Kind::arrow) {
            // An arrow whose starting region is excluded begins at the first free one: in h(1, 2,
            // 3) without 1 it starts at 2 and ends at 3. It also drops a combined selection, even
            // when all regions are excluded and nothing can move.
            selection.moveOrSplit(step.direction, step.excluding);
        } else {
            // A combine step moves one edge of the selected rectangle and counts only if whole,
            // free regions fill the result. From 1 in h(v(1, 2), 3) a step right would cover just
            // the upper half of 3, so nothing changes. Stepping back to the anchor alone removes
            // the combined selection.
            selection.combine(step.direction, step.excluding);
        }
    }
    EXPECT_EQ(describe(selection), c.expected);
}

// Without a neighbour, a split running along the arrow gains a child, which is selected: h(1, 0)
// becomes h(1, 0, 2). Otherwise the region is split and stays selected on the side the arrow
// points to. In the centre line case region 1 has its centre at 0.25, inside region 2 (0.2 to
// 0.3), although 5 and 3 overlap it more. In the centre offset case 1 overlaps 5 and 2 equally
// around 0.5; their centres are 0.35 and 0.75, so 5 is nearer.
const StepCase stepCases[] = {
    // Splitting, extending and moving from a fresh Quick Layout.
    {"RightSplitsTheOnlyRegion", "0", 0, 1, {arrow(right)}, "h(1, 0) selected 0 next 2"},
    {"RightAgainExtendsTheSplit", "0", 0, 1, {arrow(right), arrow(right)}, "h(1, 0, 2) selected 2 next 3"},
    {"LeftThenMovesWithoutChange", "0", 0, 1, {arrow(right), arrow(right), arrow(left)}, "h(1, 0, 2) selected 0 next 3"},
    {"LeftSplitsTowardsTheLeft", "0", 0, 1, {arrow(left)}, "h(0, 1) selected 0 next 2"},
    {"ExtendingBackwardsAddsAFirstChild", "h(1, 0)", 1, 2, {arrow(left)}, "h(2, 1, 0) selected 2 next 3"},
    {"ExtendingMakesChildrenEqual", "h(1, 0){3, 1}", 0, 2, {arrow(right)}, "h(1, 0, 2) selected 2 next 3"},
    {"SplittingKeepsWeightsOnTheWay", "h(1, 0){3, 1}", 0, 2, {arrow(down)}, "h(1, v(2, 0)){3, 1} selected 0 next 3"},
    {"RightLeavesAColumn", "h(v(1, 2), 3)", 2, 4, {arrow(right)}, "h(v(1, 2), 3) selected 3 next 4"},
    {"UpFromATallRegionSplitsIt", "h(v(1, 2), 3)", 3, 4, {arrow(up)}, "h(v(1, 2), v(3, 4)) selected 3 next 5"},
    // Tie-breaks among the regions beside the selected one.
    {"CentreLineBeatsALargerOverlap", "h(v(1, 4), v(5, 2, 3, 6){2, 1, 4, 3})", 1, 7, {arrow(right)},
     "h(v(1, 4), v(5, 2, 3, 6){2, 1, 4, 3}) selected 2 next 7"},
    {"DistanceBeatsTheSmallerID", "h(1, v(h(5, 2), 6))", 1, 7, {arrow(right)}, "h(1, v(h(5, 2), 6)) selected 5 next 7"},
    {"CentreOffsetBeatsTheSmallerID", "h(v(7, 1, 8){9, 2, 9}, v(6, 5, 2){2, 3, 5})", 1, 9, {arrow(right)},
     "h(v(7, 1, 8){9, 2, 9}, v(6, 5, 2){2, 3, 5}) selected 5 next 9"},
    {"SmallerIDDecidesATrueTie", "h(1, v(3, 2))", 1, 4, {arrow(right)}, "h(1, v(3, 2)) selected 2 next 4"},
    // Exclusions.
    {"ExcludedNeighbourFallsBackToTheSubtreesFirstFree", "h(v(1, 2), v(3, 4))", 1, 5, {arrow(right, {3})},
     "h(v(1, 2), v(3, 4)) selected 4 next 5"},
    {"ExcludedSelectionStartsFromTheFirstFree", "h(1, 2, 3)", 1, 4, {arrow(right, {1})}, "h(1, 2, 3) selected 3 next 4"},
    {"EveryRegionExcludedChangesNothing", "h(1, 2)", 1, 3, {combine(right), arrow(right, {1, 2})},
     "h(1, 2) selected 1 next 3"},
    {"AnOccupiedRegionOfTheEnclosingSplitForbidsGrowing", "v(1, h(2, 3))", 2, 4, {arrow(up, {1})},
     "v(1, h(2, 3)) selected 2 next 4"},
    // Combining.
    {"CombineRightTakesTheNeighbour", "h(0, 1)", 0, 2, {combine(right)}, "h(0, 1) selected 0 next 2 combined 0{0, 1}"},
    {"CombineBackReturnsToTheAnchor", "h(0, 1)", 0, 2, {combine(right), combine(left)}, "h(0, 1) selected 0 next 2"},
    {"CombineIntoASquare", "h(v(1, 2), v(3, 4))", 1, 5, {combine(down), combine(right)},
     "h(v(1, 2), v(3, 4)) selected 1 next 5 combined 1{1, 2, 3, 4}"},
    {"CombineShrinksTowardsTheAnchor", "h(v(1, 2), v(3, 4))", 1, 5, {combine(down), combine(right), combine(up)},
     "h(v(1, 2), v(3, 4)) selected 1 next 5 combined 1{1, 3}"},
    {"CombineGrowsUpAndLeftFromABottomRightAnchor", "h(v(1, 2), v(3, 4))", 4, 5, {combine(up), combine(left)},
     "h(v(1, 2), v(3, 4)) selected 4 next 5 combined 4{1, 2, 3, 4}"},
    {"CombineRefusesToCutATallerNeighbour", "h(v(1, 2), 3)", 1, 4, {combine(right)}, "h(v(1, 2), 3) selected 1 next 4"},
    {"CombineRefusesAnExcludedRegion", "h(0, 1)", 0, 2, {combine(right, {1})}, "h(0, 1) selected 0 next 2"},
    {"CombineRefusesAnExcludedAnchor", "h(0, 1)", 0, 2, {combine(right, {0})}, "h(0, 1) selected 0 next 2"},
    {"CombineAtTheEdgeChangesNothing", "h(0, 1)", 1, 2, {combine(right)}, "h(0, 1) selected 1 next 2"},
};

// GoogleTest builds test names from these strings, so a new case needs a unique name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutPlacementSelectionSteps, ::testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutPlacementSelectionTests, SplitPermissionLooksAtEverySplitAlongTheAxis) {
    const auto root = tree("v(1, h(2, 3))");
    // Region 3 sits directly in a horizontal split, but the vertical split around it holds the
    // excluded region 1. That bars a vertical split and leaves a horizontal one allowed.
    EXPECT_FALSE(root.canSplitRegion(3, LayoutPlacementAxis::vertical, {1}));
    EXPECT_TRUE(root.canSplitRegion(3, LayoutPlacementAxis::horizontal, {1}));
    EXPECT_TRUE(root.canSplitRegion(3, LayoutPlacementAxis::vertical, {}));
    // Here the region itself is excluded; the next check asks for an id that the tree does not
    // have.
    EXPECT_FALSE(root.canSplitRegion(3, LayoutPlacementAxis::horizontal, {3}));
    EXPECT_FALSE(root.canSplitRegion(9, LayoutPlacementAxis::horizontal, {}));
}

TEST(LayoutPlacementSelectionTests, SlotsAndTheFirstFreeRegion) {
    LayoutPlacementSelection selection{tree("h(0, 1, 2)"), 0, 3, std::nullopt};
    // A slot without the selected region 0 is ignored. One that contains it becomes a combined
    // selection anchored at 0, and the slot {0} alone clears that again.
    selection.selectSlot({1, 2});
    EXPECT_EQ(describe(selection), "h(0, 1, 2) selected 0 next 3");
    selection.selectSlot({0, 1});
    EXPECT_EQ(describe(selection), "h(0, 1, 2) selected 0 next 3 combined 0{0, 1}");
    selection.selectSlot({0});
    EXPECT_EQ(describe(selection), "h(0, 1, 2) selected 0 next 3");

    selection.selectSlot({0, 1});
    // The argument lists the regions to skip, so 2 is the first free one. Choosing it also drops
    // the combined selection made just before.
    EXPECT_TRUE(selection.selectFirstRegion({0, 1}));
    EXPECT_EQ(describe(selection), "h(0, 1, 2) selected 2 next 3");
    // With no free region the call returns false and keeps the current selection.
    EXPECT_FALSE(selection.selectFirstRegion({0, 1, 2}));
    EXPECT_EQ(selection.selectedRegionID, 2);
}

TEST(LayoutPlacementSelectionTests, CombineStepsFindTheNextRegionEdge) {
    // In unit coordinates y grows downwards: 1 is at the top left, 2 below it, 3 to its right and
    // 4 diagonally opposite.
    const auto leaves = tree("h(v(1, 2), v(3, 4))").treeRegions(layoutUnitSquare);
    const Rect anchor(0, 0, 0.5, 0.5);
    // Regions 2 and 3 lie on a diagonal, so the box around them is the whole square.
    EXPECT_EQ(combinedSelectionBounds({2, 3}, leaves), Rect(0, 0, 1, 1));
    EXPECT_EQ(combinedSelectionBounds({9}, leaves), std::nullopt);
    EXPECT_EQ(combinedSelectionTarget(right, leaves, anchor, anchor), Rect(0, 0, 1, 0.5));
    EXPECT_EQ(combinedSelectionTarget(left, leaves, anchor, anchor), std::nullopt);
    // The top edge already lies at 0, level with the anchor, so a step up pulls the bottom edge
    // back from 1 to 0.5.
    EXPECT_EQ(combinedSelectionTarget(up, leaves, Rect(0, 0, 1, 1), anchor), Rect(0, 0, 1, 0.5));
    EXPECT_EQ(regionsTiling(Rect(0, 0, 1, 0.5), 1, {}, leaves), (LayoutRegionIDSet{1, 3}));
    // Region 2 lies below this rectangle and cannot be its anchor. In the next check a width of
    // 0.75 would cut region 3, which spans 0.5 to 1.
    EXPECT_EQ(regionsTiling(Rect(0, 0, 1, 0.5), 2, {}, leaves), std::nullopt);
    EXPECT_EQ(regionsTiling(Rect(0, 0, 0.75, 0.5), 1, {}, leaves), std::nullopt);
}

}  // namespace
}  // namespace torvane::layout_placement_selection_tests
