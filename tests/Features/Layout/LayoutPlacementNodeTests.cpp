/*
 * Checks the tree of splits behind a layout: how weights divide a rectangle, the order in which
 * leaves are visited, and what makes two trees equal. Trees are written as short text, with h and
 * v for the split direction and optional weights in braces. Frames are computed in the unit
 * square, so they can be read as shares.
 */
#include <gtest/gtest.h>

#include "Features/Layout/LayoutPlacementNode.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::layout_placement_node_tests {
namespace {

using testing::text;
using testing::tree;

std::vector<Rect> unitFramesOf(const LayoutPlacementNode& node) {
    std::vector<Rect> frames;
    for (const auto& leaf : node.treeRegions(layoutUnitSquare)) frames.push_back(leaf.region);
    return frames;
}

TEST(LayoutPlacementNodeTests, SplitsLayTheirChildrenOutByValidWeights) {
    struct Case {
        const char* tree;
        std::vector<Rect> frames;
    };
    // The expected last shares are written as 1 - 2 * third, the remainder, because in floating
    // point that can differ from a third in the last bit.
    const double third = 1.0 / 3;
    const Case cases[] = {
        {"h(1, 2){2, 1}", {Rect(0, 0, 2 * third, 1), Rect(2 * third, 0, 1 - 2 * third, 1)}},
        // Wrong counts and weights below 1 fall back to equal shares.
        {"h(1, 2, 3){1, 0, 1}", {Rect(0, 0, third, 1), Rect(third, 0, third, 1), Rect(2 * third, 0, 1 - 2 * third, 1)}},
        {"h(1, 2, 3){1, 1}", {Rect(0, 0, third, 1), Rect(third, 0, third, 1), Rect(2 * third, 0, 1 - 2 * third, 1)}},
        {"h(1, 2, 3)", {Rect(0, 0, third, 1), Rect(third, 0, third, 1), Rect(2 * third, 0, 1 - 2 * third, 1)}},
        // The first child of a vertical split is the top one (y grows downwards).
        {"v(1, 2){1, 3}", {Rect(0, 0, 1, 0.25), Rect(0, 0.25, 1, 0.75)}},
        {"h(1, v(2, 3))", {Rect(0, 0, 0.5, 1), Rect(0.5, 0, 0.5, 0.5), Rect(0.5, 0.5, 0.5, 0.5)}},
    };
    for (const auto& c : cases) EXPECT_EQ(unitFramesOf(tree(c.tree)), c.frames) << c.tree;

    // The last child takes what remains, so the widths add up to exactly 1.
    const auto thirds = unitFramesOf(tree("h(1, 2, 3)"));
    EXPECT_EQ(thirds[0].width() + thirds[1].width() + thirds[2].width(), 1.0);
    EXPECT_TRUE(splitChildFrames({}, std::nullopt, LayoutPlacementAxis::horizontal, layoutUnitSquare).empty());
    EXPECT_EQ(normalizedSplitWeights(LayoutPlacementNode::Weights{3, 1}, 2), (LayoutPlacementNode::Weights{3, 1}));
    // One invalid weight discards the whole list: the valid 3 is not kept, and both children get
    // 1.
    EXPECT_EQ(normalizedSplitWeights(LayoutPlacementNode::Weights{3, -1}, 2), (LayoutPlacementNode::Weights{1, 1}));
}

TEST(LayoutPlacementNodeTests, TraversalsWalkTheLeavesInTreeOrder) {
    const auto root = tree("h(1, v(2, 3))");
    EXPECT_EQ(root.regionIDs(), (std::vector<LayoutRegionID>{1, 2, 3}));
    EXPECT_TRUE(root.containsRegion(3));
    EXPECT_FALSE(root.containsRegion(4));
    // The argument lists regions to skip. Skipping 1 moves the first region on to 2, and skipping
    // all of them leaves no result.
    EXPECT_EQ(root.firstRegion({}), 1);
    EXPECT_EQ(root.firstRegion({1}), 2);
    EXPECT_EQ(root.lastRegion({}), 3);
    EXPECT_EQ(root.lastRegion({3}), 2);
    EXPECT_EQ(root.firstRegion({1, 2, 3}), std::nullopt);
    EXPECT_EQ(root.lastRegion({1, 2, 3}), std::nullopt);
}

TEST(LayoutPlacementNodeTests, EqualityTellsAbsentWeightsFromExplicitEqualOnes) {
    EXPECT_EQ(tree("h(1, v(2, 3))"), tree("h(1, v(2, 3))"));
    // Both trees give the same frames, but a split without weights is still a different value from
    // one that spells them out.
    EXPECT_NE(tree("h(1, 2)"), tree("h(1, 2){1, 1}"));
    EXPECT_NE(tree("h(1, 2)"), tree("v(1, 2)"));
    EXPECT_NE(tree("h(1, 2)"), tree("h(2, 1)"));
    // A split with a single child is not treated as the bare leaf.
    EXPECT_NE(tree("1"), tree("h(1)"));
    EXPECT_EQ(text(tree("h(1, v(2, 3)){2, 1}")), "h(1, v(2, 3)){2, 1}");

    // A copy is a value of its own.
    auto copy = tree("h(1, 2)");
    const auto original = copy;
    LayoutRegionID next = 3;
    // Splitting changes the tree in place. If copies shared their children, the original taken
    // above would change too.
    ASSERT_TRUE(copy.splitRegion(2, LayoutPlacementDirection::down, next));
    EXPECT_EQ(text(original), "h(1, 2)");
}

}  // namespace
}  // namespace torvane::layout_placement_node_tests
