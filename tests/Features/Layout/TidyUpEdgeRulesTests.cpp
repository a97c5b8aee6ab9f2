/*
 * Checks the rules that propose new frames for windows that overlap slightly, stand unevenly apart
 * or are almost in line. A table row turns its rectangles into windows titled A, B, C and so on,
 * passes them to a rule and compares the candidates, written as one text, so it fixes who changes,
 * in which order and to what frame. The pair rules take windows already filtered by
 * tidyUpFramedWindows, while the nearby edge rule takes the plain windows with the excluded ids.
 * The last test calls the median, clustering, tolerance and filter helpers directly.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "Features/Layout/TidyUpEdgeRules.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::tidy_up_edge_rules_tests {
namespace {

using Gap = WindowLayoutGap;
using Mode = TidyUpEdgeAlignmentMode;
using testing::describe;
using testing::layoutWindow;

const Rect screen(0, 0, 1440, 900);

// Titles follow the input position, 'A' plus the index, so the expected texts can name a window by
// its place in the row.
std::vector<SelectedWindow> named(const std::vector<Rect>& frames) {
    std::vector<SelectedWindow> windows;
    for (const Rect& frame : frames) {
        windows.push_back(layoutWindow(frame, 100, std::string(1, static_cast<char>('A' + windows.size()))));
    }
    return windows;
}

struct PairCase {
    const char* name;
    Gap gap;
    Mode mode;
    std::vector<Rect> windows;
    const char* expected;
};

class TidyUpPairCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(TidyUpPairCases, AlignTheResizedWindowOneGapFromItsPartner) {
    const auto& c = GetParam();
    const WindowLayoutContext context{screen, c.gap};
    const auto framed = tidyUpFramedWindows(named(c.windows), {}, screen);
    EXPECT_EQ(describe(tidyUpEdgeAlignmentCandidates(framed, context, c.mode)), c.expected);
}

// The standard gap is 16. In TinyOverlapIsClosed B starts at 490, so A's width becomes 490 − 16 =
// 474; in UnlevelTopsAreTriedStacked B starts at height 410 and A ends at 394. In
// AResultBelowEightyPointsIsRefused 85 − 16 leaves 69, under the minimum of 80, so A keeps its
// frame.
const PairCase pairCases[] = {
    {"TinyOverlapIsClosed", Gap::standard, Mode::tinyOverlaps, {Rect(0, 0, 500, 800), Rect(490, 10, 500, 790)},
     "A frame(0, 0, 474, 800)"},
    {"AnOverlapIsNoSplitGap", Gap::standard, Mode::splitGaps, {Rect(0, 0, 500, 800), Rect(490, 10, 500, 790)}, ""},
    {"SplitGapIsEvenedOut", Gap::standard, Mode::splitGaps, {Rect(0, 0, 500, 800), Rect(520, 0, 500, 800)},
     "A frame(0, 0, 504, 800)"},
    {"AGapWithinAPointIsRight", Gap::standard, Mode::splitGaps, {Rect(0, 0, 500, 800), Rect(517, 0, 500, 800)}, ""},
    // The right window is the one that stays, whatever the input order.
    {"TheLeftWindowIsResized", Gap::standard, Mode::splitGaps, {Rect(520, 0, 500, 800), Rect(0, 0, 500, 800)},
     "B frame(0, 0, 504, 800)"},
    {"NoGapJoinsTwelvePoints", Gap::none, Mode::splitGaps, {Rect(0, 0, 500, 800), Rect(512, 0, 500, 800)},
     "A frame(0, 0, 512, 800)"},
    {"NoGapLeavesThirtyPoints", Gap::none, Mode::splitGaps, {Rect(0, 0, 500, 800), Rect(530, 0, 500, 800)}, ""},
    {"UnlevelTopsAreTriedStacked", Gap::standard, Mode::splitGaps, {Rect(0, 0, 500, 400), Rect(10, 410, 490, 400)},
     "A frame(0, 0, 500, 394)"},
    {"NeitherSideBySideNorStacked", Gap::standard, Mode::splitGaps, {Rect(0, 0, 500, 400), Rect(600, 500, 300, 300)}, ""},
    {"AResultBelowEightyPointsIsRefused", Gap::standard, Mode::tinyOverlaps, {Rect(0, 0, 90, 800), Rect(85, 0, 500, 800)},
     ""},
    // A keeps its first candidate (from B); the pair with D would give it another, which is
    // dropped; A still serves as C's partner.
    {"OneCandidatePerWindow", Gap::standard, Mode::splitGaps,
     {Rect(0, 420, 500, 400), Rect(520, 420, 500, 400), Rect(0, 0, 500, 400), Rect(0, 840, 500, 60)},
     "A frame(0, 420, 504, 400); C frame(0, 0, 500, 404)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TidyUpPairCases, ::testing::ValuesIn(pairCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NearbyCase {
    const char* name;
    Gap gap;
    std::vector<Rect> windows;
    // Given by title, because the ids exist only once the windows are built; the test translates
    // them.
    std::set<std::string> excluded;
    const char* expected;
};

class TidyUpNearbyEdgeCases : public ::testing::TestWithParam<NearbyCase> {};

TEST_P(TidyUpNearbyEdgeCases, SnapEdgesToTheirClustersMedian) {
    const auto& c = GetParam();
    const auto windows = named(c.windows);
    std::set<Uuid> excluded;
    for (const auto& window : windows) {
        if (c.excluded.contains(window.window.title)) excluded.insert(window.id());
    }
    EXPECT_EQ(describe(tidyUpNearbyEdgeCandidates(windows, {screen, c.gap}, excluded, screen)), c.expected);
}

// B is the link: without it A and C are 26 apart, over the threshold of 16, and neither moves.
const std::vector<Rect> chained{Rect(100, 100, 300, 200), Rect(112, 350, 400, 150), Rect(126, 550, 200, 250)};

// Y grows upwards, so a top edge is y plus height. In RightEdgesResize the right edges are 400 and
// 390 and the median is 395; B comes first, having the lower coordinate. In
// ResultsAreKeptInsideTheAvailableFrame the median 12 falls inside the margin, so both windows
// stop at 16. In the last row A's height of 900 exceeds the 868 left between the margins.
const NearbyCase nearbyCases[] = {
    // 112 − 100 and 126 − 112 are within 16, though 126 − 100 is not: one cluster, median 112.
    {"LeftEdgesChainIntoOneCluster", Gap::standard, chained, {}, "A frame(112, 100, 300, 200); C frame(112, 550, 200, 250)"},
    {"ExcludedWindowsTakeNoPart", Gap::standard, chained, {"B"}, ""},
    {"CompactKeepsTwelvePointsApart", Gap::compact, {Rect(100, 100, 300, 200), Rect(112, 350, 400, 150)}, {}, ""},
    {"ASingleWindowIsNoCluster", Gap::standard, {Rect(100, 100, 300, 200)}, {}, ""},
    // Right and top edges move by resizing, left and bottom ones by moving the window.
    {"RightEdgesResize", Gap::standard, {Rect(100, 100, 300, 200), Rect(250, 500, 140, 200)}, {},
     "B frame(250, 500, 145, 200); A frame(100, 100, 295, 200)"},
    {"TopEdgesResize", Gap::standard, {Rect(100, 100, 300, 200), Rect(600, 50, 300, 256)}, {},
     "A frame(100, 100, 300, 203); B frame(600, 50, 300, 253)"},
    {"TheMedianOfTwoIsTheirMean", Gap::standard, {Rect(100, 100, 300, 200), Rect(700, 110, 300, 400)}, {},
     "A frame(100, 105, 300, 200); B frame(700, 105, 300, 400)"},
    {"ResultsAreKeptInsideTheAvailableFrame", Gap::standard, {Rect(5, 100, 300, 200), Rect(19, 400, 300, 200)}, {},
     "A frame(16, 100, 300, 200); B frame(16, 400, 300, 200)"},
    // Taller than the available frame: no result of A's fits, so only B moves.
    {"AWindowThatCannotFitIsLeftAlone", Gap::standard, {Rect(100, 0, 300, 900), Rect(110, 0, 300, 400)}, {},
     "B frame(105, 16, 300, 400)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TidyUpNearbyEdgeCases, ::testing::ValuesIn(nearbyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long chain of right edges can put the median left of a narrow window's left edge; moving its
// right edge there would turn the window inside out, so it is left alone.
TEST(TidyUpEdgeRulesTests, NoEdgeIsMovedPastTheWindowsOtherEdge) {
    std::vector<Rect> frames;
    // Right edges run from 1000 to 1176 in steps of 16, and M's 1192 continues the chain. The
    // median of the 13 is 1096, but M starts at 1180. Tops and bottoms are 20 apart, past the
    // threshold, so they form no clusters.
    for (int k = 0; k < 12; ++k) frames.push_back(Rect(700 + 16 * k, 20 + 20 * k, 300, 100));
    frames.push_back(Rect(1180, 260, 12, 100));
    const auto candidates = tidyUpNearbyEdgeCandidates(named(frames), {screen, Gap::standard}, {}, screen);
    ASSERT_EQ(candidates.size(), 12u);
    for (const auto& candidate : candidates) EXPECT_NE(candidate.target.window.title, "M");
}

TEST(TidyUpEdgeRulesTests, ClustersMediansAndTolerances) {
    EXPECT_EQ(tidyUpMedian({}), 0);
    EXPECT_EQ(tidyUpMedian({3, 1, 2}), 2);
    // The input need not be sorted; an even count gives the mean of the two middle values, here 2
    // and 3.
    EXPECT_EQ(tidyUpMedian({4, 1, 3, 2}), 2.5);

    const auto windows = tidyUpFramedWindows(named({Rect(30, 0, 10, 10), Rect(15, 0, 10, 10), Rect(30, 20, 10, 10),
                                                    Rect(50, 0, 10, 10), Rect(90, 0, 10, 10)}),
                                             {}, screen);
    std::vector<EdgeObservation> observations;
    // Observations hold pointers, so the loop goes by reference and the windows vector must
    // outlive the clusters.
    for (const auto& window : windows) observations.push_back({&window, WindowEdge::minX});
    std::string clusters;
    // With a threshold of 20 the sorted edges 15, 30, 30 and 50 chain, since a step of exactly 20
    // still counts. E is left out of the result because a single edge makes no cluster.
    for (const auto& cluster : tidyUpEdgeClusters(observations, 20)) {
        clusters += "[";
        for (const auto& member : cluster) clusters += member.window->target.window.title;
        clusters += "]";
    }
    // Equal coordinates keep their input order; 90 is 40 past 50 and stays alone.
    EXPECT_EQ(clusters, "[BACD]");

    std::string values;
    for (const Gap gap : allCases<Gap>()) {
        values += std::to_string(int(tidyUpEdgeTolerance(gap))) + "/" + std::to_string(int(tidyUpClusterThreshold(gap))) + " ";
    }
    EXPECT_EQ(values, "24/10 24/10 32/16 48/18 64/18 ");

    // Framed windows: not excluded, with bounds, at least half on the screen.
    const auto all = named({Rect(0, 0, 100, 100), Rect(-80, 0, 100, 100), Rect(10, 10, 50, 50)});
    auto unbounded = layoutWindow(std::nullopt);
    std::vector<SelectedWindow> input = all;
    input.push_back(unbounded);
    std::string kept;
    for (const auto& window : tidyUpFramedWindows(input, {all[2].id()}, screen)) kept += window.target.window.title;
    EXPECT_EQ(kept, "A");
}

}  // namespace
}  // namespace torvane::tidy_up_edge_rules_tests
