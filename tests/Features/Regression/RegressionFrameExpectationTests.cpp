/*
 * Pins down how an expected window frame is computed from a window's initial frame and the bounds
 * of its screen, how expectations are written as text, and which normalized frames count as valid.
 * The checks are tables of plain values, and nothing is shared between the tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Features/Regression/RegressionFrameExpectation.hpp"

namespace torvane::regression_frame_expectation_tests {
namespace {

using Kind = RegressionFrameExpectation::Kind;

TEST(RegressionFrameExpectationTests, ExpectedFrameTable) {
    // The bounds start at y 25, so a formula that forgets to add the origin gives a wrong y.
    const Rect bounds(0, 25, 1440, 875);
    const Rect initial(100, 100, 400, 300);
    struct Row {
        RegressionFrameExpectation expectation;
        Rect expected;
    };
    // Widths are fractions of 1440: 7/16 is 630 and 5/8 is 900. Centring gives x = (1440 - 400) /
    // 2 = 520 and y = 25 + (875 - 300) / 2 = 312.5. The top-left frame is 5/8 × 875 = 546.875 high
    // and starts at 900 - 546.875 = 353.125, so the top is at the larger y.
    const Row rows[] = {
        {RegressionFrameExpectation::named(Kind::unchanged), initial},
        {RegressionFrameExpectation::named(Kind::changed), initial},
        {RegressionFrameExpectation::named(Kind::leftSevenSixteenths), Rect(0, 25, 630, 875)},
        {RegressionFrameExpectation::named(Kind::leftHalf), Rect(0, 25, 720, 875)},
        {RegressionFrameExpectation::named(Kind::leftFiveEighths), Rect(0, 25, 900, 875)},
        {RegressionFrameExpectation::named(Kind::rightHalf), Rect(720, 25, 720, 875)},
        {RegressionFrameExpectation::named(Kind::maximized), bounds},
        {RegressionFrameExpectation::named(Kind::centered), Rect(520, 312.5, 400, 300)},
        {RegressionFrameExpectation::named(Kind::topLeftFiveEighthsHeight), Rect(0, 353.125, 720, 546.875)},
        {RegressionFrameExpectation::normalized({0.25, 0.5, 0.5, 0.5}), Rect(360, 462.5, 720, 437.5)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expectation.expectedFrame(initial, bounds), row.expected) << row.expectation.label();
        const bool relative = row.expectation.kind == Kind::unchanged || row.expectation.kind == Kind::changed;
        // Without bounds only the frames relative to the initial one can be computed.
        EXPECT_EQ(row.expectation.expectedFrame(initial, std::nullopt), relative ? std::optional(initial) : std::nullopt)
            << row.expectation.label();
    }
    // A window larger than the bounds keeps its size when centred.
    EXPECT_EQ(RegressionFrameExpectation::named(Kind::centered).expectedFrame(Rect(0, 0, 2000, 1000), bounds),
              Rect(-280, -37.5, 2000, 1000));
}

TEST(RegressionFrameExpectationTests, Labels) {
    // Whole numbers keep one decimal, so 1 is written as 1.0.
    EXPECT_EQ(RegressionFrameExpectation::normalized({0.25, 0.5, 0.5, 1}).label(), "normalized(0.25,0.5,0.5,1.0)");
    EXPECT_EQ(RegressionFrameExpectation::normalized({0, 0.1, 0.3, 0.6}).label(), "normalized(0.0,0.1,0.3,0.6)");
    EXPECT_EQ(RegressionFrameExpectation::named(Kind::topLeftFiveEighthsHeight).label(), "topLeftFiveEighthsHeight");
    EXPECT_EQ(regressionNumberText(875), "875.0");
    EXPECT_EQ(regressionNumberText(312.5), "312.5");
}

TEST(RegressionFrameExpectationTests, NormalizedFrameValidity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        RegressionNormalizedFrame frame;
        bool valid;
    };
    // A frame may touch the edge (0.5 + 0.5 = 1) but not pass it (0.6 + 0.5 = 1.1), and its sides
    // must be above zero. NaN makes ordinary comparisons false, so it needs its own row.
    const Row rows[] = {
        {{0, 0, 1, 1}, true},       {{0.5, 0, 0.5, 1}, true},  {{0.6, 0, 0.5, 1}, false}, {{0, 0, 0, 1}, false},
        {{-0.1, 0, 0.5, 1}, false}, {{0, 0.5, 1, 0.6}, false}, {{nan, 0, 0.5, 1}, false}, {{0, 0, 1, -1}, false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.frame.isValid(), row.valid) << row.frame.x << "," << row.frame.width;
}

}  // namespace
}  // namespace torvane::regression_frame_expectation_tests
