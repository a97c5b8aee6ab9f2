/*
 * Checks the geometry behind tidying up windows: which command, if any, a window's place and size
 * earn on a 1440 by 900 display. A table feeds one window to one rule at a time and compares the
 * described command, with an empty string for no proposal. Separate tests pin the slot frames, the
 * tolerances and the on-screen limit, then run a mixed list through two rules. They share one
 * constant screen and gap context.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "Features/Layout/TidyUpGeometry.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::tidy_up_geometry_tests {
namespace {

using Gap = WindowLayoutGap;
using testing::describe;
using testing::layoutWindow;

const Rect screen(0, 0, 1440, 900);
// The expected frames follow from 16 points of margin and of gap: the available frame is (16, 16,
// 1408, 868), and a half is (1408 - 16) / 2 = 696 wide or (868 - 16) / 2 = 426 high.
const WindowLayoutContext context{screen, Gap::standard};

using Rule = std::vector<TidyUpCandidate> (*)(const std::vector<SelectedWindow>&, const Rect&, const WindowLayoutContext&);

struct RuleCase {
    const char* name;
    Rule rule;
    std::optional<Rect> bounds;
    // The command the window gets, empty for none.
    const char* expected;
};

class TidyUpRuleCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TidyUpRuleCases, ProposeTheTidyFrame) {
    const auto& c = GetParam();
    const auto candidates = c.rule({layoutWindow(c.bounds, 100, "w")}, screen, context);
    // A proposal reads as the window's title and its command. The title is left off when nothing
    // is expected, because describing no candidates gives an empty string.
    EXPECT_EQ(describe(candidates), std::string(c.expected).empty() ? "" : "w " + std::string(c.expected));
}

// The oversized window is scaled by 1408 / 1600 = 0.88, so its height of 900 becomes 792. The
// offscreen one ends at 1034 + 400 = 1434, past the available right edge at 1424, and moves to x
// 1024. For maximizing, 1390 by 850 covers about 91 percent of the screen, 1300 by 850 about 85.
const RuleCase ruleCases[] = {
    // Roughly the left half (within 40 of the gapless half) but 14 points off the exact one.
    {"LeftHalfSnaps", tidyUpCommonLayoutCandidates, Rect(30, 30, 690, 860), "frame(16, 16, 696, 868)"},
    {"WithinTwelveOfTheSlotStays", tidyUpCommonLayoutCandidates, Rect(10, 5, 700, 880), ""},
    {"BottomRightQuarterSnaps", tidyUpCommonLayoutCandidates, Rect(700, 20, 740, 420), "frame(728, 16, 696, 426)"},
    {"TopHalfSnaps", tidyUpCommonLayoutCandidates, Rect(0, 440, 1440, 460), "frame(16, 458, 1408, 426)"},
    {"AFreeWindowHasNoSlot", tidyUpCommonLayoutCandidates, Rect(300, 200, 500, 400), ""},
    {"NearlyFullScreenIsMaximized", tidyUpMaximizeCandidates, Rect(30, 30, 1390, 850), "maximize"},
    {"TheAvailableFrameIsAlreadyMaximized", tidyUpMaximizeCandidates, Rect(16, 16, 1408, 868), ""},
    {"EightyFivePercentIsNotFullScreen", tidyUpMaximizeCandidates, Rect(100, 60, 1300, 850), ""},
    {"OversizedShrinksKeepingItsAspect", tidyUpOversizedCandidates, Rect(0, 0, 1600, 900), "frame(16, 16, 1408, 792)"},
    {"AFittingWindowIsNotOversized", tidyUpOversizedCandidates, Rect(-100, 16, 800, 860), ""},
    {"OffscreenMovesBackInside", tidyUpOffscreenCandidates, Rect(1034, 100, 400, 300), "frame(1024, 100, 400, 300)"},
    {"AQuarterPointOutIsNoChange", tidyUpOffscreenCandidates, Rect(1024.25, 100, 400, 300), ""},
    {"OversizedIsNotOffscreensBusiness", tidyUpOffscreenCandidates, Rect(0, 0, 1600, 900), ""},
    {"OuterGapClearsTheMargin", tidyUpOuterScreenGapCandidates, Rect(5, 300, 400, 300), "frame(16, 300, 400, 300)"},
    {"OuterGapAtTheTopRight", tidyUpOuterScreenGapCandidates, Rect(1030, 590, 400, 300), "frame(1024, 584, 400, 300)"},
    {"OuterGapLeavesSlotWindows", tidyUpOuterScreenGapCandidates, Rect(5, 5, 715, 890), ""},
    {"OuterGapLeavesNearlyFullWindows", tidyUpOuterScreenGapCandidates, Rect(5, 5, 1400, 890), ""},
    // Mostly off the display, without bounds or without area: no rule looks at it.
    {"MostlyOffTheDisplay", tidyUpOversizedCandidates, Rect(0, 0, 3000, 1000), ""},
    {"NoBounds", tidyUpOffscreenCandidates, std::nullopt, ""},
    {"NoArea", tidyUpOuterScreenGapCandidates, Rect(5, 300, 0, 300), ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TidyUpRuleCases, ::testing::ValuesIn(ruleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// slotFrame takes off margins and gaps while roughFrame splits the bare display, so a quarter is
// 696 by 426 in one and 720 by 450 in the other. y grows upwards: the top half starts at 458.
TEST(TidyUpGeometryTests, SlotFramesAndTolerances) {
    EXPECT_EQ(slotFrame(TidyUpLayoutSlot::leftHalf, context), Rect(16, 16, 696, 868));
    EXPECT_EQ(slotFrame(TidyUpLayoutSlot::rightHalf, context), Rect(728, 16, 696, 868));
    EXPECT_EQ(slotFrame(TidyUpLayoutSlot::topHalf, context), Rect(16, 458, 1408, 426));
    EXPECT_EQ(slotFrame(TidyUpLayoutSlot::bottomRightQuarter, context), Rect(728, 16, 696, 426));
    EXPECT_EQ(roughFrame(TidyUpLayoutSlot::topRightQuarter, context), Rect(720, 450, 720, 450));
    std::string tolerances;
    for (const Gap gap : allCases<Gap>()) tolerances += std::to_string(int(tidyUpRoughSlotTolerance(gap))) + " ";
    EXPECT_EQ(tolerances, "40 40 40 48 64 ");

    // Half of the area on the screen is just enough: 400 of 800 points pass, 399 do not.
    EXPECT_TRUE(tidyUpIsOnScreen(Rect(-400, 0, 800, 400), screen));
    EXPECT_FALSE(tidyUpIsOnScreen(Rect(-401, 0, 800, 400), screen));
    EXPECT_FALSE(tidyUpIsOnScreen(Rect(0, 0, 0, 400), screen));
    EXPECT_FALSE(tidyUpIsOnScreen(std::nullopt, screen));

    // There is no frame for a window wider than the available 1408 points, nor for one only half a
    // point short of the margin.
    EXPECT_EQ(tidyUpOuterGapFrame(Rect(0, 0, 1420, 100), context), std::nullopt);
    EXPECT_EQ(tidyUpOuterGapFrame(Rect(15.5, 100, 100, 100), context), std::nullopt);
}

// The window at x 3000 lies wholly beyond the 1440 point display, so neither rule names it; the
// other results come in list order.
TEST(TidyUpGeometryTests, RulesKeepTheWindowOrderAndSkipWhatIsOffTheDisplay) {
    const std::vector<SelectedWindow> windows{
        layoutWindow(Rect(30, 30, 1390, 850), 1, "full"),
        layoutWindow(Rect(30, 30, 690, 860), 2, "left"),
        layoutWindow(Rect(3000, 0, 800, 600), 3, "elsewhere"),
        layoutWindow(Rect(740, 30, 690, 860), 4, "right"),
    };
    EXPECT_EQ(describe(tidyUpMaximizeCandidates(windows, screen, context)), "full maximize");
    EXPECT_EQ(describe(tidyUpCommonLayoutCandidates(windows, screen, context)),
              "left frame(16, 16, 696, 868); right frame(728, 16, 696, 868)");
    for (const Rule rule : {tidyUpMaximizeCandidates, tidyUpCommonLayoutCandidates, tidyUpOversizedCandidates,
                            tidyUpOffscreenCandidates, tidyUpOuterScreenGapCandidates}) {
        EXPECT_TRUE(rule({}, screen, context).empty());
    }
}

}  // namespace
}  // namespace torvane::tidy_up_geometry_tests
