/*
 * Checks what the placement overlay draws and says for a given state: the board's regions,
 * placements, selection and badge, the sizes those badges get, and the summary and announcement
 * texts. The board tests build a small state from a region tree, adjust it, and read the board
 * computed for a given size. The sizing and text tests call their functions directly, mostly with
 * values on both sides of a threshold.
 */
#include "Features/Layout/LayoutPlacementBoard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Layout/LayoutPlacementOverlayMetrics.hpp"
#include "LayoutTestSupport.hpp"
#include "PanelTestSupport.hpp"

namespace torvane::layout_placement_board_tests {
namespace {

using testing::placed;
using testing::tree;
using Badge = LayoutPlacementSelectionBadge;

const Uuid focusedID = Uuid::random();
const Uuid otherID = Uuid::random();

// Two halves of a 1000 by 500 screen without gaps, drawn on a board of the same size.
LayoutPlacementOverlayState halves() {
    LayoutPlacementOverlayState state;
    state.selection.root = tree("h(1, 2)");
    state.selection.selectedRegionID = 1;
    // Kept one above the highest ID in the tree, so that a new region could not reuse an existing
    // ID.
    state.selection.nextRegionID = 3;
    state.context = {Rect(0, 0, 1000, 500), WindowLayoutGap::none};
    return state;
}

std::vector<LayoutRegionID> freeIDs(const LayoutPlacementBoard& board) {
    // The board's own order is kept, so the expected lists pin the order of the free regions as
    // well.
    std::vector<LayoutRegionID> ids;
    for (const auto& region : board.freeRegions) ids.push_back(region.id);
    return ids;
}

TEST(LayoutPlacementBoardTest, ScreenRectanglesMapOntoTheBoardFromTheInnerFrame) {
    const Rect inner(32, 32, 936, 436);
    const auto scale = boardScale(inner, {468, 218});
    // 468 / 936 and 218 / 436 both give 0.5. Below, the rectangle's top is 368 + 100 = 468, the
    // inner frame's top edge in upward-growing screen coordinates, which becomes y = 0 on the
    // board.
    EXPECT_EQ(scale, (LayoutPlacementBoardScale{0.5, 0.5}));
    // A rectangle at the inner frame's top-left corner lands at the board's origin; y flips.
    EXPECT_EQ(boardRect(Rect(32, 368, 100, 100), inner, scale), Rect(0, 0, 50, 50));
    // An axis without extent gets a scale of 1 instead of a division by zero, while the other axis
    // is still computed: 50 / 100 = 0.5.
    EXPECT_EQ(boardScale(Rect(0, 0, 0, 100), {200, 50}), (LayoutPlacementBoardScale{1.0, 0.5}));
    EXPECT_EQ(boardScale(Rect(0, 0, 100, 0), {200, 50}), (LayoutPlacementBoardScale{2.0, 1.0}));
}

TEST(LayoutPlacementBoardTest, TheBoardDrawsFreeRegionsPlacementsTheSelectionAndItsBadge) {
    struct Case {
        std::string name;
        std::function<void(LayoutPlacementOverlayState&)> set;
        std::vector<LayoutRegionID> free;
        std::size_t placements;
        Badge badge;
    };
    // The badges for adding and replacing need all three: a Layout Creator session, a pending
    // choice of app and a focused window.
    const auto awaitingCreator = [](LayoutPlacementOverlayState& s) {
        s.isLayoutCreatorSession = true;
        s.isAwaitingAppSelection = true;
        s.focusedPreviewTarget = LayoutPlacementTarget{"Editor", "", focusedID};
    };
    // Region 1 is selected throughout. A placement that gives way to the selection is not drawn,
    // yet its regions do not become free: the replace case has two placements, draws one and lists
    // no free region. If the focused window already holds part of the selection there is no badge,
    // even when another window would be replaced too. A placement whose regions are not in the
    // tree neither draws nor takes up space.
    const std::vector<Case> cases{
        {"a fresh board shows the target", [](auto&) {}, {1, 2}, 0, Badge::target},
        {"Quick Layout awaiting an app shows the placeholder", [](auto& s) { s.isAwaitingAppSelection = true; }, {1, 2}, 0,
         Badge::appSelectionPlaceholder},
        {"the Layout Creator without a focused window shows nothing",
         [](auto& s) {
             s.isLayoutCreatorSession = true;
             s.isAwaitingAppSelection = true;
         },
         {1, 2}, 0, Badge::none},
        {"another window's region elsewhere: add", [&](auto& s) {
             awaitingCreator(s);
             s.rememberedPlacements = {placed(otherID, {2})};
         },
         {1}, 1, Badge::workspaceAdd},
        {"another window in the selection gives way: replace", [&](auto& s) {
             awaitingCreator(s);
             s.rememberedPlacements = {placed(otherID, {1}), placed(focusedID, {2})};
         },
         {}, 1, Badge::workspaceReplace},
        {"the focused window already there: no badge, nothing hidden", [&](auto& s) {
             awaitingCreator(s);
             s.rememberedPlacements = {placed(focusedID, {1})};
         },
         {2}, 1, Badge::none},
        {"both there in a combined selection: both hidden, still no badge", [&](auto& s) {
             awaitingCreator(s);
             s.selection.combinedSelection = LayoutPlacementCombinedSelection{1, {1, 2}};
             s.rememberedPlacements = {placed(focusedID, {1}), placed(otherID, {2})};
         },
         {}, 0, Badge::none},
        {"a placement whose regions are gone draws nothing", [](auto& s) { s.rememberedPlacements = {placed(otherID, {7})}; },
         {1, 2}, 0, Badge::target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, because the setters change the state in place.
        auto state = halves();
        c.set(state);
        const auto board = LayoutPlacementBoard::of(state, {1000, 500});
        EXPECT_EQ(freeIDs(board), c.free);
        EXPECT_EQ(board.placements.size(), c.placements);
        EXPECT_EQ(board.selectionBadge, c.badge);
        // The rectangle is optional and is dereferenced below, so a missing one has to end the
        // test here.
        ASSERT_TRUE(board.selectionRect);
        // A combined selection spans both halves.
        EXPECT_EQ(*board.selectionRect, Rect(0, 0, state.selection.combinedSelection ? 1000 : 500, 500));
    }
}

TEST(LayoutPlacementBoardTest, PlacementsSpanTheUnionOfTheirRegionsAndBadgesGetTheirRoom) {
    auto state = halves();
    state.selection.root = tree("h(1, 2, 3)");
    // Moved along with the larger tree, whose highest ID is now 3.
    state.selection.nextRegionID = 4;
    state.context = {Rect(0, 0, 1200, 500), WindowLayoutGap::none};
    state.rememberedPlacements = {placed(otherID, {2, 3})};
    // The board is a tenth of the screen. Each region is 400 wide, so regions 2 and 3 cover 400 to
    // 1200 on the screen and 40 to 120 on the board.
    const auto board = LayoutPlacementBoard::of(state, {120, 50});
    ASSERT_EQ(board.placements.size(), 1u);
    EXPECT_EQ(board.placements[0].rect, Rect(40, 0, 80, 50));
    // 80 - 40 = 40 wide; 50 - 40 = 10 is raised to 28.
    EXPECT_EQ(board.placements[0].badgeMaxWidth, 40);
    EXPECT_EQ(board.placements[0].badgeMaxHeight, 28);
    // The selected region is just 40 wide on the board, so 44 is a lower limit and not what
    // remains after a margin.
    EXPECT_EQ(board.selectionBadgeMaxWidth, 44);
    EXPECT_EQ(board.selectionBadgeMaxHeight, 28);
}

TEST(LayoutPlacementBoardTest, APreservedFrameLeadsTheHighlightAndAGenerousGapFallsOffTheBoard) {
    auto state = halves();
    state.context.gap = WindowLayoutGap::generous;
    state.preservedWindowFrame = Rect(232, 132, 400, 200);
    // With a gap of 32 the inner frame is 936 by 436, the same as the board, so the scale is 1 and
    // only the origin and the y direction change.
    const auto board = LayoutPlacementBoard::of(state, {936, 436});
    // The preserved frame is used in place of the selected region. x = 232 - 32 = 200, and y is
    // measured down from the inner top edge: 468 - (132 + 200) = 136.
    EXPECT_EQ(*board.selectionRect, Rect(200, 136, 400, 200));
    // The left region starts at the inner frame's edge, the board's x = 0.
    EXPECT_EQ(board.freeRegions.front().rect.minX(), 0);
}

TEST(LayoutPlacementBoardTest, TheShapesScaleWithTheBorderScale) {
    EXPECT_EQ(LayoutPlacementRegionShape::of(1.0), (LayoutPlacementRegionShape{16, 2, 2, 6}));
    // Halving the scale halves the first and last values, while the two in the middle stay at 2.
    EXPECT_EQ(LayoutPlacementRegionShape::of(0.5), (LayoutPlacementRegionShape{8, 2, 2, 3}));
}

TEST(LayoutPlacementBadgeSizingTest, TheFullFormNeedsEightyEightByOneHundredEighteen) {
    struct Case {
        double width;
        double height;
        bool full;
        double icon;
        double badgeWidth;
        double mark;
    };
    // The full form needs both 88 in width and 118 in height; a tenth less on either axis drops
    // it. Its width follows the room up to 138. Otherwise the icon takes the smaller side, at most
    // 42 and at least 1. The mark is 0.36 of the icon but at least 14, and never larger than the
    // icon: an icon of 28 would give 10.08 and gets 14, an icon of 10 gets 10.
    const std::vector<Case> cases{
        {88, 118, true, 62, 88, 62 * 0.36},
        {88, 117.9, false, 42, 42, 42 * 0.36},
        {87.9, 118, false, 42, 42, 42 * 0.36},
        {600, 600, true, 62, 138, 62 * 0.36},
        {44, 28, false, 28, 28, 14},
        {10, 40, false, 10, 10, 10},
        {0.5, 0.5, false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.width) + " x " + ::testing::PrintToString(c.height));
        const auto sizing = LayoutPlacementBadgeSizing::of(c.width, c.height);
        EXPECT_EQ(sizing.isFull, c.full);
        EXPECT_DOUBLE_EQ(sizing.iconSide, c.icon);
        EXPECT_DOUBLE_EQ(sizing.width, c.badgeWidth);
        EXPECT_DOUBLE_EQ(sizing.markDiameter, c.mark);
        EXPECT_EQ(sizing.margin, c.full ? 12 : 0);
    }
    // The symbol is 0.48 of the mark: 14 * 0.48 = 6.72. A mark of 10 would give 4.8 and is raised
    // to 5.
    EXPECT_DOUBLE_EQ(LayoutPlacementBadgeSizing::of(44, 28).markSymbolSize, 6.72);
    EXPECT_DOUBLE_EQ(LayoutPlacementBadgeSizing::of(10, 40).markSymbolSize, 5);
}

TEST(LayoutPlacementBadgeSizingTest, TheRememberedBadgeTakesTheFirstLayoutThatFits) {
    using Layout = LayoutPlacementRememberedBadgeLayout;
    // The two sizes are what the vertical and the horizontal card need. Both fit here, and the
    // vertical one is tried first. At a height of 80 only the 58 high horizontal card fits, and at
    // a width of 100 neither does.
    EXPECT_EQ(rememberedBadgeLayout(200, 150, {120, 120}, {180, 58}), Layout::verticalCard);
    EXPECT_EQ(rememberedBadgeLayout(200, 80, {120, 120}, {180, 58}), Layout::horizontalCard);
    EXPECT_EQ(rememberedBadgeLayout(100, 80, {120, 120}, {180, 58}), Layout::iconOnly);
    // The icon alone takes the smaller side, up to 34.
    EXPECT_EQ(rememberedBadgeIconSide(100, 80), 34);
    EXPECT_EQ(rememberedBadgeIconSide(40, 28), 28);
}

TEST(LayoutPlacementBadgeSizingTest, ThePlaceholderShowsItsTextsWhenThereIsRoom) {
    struct Case {
        double width;
        double height;
        LayoutPlacementPlaceholderSizing sizing;
    };
    // The texts need the same 88 by 118 as the full badge. Without them the third value is the
    // smaller side, limited to between 1 and 42, and the second is 0.56 of it: 20 by 30 gives 20
    // and 11.2.
    const std::vector<Case> cases{
        {88, 118, {true, 32, 44, 8, 12, 88}},
        {300, 300, {true, 32, 44, 8, 12, 138}},
        {87.9, 200, {false, 42 * 0.56, 42, 0, 0, 42}},
        {20, 30, {false, 20 * 0.56, 20, 0, 0, 20}},
        {0.5, 0.2, {false, 0.56, 1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.width) + " x " + ::testing::PrintToString(c.height));
        EXPECT_EQ(LayoutPlacementPlaceholderSizing::of(c.width, c.height), c.sizing);
    }
}

TEST(LayoutPlacementBadgeSizingTest, ThePillFollowsItsStyleAndTheFocusBehaviour) {
    const LayoutPlacementCreatorPill compact{LayoutPlacementCreatorPill::Style::compact, false};
    EXPECT_EQ(compact.spacing(), 8);
    EXPECT_EQ(compact.horizontalPadding(), 12);
    EXPECT_EQ(compact.verticalPadding(), 8);
    EXPECT_EQ(compact.shadowRadius(), 10);
    EXPECT_EQ(compact.shadowOffset(), 4);
    // The flag in the pill chooses the wording: false asks for Return, true says that focusing a
    // window is enough.
    EXPECT_EQ(compact.detail(), "Focus a window, press Return");
    const LayoutPlacementCreatorPill overlay{LayoutPlacementCreatorPill::Style::overlay, true};
    EXPECT_EQ(overlay.spacing(), 12);
    EXPECT_EQ(overlay.horizontalPadding(), 24);
    EXPECT_EQ(overlay.shadowRadius(), 14);
    EXPECT_EQ(overlay.detail(), "Focus a window to assign it");
    EXPECT_EQ(overlay.accessibilityLabel(), "Workspace. Focus a window to assign it automatically to the selected area.");
}

TEST(LayoutPlacementContentTest, TheCardBoardKeepsTheScreensShapeWithinItsBounds) {
    struct Case {
        Rect content;
        double width;
        double height;
    };
    // The width starts from a height of 230: 230 * 1.6 = 368. The 2100 by 900 screen would need
    // about 537, so the width stops at 520 and the height shrinks to about 223. The tall screen
    // would get 115, is raised to 360, and then has its height cut from 720 to 300, giving up its
    // shape. A content height of 0 has no ratio, and 16:9 is used.
    const std::vector<Case> cases{
        {Rect(0, 0, 1600, 1000), 368, 230},
        {Rect(0, 0, 2100, 900), 520, 520 / (2100.0 / 900)},
        {Rect(0, 0, 500, 1000), 360, 300},
        {Rect(0, 0, 1000, 0), 16.0 / 9 * 230, 230},
    };
    for (const auto& c : cases) {
        const auto size = cardBoardSize(c.content);
        EXPECT_NEAR(size.width, c.width, 1e-9);
        EXPECT_NEAR(size.height, c.height, 1e-9);
    }
}

TEST(LayoutPlacementContentTest, TheSummaryCountsTheSelectionAndSaysWhatComesNext) {
    LayoutPlacementOverlayState state;
    // The count is of leaves, so the nested split adds two and the total is 4.
    state.selection.root = tree("h(1, v(2, 3), 4)");
    state.selection.selectedRegionID = 1;
    state.selection.combinedSelection = LayoutPlacementCombinedSelection{1, {1, 2, 3}};
    state.target.appName = "Notes";
    EXPECT_EQ(overlaySelectionSummary(state), "3 of 4 regions selected for Notes.");
    // From here on the app name stays set but is no longer mentioned, since the choice of app is
    // still open.
    state.isAwaitingAppSelection = true;
    EXPECT_EQ(overlaySelectionSummary(state), "3 of 4 regions selected. Press an app shortcut to choose an app.");
    state.isLayoutCreatorSession = true;
    EXPECT_EQ(overlaySelectionSummary(state), "3 of 4 regions selected. Focus a window, then press Return.");
    state.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
    // Without a combined selection the count falls back to the single selected region.
    state.selection.combinedSelection.reset();
    EXPECT_EQ(overlayOpenedAnnouncement(state),
              "Workspace opened. 1 of 4 regions selected. Focus a window to assign it automatically.");
}

TEST(LayoutPlacementContentTest, AnnouncementsNeverRepeatTheLastText) {
    LayoutPlacementOverlayState state;
    state.selection.root = tree("h(1, 2)");
    state.target.appName = "Notes";
    // The filter remembers the last text it let through, so the same object has to see all the
    // announcements in order.
    LayoutPlacementAnnouncementFilter filter;
    EXPECT_EQ(filter.pass(overlayOpenedAnnouncement(state)), "Quick Layout opened. 1 of 2 regions selected for Notes.");
    EXPECT_EQ(filter.pass(overlaySelectionChangedAnnouncement(state)),
              "Quick Layout selection changed. 1 of 2 regions selected for Notes.");
    // The selection moves, but the text still reads 1 of 2, so nothing new is left to announce.
    state.selection.selectedRegionID = 2;
    EXPECT_EQ(filter.pass(overlaySelectionChangedAnnouncement(state)), std::nullopt);
}

}  // namespace
}  // namespace torvane::layout_placement_board_tests
