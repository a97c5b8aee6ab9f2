/*
 * Tests the texts and the small preview drawings of the layout settings. The text tests compare
 * formatted durations, option titles and a key name with fixed strings. The preview tests
 * recompute the expected geometry from the canvas size, so they hold the proportions of the
 * drawings as well as their labels.
 */
#include "Features/Settings/LayoutSettingsTexts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Features/Settings/LayoutSettingsPreviews.hpp"
#include "Settings/AppSettings.hpp"

namespace torvane::layout_settings_texts_tests {
namespace {

TEST(LayoutSettingsTextsTest, DurationsReadAsWholeMilliseconds) {
    // Seconds are rounded to whole milliseconds with halves going up: 0.2345 s is 234.5 ms and
    // reads 235, and 0.0005 s is 0.5 ms and reads 1. NaN and infinity have no whole number to show
    // and give a dash.
    const std::vector<std::pair<double, std::string>> cases{
        {0.15, "150 ms"}, {0.5, "500 ms"}, {1.5, "1500 ms"}, {0.1, "100 ms"}, {0.2345, "235 ms"}, {0.0005, "1 ms"},
        {std::numeric_limits<double>::quiet_NaN(), "— ms"}, {std::numeric_limits<double>::infinity(), "— ms"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(millisecondText(seconds), text) << seconds;
}

TEST(LayoutSettingsTextsTest, OptionTitlesFollowTheCaseOrder) {
    std::vector<std::string> gaps;
    // The list is built from allCases, so a changed order of the gaps fails here just as a changed
    // title does.
    for (const auto gap : allCases<WindowLayoutGap>()) gaps.push_back(optionTitle(gap));
    EXPECT_EQ(gaps, (std::vector<std::string>{"None (0 pt)", "Compact (8 pt)", "Standard (16 pt)", "Spacious (24 pt)",
                                              "Generous (32 pt)"}));
    EXPECT_EQ(optionTitle(LayoutCreatorFocusBehavior::assignNewlyFocusedWindows), "Assign newly focused windows");
    EXPECT_EQ(optionTitle(WindowResizeEdgeBehavior::adaptive), "Adapt to edges");
    EXPECT_EQ(optionTitle(QuickLayoutAppearance::compact), "Compact");
    EXPECT_EQ(ruleInfoButtonLabel(TidyUpRule::outerScreenGaps), "More about Clear outer screen gaps");
    EXPECT_EQ(ruleTitle(TidyUpRule::nearbyEdges), "Align nearby edges");
}

struct ActionKeyNameCase {
    bool secondLayer;
    bool internalHyperKey;
    bool shiftModifier;
    std::string expected;
};

TEST(LayoutSettingsTextsTest, TheDefaultActionKeyIsRightShiftOnlyWhereLeftShiftPicksTheSecondLayer) {
    // The first row meets all three conditions for Right Shift: the second layer is on, the
    // internal Hyper key is on and Shift is not among the app shortcut modifiers. Each later row
    // breaks exactly one of them and falls back to plain Shift.
    const std::vector<ActionKeyNameCase> cases{{true, true, false, "Right Shift"},
                                               {true, true, true, "Shift"},
                                               {true, false, false, "Shift"},
                                               {false, true, false, "Shift"}};
    for (const auto& c : cases) {
        AppSettings settings;
        settings.isSecondHyperLayerEnabled = c.secondLayer;
        settings.usesInternalHyperKey = c.internalHyperKey;
        settings.appShortcutModifiers.shift = c.shiftModifier;
        EXPECT_EQ(defaultLayoutActionKeyName(settings), c.expected)
            << c.secondLayer << c.internalHyperKey << c.shiftModifier;
    }
}

struct GridCase {
    WindowResizeGridDensity density;
    int cells;
    int columns;
    int rows;
    std::string badge;
};

TEST(LayoutSettingsPreviewsTest, TheGridPreviewFillsWholeCellsOfItsDensity) {
    const std::vector<GridCase> cases{{WindowResizeGridDensity::coarse, 8, 3, 4, "8 × 8"},
                                      {WindowResizeGridDensity::standard, 16, 7, 12, "16 × 16"},
                                      {WindowResizeGridDensity::fine, 24, 11, 20, "24 × 24"}};
    for (const auto& c : cases) {
        // For the coarse grid a cell is 176 / 8 = 22 wide and 88 / 8 = 11 high. The window starts
        // one column in and two rows down, at (22, 22), and measures 3 × 22 = 66 by 4 × 11 = 44.
        // In all three densities its right edge falls on the middle of the canvas, at 88, and two
        // rows stay free below it.
        const auto preview = makeGridPreview(c.density, Size{176, 88});
        EXPECT_EQ(preview.cellsPerSide, c.cells);
        EXPECT_EQ(preview.innerLineCount, c.cells - 1);
        EXPECT_EQ(preview.windowColumns, c.columns);
        EXPECT_EQ(preview.windowRows, c.rows);
        EXPECT_EQ(preview.badgeText, c.badge);
        const double cellWidth = 176.0 / c.cells, cellHeight = 88.0 / c.cells;
        // Compared with a tolerance because 176 / 24 and 88 / 24 have no exact binary value.
        EXPECT_TRUE(preview.window.isApproximatelyEqual(
            Rect(cellWidth, 2 * cellHeight, c.columns * cellWidth, c.rows * cellHeight), 1e-9));
    }
}

TEST(LayoutSettingsPreviewsTest, OnlyIgnoringEdgesMovesTheWindowsLeftEdge) {
    const Size canvas{176, 88};
    const auto adaptive = makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::adaptive, canvas);
    const auto both = makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::resizeBothDimensions, canvas);
    const auto ignore = makeEdgeBehaviorPreview(WindowResizeEdgeBehavior::ignoreEdges, canvas);

    // The screen is the canvas inset by 8 on each side: 176 - 16 = 160 and 88 - 16 = 72.
    EXPECT_EQ(adaptive.screen, Rect(8, 8, 160, 72));
    // The window touches the left edge of the screen and is centred vertically, as 0.16 + 0.68 +
    // 0.16 = 1. It is 0.56 × 160 = 89.6 wide, and the shrunken one is 0.76 × 89.6 = 68.096 wide in
    // all three behaviours.
    EXPECT_TRUE(adaptive.before.isApproximatelyEqual(Rect(8, 8 + 0.16 * 72, 0.56 * 160, 0.68 * 72), 1e-9));
    for (const auto* preview : {&adaptive, &both, &ignore}) {
        EXPECT_DOUBLE_EQ(preview->after.width(), 0.76 * adaptive.before.width());
    }
    // The adaptive resize changes the width alone, resizing both dimensions also shrinks the
    // height around the vertical middle, and ignoring edges keeps the centre, which pulls the left
    // edge away from the screen edge.
    EXPECT_EQ(adaptive.after.minX(), adaptive.before.minX());
    EXPECT_EQ(adaptive.after.minY(), adaptive.before.minY());
    EXPECT_DOUBLE_EQ(adaptive.after.height(), adaptive.before.height());
    EXPECT_EQ(both.after.minX(), both.before.minX());
    EXPECT_DOUBLE_EQ(both.after.height(), 0.68 * both.before.height());
    EXPECT_DOUBLE_EQ(both.after.midY(), both.before.midY());
    EXPECT_GT(ignore.after.minX(), ignore.before.minX());
    EXPECT_DOUBLE_EQ(ignore.after.midX(), ignore.before.midX());
    EXPECT_DOUBLE_EQ(ignore.after.midY(), ignore.before.midY());
}

}  // namespace
}  // namespace torvane::layout_settings_texts_tests
