/*
 * Checks how long the border flashed around a window lives, using a clock that the tests advance
 * by hand and a factory that records the panels made. A flash opens a panel, switches the model to
 * visible and back, then closes the panel. A later flash replaces the current one unless its frame
 * is too slim to show.
 */
#include "Features/Layout/FocusedWindowFlashPanelController.hpp"

#include <gtest/gtest.h>

#include "LayoutTestSupport.hpp"
#include "PanelTestSupport.hpp"

namespace torvane::focused_window_flash_panel_controller_tests {
namespace {

using namespace std::chrono_literals;

class FocusedWindowFlashPanelControllerTest : public ::testing::Test {
protected:
    testing::PanelClock time;
    testing::RecordingPanelFactory panels;
    // Declared last because it is built from the two members above.
    FocusedWindowFlashPanelController controller{time.context, panels};
};

TEST_F(FocusedWindowFlashPanelControllerTest, TheBorderFadesInAndOutAndThePanelClosesAtFortySixHundredths) {
    controller.flash(Rect(100, 200, 800, 600), FocusedWindowFlashStyle::focused);
    auto& panel = panels.last();
    // The panel reaches 12 points past the window on each side: 100 - 12 = 88 and 800 + 24 = 824.
    EXPECT_EQ(panel.frame(), Rect(88, 188, 824, 624));
    EXPECT_TRUE(panel.isVisible());
    const auto model = controller.model();
    EXPECT_EQ(model->style(), FocusedWindowFlashStyle::focused);
    EXPECT_FALSE(model->isVisible());

    time.run();
    EXPECT_TRUE(model->isVisible());
    time.run(79ms);
    EXPECT_TRUE(model->isVisible());
    time.run(1ms);
    EXPECT_FALSE(model->isVisible());
    // 80 + 379 = 459 ms leaves the panel open, and one more millisecond reaches the 460 ms at
    // which it closes.
    time.run(379ms);
    EXPECT_FALSE(panel.isClosed());
    time.run(1ms);
    EXPECT_TRUE(panel.isClosed());
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST_F(FocusedWindowFlashPanelControllerTest, ANewerFlashClosesTheOlderAndKeepsItsOwnTime) {
    controller.flash(Rect(0, 0, 400, 300), FocusedWindowFlashStyle::focused);
    auto& first = panels.last();
    time.run(200ms);
    controller.flash(Rect(500, 0, 400, 300), FocusedWindowFlashStyle::alreadyFocused);
    auto& second = panels.last();
    EXPECT_TRUE(first.isClosed());
    // The first flash would have ended 260 ms into this wait, so its timer must not close the
    // newer panel.
    time.run(459ms);
    EXPECT_FALSE(second.isClosed());
    time.run(1ms);
    EXPECT_TRUE(second.isClosed());
}

TEST_F(FocusedWindowFlashPanelControllerTest, ASlimFrameShowsNothingAndLeavesTheFlashAlone) {
    controller.flash(Rect(0, 0, 400, 300), FocusedWindowFlashStyle::focused);
    // A width or height of 1 is turned away before the current flash is touched, so the first
    // panel stays open.
    controller.flash(Rect(0, 0, 1, 300), FocusedWindowFlashStyle::focused);
    controller.flash(Rect(0, 0, 400, 1), FocusedWindowFlashStyle::focused);
    EXPECT_EQ(panels.made.size(), 1u);
    EXPECT_FALSE(panels.last().isClosed());
    controller.dismiss();
    EXPECT_TRUE(panels.last().isClosed());
    controller.dismiss();
}

}  // namespace
}  // namespace torvane::focused_window_flash_panel_controller_tests
