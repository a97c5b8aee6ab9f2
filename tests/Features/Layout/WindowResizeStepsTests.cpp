#include <gtest/gtest.h>

#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/WindowResizeSteps.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::window_resize_steps_tests {
namespace {

using Gap = WindowLayoutGap;
using Edge = WindowResizeEdgeBehavior;
using Density = WindowResizeGridDensity;

struct ResizeCase {
    const char* name;
    WindowLayoutContext context;
    Rect reference;
    Edge edgeBehavior;
    int steps;
    Rect expected;
};

class WindowResizeCases : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(WindowResizeCases, GiveTheSteppedFrame) {
    const auto& c = GetParam();
    EXPECT_EQ(c.context.resizedFrame(c.reference, Density::standard, c.edgeBehavior, c.steps), c.expected);
}

// 16 cells of 100 points on a 1600-point square screen without a gap.
const WindowLayoutContext square{Rect(0, 0, 1600, 1600), Gap::none};
const WindowLayoutContext wide{Rect(0, 0, 1600, 1000), Gap::none};
const WindowLayoutContext gapped{Rect(0, 0, 1600, 1000), Gap::standard};

const ResizeCase resizeCases[] = {
    // 420…980 snaps to cells 4…10 and one step gives 3…11, centred on 700.
    {"FreeWindowGrowsBothEdgesAroundItsCentre", square, Rect(420, 420, 560, 560), Edge::resizeBothDimensions, 1,
     Rect(300, 300, 800, 800)},
    {"ManyStepsStopWhenNoneIsLeft", square, Rect(420, 420, 560, 560), Edge::resizeBothDimensions, 100,
     Rect(0, 0, 1600, 1600)},
    {"ShrinkingStepsMeetInTheMiddle", square, Rect(420, 420, 560, 560), Edge::resizeBothDimensions, -2,
     Rect(600, 600, 200, 200)},
    {"OneCellCannotShrink", square, Rect(700, 700, 100, 100), Edge::resizeBothDimensions, -1, Rect(700, 700, 100, 100)},
    // The left half touches left, top and bottom: only its right edge moves.
    {"AdaptiveLeftHalfChangesWidthOnly", wide, Rect(0, 0, 800, 1000), Edge::adaptive, 1, Rect(0, 0, 900, 1000)},
    {"AdaptiveLeftHalfShrinksFromTheRight", wide, Rect(0, 0, 800, 1000), Edge::adaptive, -2, Rect(0, 0, 600, 1000)},
    // Nothing pinned: growing from cell 0 cannot move the left edge, so the right edge goes.
    {"IgnoreEdgesGrowsAwayFromTheEdge", wide, Rect(0, 0, 800, 1000), Edge::ignoreEdges, 1, Rect(0, 0, 900, 1000)},
    {"ZeroStepsGiveTheFittedFrame", wide, Rect(-40, 20, 3200, 1000), Edge::adaptive, 0, Rect(0, 20, 1600, 500)},
    {"OversizedReferenceIsScaledFirst", wide, Rect(0, 0, 3200, 1000), Edge::ignoreEdges, -1, Rect(100, 63, 1400, 375)},
    // With a gap an edge touches when it is within 12 points of the available frame's edge and
    // nearer to it than to the screen's edge (10 is; 4 is nearer the screen's edge).
    {"GapEdgeTouchesNearTheAvailableFrame", gapped, Rect(10, 300, 400, 400), Edge::adaptive, 1,
     Rect(16, 300, 482, 400)},
    {"GapEdgeAtTheScreenEdgeDoesNotTouch", gapped, Rect(4, 300, 400, 400), Edge::adaptive, 1, Rect(16, 266, 482, 468)},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowResizeCases, ::testing::ValuesIn(resizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowResizeStepsTests, NearestSpanAndSteppedSpan) {
    EXPECT_EQ(nearestGridSpan(false, false, 16, 420, 980, 0, 1600, 0), (GridSpan{4, 10}));
    EXPECT_EQ(nearestGridSpan(true, false, 16, 420, 980, 0, 1600, 0), (GridSpan{0, 10}));
    EXPECT_EQ(nearestGridSpan(false, true, 16, 420, 980, 0, 1600, 0), (GridSpan{4, 16}));
    // Equal costs keep the smaller start.
    EXPECT_EQ(nearestGridSpan(false, false, 16, 150, 1000, 0, 1600, 0), (GridSpan{1, 10}));
    // Inner grid lines leave half a gap on each side.
    EXPECT_EQ(steppedResizeSpan(false, false, 1, 16, 420, 980, 0, 1600, 16), std::pair(308.0, 1092.0));
    EXPECT_EQ(steppedResizeSpan(true, false, 1, 16, 0, 980, 0, 1600, 16), std::pair(0.0, 1092.0));
    EXPECT_EQ(steppedResizeSpan(false, true, -1, 16, 420, 1600, 0, 1600, 16), std::pair(508.0, 1600.0));
    // A range with no usable span keeps the extent as it was.
    EXPECT_EQ(nearestGridSpan(false, false, 16, 0, 0.5, 0, 0.5, 0), std::nullopt);
    EXPECT_EQ(steppedResizeSpan(false, false, 3, 16, 0.1, 0.4, 0, 0.5, 0), std::pair(0.1, 0.4));
}

}  // namespace
}  // namespace torvane::window_resize_steps_tests
