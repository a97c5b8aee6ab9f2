/*
 * Checks how a tree of splits turns into window rectangles on a screen. A context, made of a
 * screen frame and a gap, gives an available frame; the tree's regions, held as fractions of a
 * unit square, are laid into it with one gap between neighbours and then rounded. The table cases
 * run that whole path through a selection, while the later tests call the helper steps directly:
 * edges, segment lengths, clamping, centring and insets. Expected numbers are exact, so a change
 * in rounding or in the order of inset, gap and rounding shows up here.
 */
#include <gtest/gtest.h>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/LayoutRegionFrames.hpp"
#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::layout_region_frames_tests {
namespace {

using Gap = WindowLayoutGap;
using testing::tree;

// One row of the table: a tree in the notation of the shared tree reader, the screen and gap, and
// the regions in the order the tree lists them, which the vector comparison also checks.
struct FrameCase {
    const char* name;
    const char* tree;
    WindowLayoutContext context;
    std::vector<LayoutPlacementRegion> regions;
};

class LayoutRegionFrameCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(LayoutRegionFrameCases, LayTheRegionsOutWithOneGapBetweenNeighbours) {
    const auto& c = GetParam();
    // Region 1 is selected in every row, so it alone is expected with a true flag; 100 is the next
    // region id, above all ids used in the table.
    const LayoutPlacementSelection selection{tree(c.tree), 1, 100, std::nullopt};
    EXPECT_EQ(selection.regions(c.context), c.regions);
}

// With a gap of 16 on 1000 by 800 the available frame is 968 by 768. Two columns share 968 - 16 =
// 952, so each is 476 wide and the second starts at 16 + 476 + 16 = 508.
const FrameCase frameCases[] = {
    {"TwoSideBySide", "h(1, 2)", {Rect(0, 0, 1000, 800), Gap::standard},
     {{1, Rect(16, 16, 476, 768), true}, {2, Rect(508, 16, 476, 768), false}}},
    {"NoGapFillsTheScreen", "h(1, 2)", {Rect(-1000, 0, 1000, 800), Gap::none},
     {{1, Rect(-1000, 0, 500, 800), true}, {2, Rect(-500, 0, 500, 800), false}}},
    // Region 2 is on top: screen y grows upwards.
    {"NestedColumn", "h(1, v(2, 3))", {Rect(0, 0, 1000, 800), Gap::standard},
     {{1, Rect(16, 16, 476, 768), true}, {2, Rect(508, 408, 476, 376), false}, {3, Rect(508, 16, 476, 376), false}}},
    // One gap between neighbours however the tree nests: 2 and 3 share the grid line of 4.
    {"GridLinesAreShared", "v(h(1, 4), h(2, 3))", {Rect(0, 0, 1000, 800), Gap::compact},
     {{1, Rect(8, 404, 488, 388), true},
      {4, Rect(504, 404, 488, 388), false},
      {2, Rect(8, 8, 488, 388), false},
      {3, Rect(504, 8, 488, 388), false}}},
    // Thirds of 1000 points round halves away from zero, each component on its own.
    {"ThirdsRound", "h(1, 2, 3)", {Rect(0, 0, 1000, 600), Gap::none},
     {{1, Rect(0, 0, 333, 600), true}, {2, Rect(333, 0, 333, 600), false}, {3, Rect(667, 0, 333, 600), false}}},
    // A screen narrower than twice the gap leaves an empty available frame: frames keep no length.
    {"NarrowScreen", "h(1, 2)", {Rect(0, 0, 20, 800), Gap::standard},
     {{1, Rect(10, 16, 0, 768), true}, {2, Rect(26, 16, 0, 768), false}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LayoutRegionFrameCases, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutRegionFramesTests, SelectedFrameUnitesTheSelectionElseTakesTheAvailableFrame) {
    // The half point in the origin makes rounding visible: region 2 starts at 16.5 + 476 + 16 =
    // 508.5, which becomes 509.
    const WindowLayoutContext context{Rect(0.5, 0, 1000, 800), Gap::standard};
    LayoutPlacementSelection selection{tree("h(1, v(2, 3))"), 2, 4, std::nullopt};
    EXPECT_EQ(selection.selectedFrame(context), Rect(509, 408, 476, 376));
    // Combining downwards adds region 3. The union also covers the gap between them, so its height
    // is 376 + 16 + 376 = 768.
    selection.combine(LayoutPlacementDirection::down, {});
    EXPECT_EQ(selection.selectedFrame(context), Rect(509, 16, 476, 768));
    // Region 7 is not in the tree, so nothing is selected and the available frame comes back as it
    // is, with x still at 16.5 and not rounded.
    selection = {tree("h(1, 2)"), 7, 8, std::nullopt};
    EXPECT_EQ(selection.selectedFrame(context), Rect(16.5, 16, 968, 768));
    EXPECT_EQ(selectedRegionsBounds({{1, Rect(0, 0, 10, 10), false}}), std::nullopt);
}

// A region narrower than the unit tolerance collapses into its neighbour's edge and gets no frame;
// the regions after it must keep their own frames rather than each take the next one's.
TEST(LayoutRegionFramesTests, ACollapsedRegionLeavesTheOthersTheirOwnFrames) {
    const WindowLayoutContext context{Rect(0, 0, 1000, 800), Gap::none};
    // The middle share is 1 / 200001, about 0.000005 of the width, so both its edges merge into
    // one at the middle of the screen.
    const LayoutPlacementSelection selection{tree("h(1, 2, 3){100000, 1, 100000}"), 3, 4, std::nullopt};
    const std::vector<LayoutPlacementRegion> expected{{1, Rect(0, 0, 500, 800), false}, {3, Rect(500, 0, 500, 800), true}};
    EXPECT_EQ(selection.regions(context), expected);
    EXPECT_EQ(selection.selectedFrame(context), Rect(500, 0, 500, 800));

    // The same collapse on raw unit rectangles: the result keeps one slot per input, with an empty
    // one for the collapsed region, so that indices still match.
    const auto frames = context.regionFrames({Rect(0, 0, 0.5, 1), Rect(0.5, 0, 0.00001, 1), Rect(0.50001, 0, 0.49999, 1)});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[1].has_value());
    // Regions and frames are paired by index. The only selected id, 2, has no frame, so neither
    // remaining region is marked as selected.
    EXPECT_EQ(layoutPlacementRegions({{1, {}}, {2, {}}, {3, {}}}, frames, {2}),
              (std::vector<LayoutPlacementRegion>{{1, *frames[0], false}, {3, *frames[2], false}}));
}

TEST(LayoutRegionFramesTests, EdgesSegmentsAndLengths) {
    // The input is unsorted; the result ascends, -0.2 shows up as 0, and 0.50005 is close enough
    // to 0.5 to merge with it.
    EXPECT_EQ(distinctUnitEdges({0.5, -0.2, 1, 0.50005, 0.25, 1.5}), (std::vector<double>{0, 0.25, 0.5, 1}));
    EXPECT_EQ(unitSegmentFractions({0, 0.25, 1}), (std::vector<double>{0.25, 0.75}));
    // One gap is taken off before sharing: (1000 - 16) / 2 = 492. With a length of 10 the
    // remainder would be negative, so the lengths stop at 0.
    EXPECT_EQ(gappedSegmentLengths({0.5, 0.5}, 1000, 16), (std::vector<double>{492, 492}));
    EXPECT_EQ(gappedSegmentLengths({0.5, 0.5}, 10, 16), (std::vector<double>{0, 0}));
    // Fractions that add up to zero cannot be scaled to a length, so the answer is an empty list.
    EXPECT_TRUE(gappedSegmentLengths({0, 0}, 1000, 16).empty());
    const auto none = gappedRegionFrames({Rect(0.5, 0, 0, 1)}, Rect(0, 0, 100, 100), 0);
    EXPECT_EQ(none, std::vector<std::optional<Rect>>{std::nullopt});
}

TEST(LayoutRegionFramesTests, RectangleHelpers) {
    const Rect bounds(0, 0, 1000, 800);
    // The size is kept and only the origin moves: x can be at most 1000 - 200 = 800 and y at most
    // 800 - 200 = 600.
    EXPECT_EQ(keptInside(Rect(900, 700, 200, 200), bounds), Rect(800, 600, 200, 200));
    EXPECT_EQ(keptInside(Rect(-50, 10, 200, 200), bounds), Rect(0, 10, 200, 200));
    // Longer than the bounds: the room to move in is empty, so the lower bound wins, wherever the
    // rectangle started.
    EXPECT_EQ(keptInside(Rect(300, 300, 1200, 100), bounds), Rect(0, 300, 1200, 100));
    EXPECT_EQ(keptInside(Rect(-300, 900, 100, 1000), bounds), Rect(0, 0, 100, 1000));
    // The arguments are value, lower and upper bound. When the bounds cross, as with 10 and 0, the
    // lower one is applied last and decides the result.
    EXPECT_EQ(clampedLowerBoundLast(5, 10, 0), 10);
    EXPECT_EQ(clampedLowerBoundLast(-5, 10, 0), 10);
    EXPECT_EQ(clampedLowerBoundLast(5, 0, 10), 5);

    // Each edge may fall short by up to 12 points. At width 975 the right edge is at 987, 13
    // short, and the check fails; reaching past the bounds is fine.
    EXPECT_TRUE(nearlyCovers(Rect(12, 12, 976, 776), bounds));
    EXPECT_FALSE(nearlyCovers(Rect(12, 12, 975, 776), bounds));
    EXPECT_TRUE(nearlyCovers(Rect(-10, -10, 1020, 820), bounds));
    // Every component differs by exactly 1 here, so the limit itself still counts as within.
    EXPECT_TRUE(isWithinOnePoint(Rect(1, -1, 1001, 799), bounds));
    EXPECT_FALSE(isWithinOnePoint(Rect(1.5, 0, 1000, 800), bounds));
    EXPECT_EQ(roundedToWholePoints(Rect(0.5, -0.5, 10.49, 2.5)), Rect(1, -1, 10, 3));
    EXPECT_EQ(united(Rect(0, 0, 10, 10), Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
}

TEST(LayoutRegionFramesTests, CenteredScalesDownIntoTheAvailableFrame) {
    const WindowLayoutContext screen{Rect(0, 0, 1440, 900), Gap::none};
    // The scale is the smaller of 1440 / 3000 = 0.48 and 900 / 2000 = 0.45, giving 1350 by 900 and
    // x = (1440 - 1350) / 2 = 45.
    EXPECT_EQ(centered(Rect(0, 0, 3000, 2000), screen), Rect(45, 0, 1350, 900));
    // The rectangle's own origin plays no part, and y = (900 - 301) / 2 = 299.5 rounds to 300.
    EXPECT_EQ(centered(Rect(500, 500, 400, 301), screen), Rect(520, 300, 400, 301));
    const WindowLayoutContext gapped{Rect(100, 0, 1440, 900), Gap::standard};
    EXPECT_EQ(centered(Rect(0, 0, 400, 300), gapped), Rect(620, 300, 400, 300));
    // A zero width must not upset the scaling: the size stays and x is the centre line, 720.
    EXPECT_EQ(centered(Rect(0, 0, 0, 300), screen), Rect(720, 300, 0, 300));
}

TEST(LayoutRegionFramesTests, AvailableFrameIsInsetByTheGapAtMostToTheCentre) {
    EXPECT_EQ((WindowLayoutContext{Rect(0, 0, 1440, 900), Gap::standard}.availableFrame()), Rect(16, 16, 1408, 868));
    // The inset on each axis is limited to half the length: 40 points of height allow only 20, not
    // 32, so the height ends at 0 on the centre line and is never negative.
    EXPECT_EQ((WindowLayoutContext{Rect(0, 0, 1000, 40), Gap::generous}.availableFrame()), Rect(32, 20, 936, 0));
    EXPECT_EQ((WindowLayoutContext{Rect(100, 0, 50, 800), Gap::generous}.availableFrame()), Rect(125, 32, 0, 736));
}

}  // namespace
}  // namespace torvane::layout_region_frames_tests
