#include <gtest/gtest.h>

#include "Features/Layout/LayoutRegionResizePlan.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::layout_region_resize_plan_tests {
namespace {

using testing::text;
using testing::tree;

// A plan as one line: the changed tree, its axis and the adjusted regions; "none" for no plan.
std::string describe(const std::optional<LayoutRegionResizePlan>& plan) {
    if (!plan) return "none";
    return text(plan->snapshot.root) + " " + std::string(rawValue(plan->axis)) + " " +
           text(plan->adjustedSiblingRegionIDs);
}

struct PlanCase {
    const char* name;
    const char* tree;
    LayoutRegionIDSet regionIDs;
    int cellCount;
    // Positive: that many grow steps; negative: shrink steps; 0: equalize.
    int steps;
    const char* expected;
};

class LayoutRegionResizePlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LayoutRegionResizePlans, ChangeTheHoldingSplit) {
    const auto& c = GetParam();
    auto root = tree(c.tree);
    std::optional<LayoutRegionResizePlan> plan;
    if (c.steps == 0) plan = LayoutRegionResizePlan::make(root, 0, 50, c.regionIDs);
    for (int step = 0; step < std::abs(c.steps); ++step) {
        plan = LayoutRegionResizePlan::step(root, 0, 50, c.regionIDs, c.cellCount, c.steps > 0);
        if (!plan) break;
        EXPECT_EQ(plan->snapshot.selectedRegionID, 0);
        EXPECT_EQ(plan->snapshot.nextRegionID, 50);
        root = plan->snapshot.root;
    }
    EXPECT_EQ(describe(plan), c.expected);
}

const PlanCase planCases[] = {
    {"GrowTakesACellFromTheNeighbour", "h(1, 0)", {0}, 16, 1, "h(1, 0){7, 9} horizontal {1}"},
    {"ShrinkGivesACell", "h(1, 0)", {0}, 16, -1, "h(1, 0){9, 7} horizontal {1}"},
    {"StepsRepeat", "h(1, 0)", {0}, 8, 3, "h(1, 0){1, 7} horizontal {1}"},
    {"ANeighbourWithOneCellCannotGive", "h(1, 0){1, 15}", {0}, 16, 1, "none"},
    {"OneCellCannotShrink", "h(1, 0){15, 1}", {0}, 16, -1, "none"},
    {"NineChildrenDoNotFitEightCells", "h(1, 2, 3, 4, 5, 6, 7, 8, 9)", {5}, 8, 1, "none"},
    {"WeightsAreRescaledToTheGrid", "h(1, 2){1, 2}", {1}, 16, 1, "h(1, 2){6, 10} horizontal {2}"},
    {"EqualThirdsOnEightCells", "h(1, 2, 3)", {1}, 8, 1, "h(1, 2, 3){4, 2, 2} horizontal {2}"},
    // A middle child whose neighbours have equal cells deals with the previous one.
    {"TiesGoToThePreviousNeighbour", "v(1, 2, 3){4, 8, 4}", {2}, 16, 1, "v(1, 2, 3){3, 9, 4} vertical {1}"},
    {"AMiddleChildTakesFromTheLargerNeighbour", "v(1, 2, 3){2, 8, 6}", {2}, 16, 1, "v(1, 2, 3){2, 9, 5} vertical {3}"},
    {"AnEdgeChildDealsWithItsOnlyNeighbour", "v(1, 2, 3){4, 8, 4}", {1}, 16, -1, "v(1, 2, 3){3, 9, 4} vertical {2}"},
    // The whole column is held: the step moves the boundary between the column and region 3.
    {"AColumnMovesAsOne", "h(v(1, 2), 3)", {1, 2}, 16, 1, "h(v(1, 2), 3){9, 7} horizontal {3}"},
    // One region of the column is held by the inner split; the root keeps its weights.
    {"TheInnermostSplitHolds", "h(v(1, 2), 3){3, 1}", {1}, 16, 1, "h(v(1, 2){9, 7}, 3){3, 1} vertical {2}"},
    {"AnIDOutsideTheTreeGivesNoPlan", "h(1, 0)", {0, 7}, 16, 1, "none"},
    {"AnEmptySetGivesNoPlan", "h(1, 0)", {}, 16, 1, "none"},
    {"ALoneRegionHasNoSplit", "0", {0}, 16, 1, "none"},
    {"EqualizingDropsTheWeights", "h(1, 0){3, 13}", {0}, 16, 0, "h(1, 0) horizontal {1}"},
    {"EqualizingAdjustsEveryOtherChild", "h(v(1, 2){1, 3}, 3, 4){5, 1, 1}", {3}, 16, 0,
     "h(v(1, 2){1, 3}, 3, 4) horizontal {1, 2, 4}"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutRegionResizePlans, ::testing::ValuesIn(planCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutRegionResizePlanTests, GridWeightsKeepSharesInWholeCells) {
    using W = std::vector<std::int64_t>;
    EXPECT_EQ(gridSplitWeights(W{1, 2}, 2, 16), (W{5, 11}));
    EXPECT_EQ(gridSplitWeights(std::nullopt, 3, 8), (W{3, 3, 2}));
    EXPECT_EQ(gridSplitWeights(W{3, 13}, 2, 16), (W{3, 13}));
    EXPECT_EQ(gridSplitWeights(W{1, 0}, 2, 8), (W{4, 4}));
    // Every child keeps a cell; the cells that are too many come from the most over-served.
    EXPECT_EQ(gridSplitWeights(W{1, 1, 100}, 3, 8), (W{1, 1, 6}));
    EXPECT_EQ(gridSplitWeights(W{1}, 1, 8), std::nullopt);
    EXPECT_EQ(gridSplitWeights(std::nullopt, 9, 8), std::nullopt);

    EXPECT_EQ(resizeNeighborIndex(0, W{8, 8}, true), 1u);
    EXPECT_EQ(resizeNeighborIndex(1, W{3, 5, 8}, true), 2u);
    EXPECT_EQ(resizeNeighborIndex(1, W{1, 14, 1}, true), std::nullopt);
    EXPECT_EQ(resizeNeighborIndex(1, W{1, 14, 1}, false), 0u);

    const auto root = tree("h(v(1, 2), 3)");
    EXPECT_EQ(root.splitContaining({1, 2}), (LayoutPlacementSplitLocation{{}, LayoutPlacementAxis::horizontal, 0}));
    EXPECT_EQ(root.splitContaining({2}), (LayoutPlacementSplitLocation{{0}, LayoutPlacementAxis::vertical, 1}));
    EXPECT_EQ(root.splitContaining({2, 3}), std::nullopt);
}

}  // namespace
}  // namespace torvane::layout_region_resize_plan_tests
