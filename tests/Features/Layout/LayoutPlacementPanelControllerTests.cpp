/*
 * Drives the placement overlay and the notice panel through a test clock and a factory that
 * records its panels, so frames, alpha, phase and closing times can be checked without real
 * waiting. Two plain tests call the static frame functions; the others present, reveal, update or
 * hide through one fixture and then run the clock. Deferred work, such as phase changes and timed
 * closing, shows up after time.run, so checks before and after a run tell immediate effects from
 * later ones. The factory keeps closed panels, which lets a test still question a panel that was
 * replaced.
 */
#include "Features/Layout/LayoutPlacementPanelController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.hpp"
#include "PanelTestSupport.hpp"

namespace torvane::layout_placement_panel_controller_tests {
namespace {

using namespace std::chrono_literals;
using Phase = LayoutPlacementTransitionPhase;

// With no gap the whole screen is available, so expected frames follow directly from the screen
// rectangle. A test that wants insets sets context.gap itself.
LayoutPlacementOverlayState stateOn(Rect screen, QuickLayoutAppearance appearance = QuickLayoutAppearance::overlay) {
    LayoutPlacementOverlayState state;
    state.context = {screen, WindowLayoutGap::none};
    state.appearance = appearance;
    return state;
}

class LayoutPlacementPanelControllerTest : public ::testing::Test {
protected:
    // The controller is constructed from the clock's context and the factory, so both must be
    // declared before it. Members are destroyed in reverse order, which keeps the two alive for as
    // long as the controller.
    testing::PanelClock time;
    testing::RecordingPanelFactory panels;
    LayoutPlacementPanelController controller{time.context, panels};
};

TEST(LayoutPlacementPanelFrameTest, TheBoardGrowsByNinetySixAndTheCardSitsAboveTheBottom) {
    struct Case {
        std::string name;
        Rect content;
        QuickLayoutAppearance appearance;
        Rect frame;
    };
    // The board adds 96 on each side: 1000 + 2 * 96 = 1192 wide. A card starts 42 above the
    // screen's own lower edge, so on the second screen y is 200 + 42 = 242. On the low screens the
    // card is 78 shorter than the screen: 300 - 78 = 222 and 100 - 78 = 22.
    const std::vector<Case> cases{
        {"full-screen board", Rect(0, 0, 1000, 700), QuickLayoutAppearance::overlay, Rect(-96, -96, 1192, 892)},
        {"card of a tall screen", Rect(0, 0, 1000, 700), QuickLayoutAppearance::compact, Rect(0, 42, 1000, 360)},
        {"card capped at 430", Rect(0, 0, 2000, 1400), QuickLayoutAppearance::compact, Rect(0, 42, 2000, 430)},
        {"card of a low screen", Rect(0, 0, 1000, 300), QuickLayoutAppearance::compact, Rect(0, 42, 1000, 222)},
        {"card of a very low screen", Rect(0, 0, 1000, 100), QuickLayoutAppearance::compact, Rect(0, 42, 1000, 22)},
        {"card on a second screen", Rect(1000, 200, 800, 600), QuickLayoutAppearance::compact, Rect(1000, 242, 800, 360)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayoutPlacementPanelController::panelFrame(stateOn(c.content, c.appearance)), c.frame);
    }
}

TEST(LayoutPlacementPanelFrameTest, ANoticeIsCentredAndKeepsItsMarginsTheRightOneLast) {
    // Centring gives (1000 - 300) / 2 = 350, then 10 + (100 - 44) / 2 = 38, which leaves exactly
    // 28 on both sides. In the 80 wide screen the left margin asks for x = 28, but the right one
    // allows at most 80 - 28 - 44 = 8.
    EXPECT_EQ(LayoutPlacementPanelController::noticeFrame({300, 48}, Rect(0, 0, 1000, 700)), Rect(350, 36, 300, 48));
    EXPECT_EQ(LayoutPlacementPanelController::noticeFrame({44, 48}, Rect(10, 0, 100, 700)), Rect(38, 36, 44, 48));
    // Too narrow for both margins: the right one wins.
    EXPECT_EQ(LayoutPlacementPanelController::noticeFrame({44, 48}, Rect(0, 0, 80, 700)), Rect(8, 36, 44, 48));
}

TEST_F(LayoutPlacementPanelControllerTest, APresentedOverlayStaysTransparentUntilRevealed) {
    controller.reveal();
    EXPECT_TRUE(panels.made.empty());

    controller.present(stateOn(Rect(0, 0, 1000, 700)), false);
    auto& panel = panels.last();
    EXPECT_EQ(panel.alpha(), 0);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.frame(), Rect(-96, -96, 1192, 892));
    // An overlay that is present but transparent reports 0.0; nullopt is kept for having no
    // overlay at all, as after a hide.
    EXPECT_EQ(controller.visibleOverlayPanelAlpha(), 0.0);
    // If presenting without a reveal had queued a phase change, it would happen in this run.
    time.run();
    EXPECT_EQ(controller.presentationModel()->phase(), Phase::hidden);

