// The diagrams' geometry: where the frame expectations land in the 88 by 55 tile, and the display
// tiles of the screen expectations.

#include <gtest/gtest.h>

#include "Features/Regression/Views/RegressionExpectationDiagrams.hpp"

namespace torvane::regression_expectation_diagrams_tests {
namespace {

using Diagrams = RegressionExpectationDiagrams;
using FrameKind = RegressionFrameExpectation::Kind;

// The placements are products of fractions such as 80 * 0.56, so they are compared within a tiny
// tolerance instead of exactly. The label names the table row, as all rows share these four
// checks.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << what;
}

TEST(RegressionExpectationDiagramsTests, FrameExpectationsLandInTheTileInsideItsInset) {
    // The inner area is 80 by 47 from (4, 4); y grows downwards.
    struct Case {
        RegressionFrameExpectation expectation;
        Rect placement;
        std::string title;
    };
    // The inset of 4 on each side leaves 88 - 8 = 80 by 55 - 8 = 47. A width is a share of that:
    // 7/16 of 80 is 35 and 5/8 is 50. A normalized frame is flipped, as its y counts upwards: for
    // the bottom-left quarter the top edge lies at 1 - 0 - 0.5 = 0.5 of the height, so y is 4 +
    // 23.5 = 27.5. The last row reaches x = 44 + 80 = 124, beyond the tile's 88, and keeps its
    // full width.
    const std::vector<Case> cases{
        {RegressionFrameExpectation::named(FrameKind::maximized), {4, 4, 80, 47}, "Maximized"},
        {RegressionFrameExpectation::named(FrameKind::leftHalf), {4, 4, 40, 47}, "Left Half"},
        {RegressionFrameExpectation::named(FrameKind::rightHalf), {44, 4, 40, 47}, "Right Half"},
        {RegressionFrameExpectation::named(FrameKind::leftSevenSixteenths), {4, 4, 35, 47}, "Left 7/16"},
        {RegressionFrameExpectation::named(FrameKind::leftFiveEighths), {4, 4, 50, 47}, "Left 5/8"},
        {RegressionFrameExpectation::named(FrameKind::topLeftFiveEighthsHeight), {4, 4, 40, 47 * 0.625}, "Top Left, 5/8 Height"},
        {RegressionFrameExpectation::named(FrameKind::centered), {4 + 80 * 0.22, 4 + 47 * 0.18, 80 * 0.56, 47 * 0.64}, "Centered"},
        {RegressionFrameExpectation::named(FrameKind::unchanged), {4 + 80 * 0.18, 4 + 47 * 0.16, 80 * 0.64, 47 * 0.68}, "Unchanged"},
        {RegressionFrameExpectation::named(FrameKind::changed), {4 + 80 * 0.1, 4 + 47 * 0.24, 80 * 0.8, 47 * 0.52}, "Changed"},
        {RegressionFrameExpectation::normalized({0, 0, 1, 1}), {4, 4, 80, 47}, "Relative Frame"},
        // Measured from the bottom: the bottom-left quarter, not the top-left one.
        {RegressionFrameExpectation::normalized({0, 0, 0.5, 0.5}), {4, 4 + 23.5, 40, 23.5}, "Relative Frame"},
        // Nothing is clamped.
        {RegressionFrameExpectation::normalized({0.5, 0, 1, 0.5}), {44, 27.5, 80, 23.5}, "Relative Frame"},
    };
    // The title has two uses: it is the caption the row expects and the label of a failing
    // placement.
    for (const auto& entry : cases) {
        expectRect(Diagrams::framePlacementInTile(entry.expectation), entry.placement, entry.title);
        EXPECT_EQ(Diagrams::frameCaptionTitle(entry.expectation), entry.title);
    }
}

TEST(RegressionExpectationDiagramsTests, OnlyUnchangedAndChangedDrawASymbolOverTheTile) {
    EXPECT_EQ(Diagrams::frameOverlaySymbol(RegressionFrameExpectation::named(FrameKind::unchanged)), "equal");
    EXPECT_EQ(Diagrams::frameOverlaySymbol(RegressionFrameExpectation::named(FrameKind::changed)),
              "arrow.up.left.and.arrow.down.right");
    // The expectations are built from the kind and an empty rectangle, which shows that the symbol
    // depends on the kind alone, even for a normalized frame.
    for (const auto kind : {FrameKind::leftHalf, FrameKind::maximized, FrameKind::centered, FrameKind::normalized}) {
        EXPECT_EQ(Diagrams::frameOverlaySymbol({kind, {}}), "");
    }
    EXPECT_EQ(Diagrams::frameCaptionSymbol(RegressionFrameExpectation::named(FrameKind::rightHalf)), "rectangle.righthalf.filled");
}

TEST(RegressionExpectationDiagramsTests, ScreenExpectationsShowOneToThreeDisplaysWithTheExpectedOneHighlighted) {
    using Kind = RegressionScreenExpectation::Kind;
    using Tile = Diagrams::DisplayTile;
    // A tile holds its position, its label and whether it is the expected display. Position and
    // label usually agree, but they are separate values because they can differ.
    struct Case {
        RegressionScreenExpectation expectation;
        std::vector<Tile> tiles;
        std::string title;
    };
    // The number of tiles follows from the expectation. Display 1 still draws a second tile, so
    // that there is another display to tell it from. Display 7 draws no seven tiles: the row stops
    // at three, and the third, at position 3, carries the label "7" and the highlight.
    const std::vector<Case> cases{
        {RegressionScreenExpectation::named(Kind::unchanged), {{1, "1", true}}, "Same Display"},
        {RegressionScreenExpectation::named(Kind::changed), {{1, "1", false}, {2, "2", true}}, "Different Display"},
        {RegressionScreenExpectation::displayNumber(1), {{1, "1", true}, {2, "2", false}}, "Relative Display 1"},
        {RegressionScreenExpectation::displayNumber(2), {{1, "1", false}, {2, "2", true}}, "Relative Display 2"},
        {RegressionScreenExpectation::displayNumber(3), {{1, "1", false}, {2, "2", false}, {3, "3", true}}, "Relative Display 3"},
        {RegressionScreenExpectation::displayNumber(7), {{1, "1", false}, {2, "2", false}, {3, "7", true}}, "Relative Display 7"},
    };
    // The tiles are compared as a whole list, so a missing tile, a wrong order or a second
    // highlight fails as well.
    for (const auto& entry : cases) {
        EXPECT_EQ(Diagrams::displayTiles(entry.expectation), entry.tiles) << entry.title;
        EXPECT_EQ(Diagrams::screenCaptionTitle(entry.expectation), entry.title);
    }
    // The caption's symbol differs between staying on the same display and a numbered one.
    EXPECT_EQ(Diagrams::screenCaptionSymbol(RegressionScreenExpectation::named(Kind::unchanged)), "display");
    EXPECT_EQ(Diagrams::screenCaptionSymbol(RegressionScreenExpectation::displayNumber(2)), "rectangle.2.swap");
}

}  // namespace
}  // namespace torvane::regression_expectation_diagrams_tests
