/*
 * Checks how a window frame is carried from one display's usable area to another's, along with the
 * geometry helpers for gaps, clamping and rounding. A frame that nearly fills its source fills the
 * target. Other frames are shrunk if they do not fit, then placed at the same share of the free
 * space, and the result is rounded to whole points.
 */
#include <gtest/gtest.h>

#include "Features/Layout/FrameCarriedToDisplay.hpp"
#include "Features/Layout/LayoutRectGeometry.hpp"

namespace torvane::frame_carried_to_display_tests {
namespace {

using Gap = WindowLayoutGap;

TEST(FrameCarriedToDisplayTests, CarriesFramesByScaleRelativePositionAndRounding) {
    const WindowLayoutContext wide{Rect(0, 0, 2000, 1200), Gap::none};
    const WindowLayoutContext small{Rect(3000, 0, 800, 600), Gap::none};
    const WindowLayoutContext large{Rect(-2560, 0, 2560, 1440), Gap::none};
    const WindowLayoutContext gapped{Rect(0, 0, 2000, 1200), Gap::standard};  // usable 16..1984 x 16..1184
    struct Case {
        const char* name;
        Rect frame;
        WindowLayoutContext from;
        WindowLayoutContext to;
        Rect expected;
    };
    // Position is the offset divided by the free space. In the tighter-axis case the scale is
    // min(800 / 1000, 600 / 800) = 0.75, giving 750 by 600. The frame sat at 500 / (2000 - 1000) =
    // 0.5, so x = 3000 + 0.5 * (800 - 750) = 3025. A frame as wide as its source or wider leaves
    // no free space to divide by, so it is centred on that axis.
    const Case cases[] = {
        {"filling the source fills the target", Rect(0, 0, 2000, 1200), wide, small, Rect(3000, 0, 800, 600)},
        {"12 points short on every side still fills", Rect(12, 12, 1976, 1176), wide, small, Rect(3000, 0, 800, 600)},
        {"13 points short does not", Rect(13, 12, 1975, 1176), wide, large, Rect(-2256, 132, 1975, 1176)},
        {"filling the gapped area fills the target's gapped area", Rect(16, 16, 1968, 1168), gapped,
         WindowLayoutContext{Rect(3000, 0, 800, 600), Gap::standard}, Rect(3016, 16, 768, 568)},
        {"shrunk by the tighter axis", Rect(500, 200, 1000, 800), wide, small, Rect(3025, 0, 750, 600)},
        {"never grown", Rect(500, 200, 1000, 800), wide, large, Rect(-1780, 320, 1000, 800)},
        {"centred stays centred", Rect(600, 400, 800, 400), wide, large, Rect(-1680, 520, 800, 400)},
        {"touching the left edge stays there", Rect(0, 300, 800, 400), wide, large, Rect(-2560, 390, 800, 400)},
        {"as wide as the source is centred", Rect(0, 100, 2000, 500), wide, small, Rect(3000, 57, 800, 200)},
        {"wider than the source is centred too", Rect(-100, 100, 2200, 500), wide, large, Rect(-2380, 134, 2200, 500)},
        {"a zero-sized frame keeps its size", Rect(1000, 600, 0, 0), wide, small, Rect(3400, 300, 0, 0)},
        {"halves round away from zero", Rect(0, 0, 101, 100), wide, WindowLayoutContext{Rect(-0.5, 2.5, 50.5, 1000), Gap::none},
         Rect(-1, 3, 51, 50)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameCarriedToDisplay(c.frame, c.from, c.to), c.expected) << c.name;
    }
}

TEST(FrameCarriedToDisplayTests, AGapWiderThanHalfTheDisplayCollapsesToTheCentreLine) {
    // The gap is 32 on each side, and 64 does not fit into a height of 40, so the height becomes 0
    // at the middle, y = 20. The other axis is still inset normally: 1000 - 64 = 936.
    const WindowLayoutContext low{Rect(0, 0, 1000, 40), Gap::generous};
    EXPECT_EQ(low.availableFrame(), Rect(32, 20, 936, 0));
    const WindowLayoutContext narrow{Rect(100, 0, 50, 800), Gap::generous};
    EXPECT_EQ(narrow.availableFrame(), Rect(125, 32, 0, 736));
    // A frame carried onto a display whose usable height is zero keeps its size and sits on the line.
    EXPECT_EQ(frameCarriedToDisplay(Rect(100, 100, 400, 300), WindowLayoutContext{Rect(0, 0, 2000, 1200), Gap::none}, low),
              Rect(66, 20, 400, 300));
}

TEST(FrameCarriedToDisplayTests, KeptInsideMovesWithoutResizingAndNearlyCoversAllowsTwelvePoints) {
    const Rect bounds(0, 0, 1000, 800);
    // The far edges would pass the bounds, so the origin is pulled back to 1000 - 200 = 800 and
    // 800 - 200 = 600.
    EXPECT_EQ(keptInside(Rect(900, 700, 200, 200), bounds), Rect(800, 600, 200, 200));
    EXPECT_EQ(keptInside(Rect(-50, 10, 200, 200), bounds), Rect(0, 10, 200, 200));
    // Too wide to fit, so the frame starts at the near edge and sticks out on the far side.
    EXPECT_EQ(keptInside(Rect(300, 300, 1200, 100), bounds), Rect(0, 300, 1200, 100));
    EXPECT_EQ(keptInside(Rect(100, 100, 200, 200), bounds), Rect(100, 100, 200, 200));
    EXPECT_TRUE(nearlyCovers(Rect(12, 12, 976, 776), bounds));
    // The right edge is at 12 + 975 = 987, which is 13 points short and one more than allowed.
    EXPECT_FALSE(nearlyCovers(Rect(12, 12, 975, 776), bounds));
    EXPECT_TRUE(nearlyCovers(Rect(-10, -10, 1020, 820), bounds));
    EXPECT_EQ(roundedToWholePoints(Rect(0.5, -0.5, 10.49, 2.5)), Rect(1, -1, 10, 3));
}

}  // namespace
}  // namespace torvane::frame_carried_to_display_tests