    controller.reveal();
    EXPECT_EQ(panel.alpha(), 1);
    // The phase follows on a later turn.
    EXPECT_EQ(controller.presentationModel()->phase(), Phase::hidden);
    time.run();
    EXPECT_EQ(controller.presentationModel()->phase(), Phase::visible);
}

TEST_F(LayoutPlacementPanelControllerTest, ARevealOfAReplacedOverlayChangesNothing) {
    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    // The test holds on to the first model, because after the next present the controller returns
    // the new one.
    auto first = controller.presentationModel();
    controller.present(stateOn(Rect(0, 0, 1000, 700)), false);
    // The first overlay is replaced before its queued phase change gets a turn. That leftover work
    // must reach neither model.
    time.run();
    EXPECT_EQ(first->phase(), Phase::hidden);
    EXPECT_EQ(controller.presentationModel()->phase(), Phase::hidden);
    EXPECT_TRUE(panels.made[0].panel->isClosed());
}

TEST_F(LayoutPlacementPanelControllerTest, UpdatesMoveThePanelOnlyWhenItsFrameChanges) {
    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    auto& panel = panels.last();
    // Presenting may write the frame too, so later checks compare with this count and not with
    // zero.
    const int writes = panel.frameWrites();
    int published = 0;
    auto subscription = controller.presentationModel()->observeState([&] { ++published; });

    auto moved = stateOn(Rect(0, 0, 1000, 700));
    moved.hasStartedLayoutSelection = true;
    controller.update(moved);
    EXPECT_EQ(panel.frameWrites(), writes);
    EXPECT_EQ(published, 1);

    // The standard gap insets the available frame by 16 per side, so the origin becomes 16 - 96 =
    // -80 and the width 1000 - 32 + 192 = 1160.
    moved.context.gap = WindowLayoutGap::standard;
    controller.update(moved);
    EXPECT_EQ(panel.frameWrites(), writes + 1);
    EXPECT_EQ(panel.frame(), Rect(-80, -80, 1160, 860));
}

TEST_F(LayoutPlacementPanelControllerTest, HidingClosesAtOnceAfterTheTransitionOrAfterTheFade) {
    struct Case {
        std::string name;
        QuickLayoutAppearance appearance;
        LayoutPlacementOverlayDismissal dismissal;
        Duration openUntil;
    };
    const std::vector<Case> cases{
        {"at once", QuickLayoutAppearance::overlay, LayoutPlacementOverlayDismissal::immediate, 0ms},
        {"board transition", QuickLayoutAppearance::overlay, LayoutPlacementOverlayDismissal::animated, 140ms},
        {"card transition", QuickLayoutAppearance::compact, LayoutPlacementOverlayDismissal::animated, 220ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.present(stateOn(Rect(0, 0, 1000, 700), c.appearance), true);
        // Lets the phase turn visible first; otherwise the check for hidden below would pass even
        // if hide did not touch it.
        time.run();
        auto model = controller.presentationModel();
        auto& panel = panels.last();
        controller.hide(c.dismissal);
        // The controller lets go of the overlay at once, even while the panel stays open for its
        // transition. Model and panel therefore have to be fetched before hide.
        EXPECT_EQ(controller.panel(), nullptr);
        EXPECT_EQ(controller.visibleOverlayPanelAlpha(), std::nullopt);
        if (c.openUntil > 0ms) {
            EXPECT_EQ(model->phase(), Phase::hidden);
            // Stopping 1 ms short, at 139 or 219, and closing on the next one pins the exact
            // duration.
            time.run(c.openUntil - 1ms);
            EXPECT_FALSE(panel.isClosed());
        }
        time.run(1ms);
        EXPECT_TRUE(panel.isClosed());
    }

    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    auto& faded = panels.last();
    controller.hide(LayoutPlacementOverlayDismissal::fade);
    EXPECT_EQ(faded.fadeDurations(), std::vector{0.18});
    // A fade ends when the panel reports it finished, not after a time, so a whole second changes
    // nothing.
    time.run(1s);
    EXPECT_FALSE(faded.isClosed());
    faded.finishFade();
    time.run();
    EXPECT_TRUE(faded.isClosed());
    // Hiding again with no overlay left must simply return.
    controller.hide(LayoutPlacementOverlayDismissal::animated);
}

TEST_F(LayoutPlacementPanelControllerTest, ANewOverlayIsNotTouchedByTheOldOnesHide) {
    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    auto& old = panels.last();
    controller.hide(LayoutPlacementOverlayDismissal::animated);
    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    auto& fresh = panels.last();
    // One second is well past the 140 ms transition, so the old panel's delayed close has run by
    // now.
    time.run(1s);
    EXPECT_TRUE(old.isClosed());
    EXPECT_FALSE(fresh.isClosed());
    EXPECT_EQ(controller.presentationModel()->phase(), Phase::visible);
}

TEST_F(LayoutPlacementPanelControllerTest, ANewerNoticeReplacesTheOlderAndStaysItsFullTime) {
    controller.showNotice("Window cannot fit that region", "exclamationmark.triangle.fill", false, Rect(0, 0, 1000, 700));
    auto& first = panels.last();
    // The 28 point margins leave 1000 - 2 * 28 = 944 for the text.
    EXPECT_EQ(panels.fittedNotices.back().maximumWidth, 944);
    EXPECT_EQ(panels.fittedNotices.back().symbol, SymbolImageSource::system("exclamationmark.triangle.fill"));
    // The fitting size is rounded up to whole points.
    EXPECT_EQ(first.frame(), Rect(349.5, 36, 301, 48));
    EXPECT_TRUE(first.isVisible());

    time.run(1s);
    controller.showNotice("Workspace could not be resized", "exclamationmark.triangle.fill", false, Rect(0, 0, 1000, 700));
    auto& second = panels.last();
    EXPECT_TRUE(first.isClosed());
    // A notice lasts 2200 ms. The first would have expired 1200 ms into this run, so a timer left
    // over from it would close the second too early and be noticed here.
    time.run(2199ms);
    EXPECT_FALSE(second.isClosed());
    time.run(1ms);
    EXPECT_TRUE(second.isClosed());
    EXPECT_EQ(controller.noticePanel(), nullptr);
}

TEST_F(LayoutPlacementPanelControllerTest, PresentingAnOverlayRemovesTheNotice) {
    controller.showNotice("Window cannot fit that region", "exclamationmark.triangle.fill", false, Rect(0, 0, 1000, 700));
    auto& notice = panels.last();
    controller.present(stateOn(Rect(0, 0, 1000, 700)), true);
    EXPECT_TRUE(notice.isClosed());
    EXPECT_EQ(controller.noticePanel(), nullptr);
    // Longer than a notice lasts, so a timer left from the removed notice would have fired and
    // must not close the overlay.
    time.run(3s);
    EXPECT_FALSE(panels.last().isClosed());
}

}  // namespace
}  // namespace torvane::layout_placement_panel_controller_tests
