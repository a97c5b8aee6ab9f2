/*
 * Tests how a target window is chosen for an app, calling the selection directly on the
 * two-display desktop. The pointer's position, the windows read from the provider and the
 * remembered cycling order are the inputs, and the logged reasons confirm which rule decided.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"

namespace torvane::switch_window_selection_alone_tests {
namespace {

class SwitchWindowSelectionAloneTest : public testing::SwitchingFlowTest {
protected:
    std::vector<WindowSnapshot> shownMailWindows() {
        auto windows = provider->windows(runningApp("Mail"), true, false);
        // Archive, on a hidden Space, is left out of this read. The check pins the starting order
        // that the callers rely on.
        EXPECT_EQ(titles(windows), (std::vector<std::string>{"Inbox", "Drafts"}));
        return windows;
    }
};

TEST_F(SwitchWindowSelectionAloneTest, AnAppInTheBackgroundGetsItsWindowOnThePointersDisplay) {
    const auto mail = runningApp("Mail");
    const auto windows = shownMailWindows();
    // Notes is in front, so Mail counts as a background app. Drafts is also Mail's focused window,
    // so the second move, which yields Inbox, is what proves that the pointer decides.
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    EXPECT_EQ(parts.selection.selectTargetWindow(mail, windows, FocusedAppCycling::never).title, "Drafts");
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    EXPECT_EQ(parts.selection.selectTargetWindow(mail, windows, FocusedAppCycling::never).title, "Inbox");
    EXPECT_EQ(selectionReasons(), (std::vector<std::string>{"pointer-screen", "pointer-screen"}));
}

TEST_F(SwitchWindowSelectionAloneTest, TheCyclingOrderIsRememberedPerAppAcrossReorderedReads) {
    const auto mail = runningApp("Mail");
    auto windows = shownMailWindows();
    const auto first = parts.selection.orderedCycleWindows(mail, windows);
    ASSERT_EQ(parts.selection.windowCycleOrderByAppID().count(mail.id()), 1u);
    // Taken afresh, this list would give Drafts, Inbox; the remembered order still gives Inbox,
    // Drafts.
    std::ranges::reverse(windows);
    EXPECT_EQ(titles(parts.selection.orderedCycleWindows(mail, windows)), titles(first));
}

TEST_F(SwitchWindowSelectionAloneTest, APointerOffEveryDisplayGivesNoPointerContext) {
    desktop.screens().movePointer(Point{-5000, -5000});
    EXPECT_FALSE(parts.selection.pointerDisplayContext());
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    const auto context = parts.selection.pointerDisplayContext();
    ASSERT_TRUE(context);
    // Space 3 is the one shown on the second display.
    EXPECT_EQ(context->currentSpaceID, os::SpaceID{3});
}

}  // namespace
}  // namespace torvane::switch_window_selection_alone_tests
