/*
 * Drives window focus directly, over the simulated two-display desktop, and reads the outcome from
 * the desktop, the recording presenters, the signals and the activity feed. One test follows a
 * focus that succeeds, one a focus that is refused and how its summary competes with an
 * unreachable-Space report, and one the question of whether a window's Space is shown. Refusals
 * must be set up before the focus they are meant to stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"

namespace torvane::switch_window_focus_alone_tests {
namespace {

using Strings = std::vector<std::string>;

class SwitchWindowFocusAloneTest : public testing::SwitchingFlowTest {
protected:
    // Unlike the world's refuseFocus, this leaves usesPreciseWindowFocus alone, so the failure is
    // recorded with the mode "precisePreferred".
    void refuseEveryActivation(os::ProcessID pid) {
        for (const auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
            desktop.workspace().refuseActivation(pid, path);
        }
        desktop.accessibility().setFocusSticks(pid, false);
    }
};

TEST_F(SwitchWindowFocusAloneTest, AFocusIsAnExplicitFocusThatReachesTheWindowAndItsFlash) {
    changeSettings([](AppSettings& s) { s.showsFocusedWindowFlash = true; });
    // At the start Notes is in front and Mail's focused window is Drafts, so the checks below pass
    // only if the focus moved both.
    const auto inbox = windowSnapshot("Mail", "Inbox");
    EXPECT_TRUE(parts.focus.focusWindow(inbox, runningApp("Mail")));
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(parts.explicitFocus.value(), 1u);
    // Stops the test when no flash was recorded, since the next line reads the first element.
    ASSERT_EQ(flashes.flashes().size(), 1u);
    EXPECT_EQ(flashes.flashes()[0], (RecordingFocusedWindowFlashPresenter::Flash{*inbox.bounds, FocusedWindowFlashStyle::focused}));
    ASSERT_EQ(workspaces.previewRefreshes.size(), 1u);
    EXPECT_EQ(workspaces.previewRefreshes[0]->window.title, "Inbox");
    // A focus says nothing itself: the summary is the switch's to write.
    EXPECT_EQ(parts.feed.lastActionSummary(), "Ready");
}

TEST_F(SwitchWindowFocusAloneTest, AFailedFocusIsRecordedAndItsSummaryGivesWayToAnUnreachableSpaceReport) {
    // 602 is Mail's process id in twoDisplayDesktop.
    refuseEveryActivation(602);
    EXPECT_FALSE(parts.focus.focusWindow(windowSnapshot("Mail", "Inbox"), runningApp("Mail")));
    EXPECT_EQ(parameterValues("windowFocus.failed", "mode"), Strings{"precisePreferred"});
    // The window is on a shown Space: no report.
    EXPECT_TRUE(overlay.notices().empty());
    EXPECT_EQ(parts.focus.unreachableSpaceReports(), 0u);

    parts.focus.reportUnreachableSpace();
    const std::string unreachable(SwitchWindowFocus::unreachableSpaceMessage);
    EXPECT_EQ(overlayNoticeMessages(), Strings{unreachable});
    EXPECT_EQ(parts.focus.unreachableSpaceReports(), 1u);
    // The failure's own summary gives way to a report made during its focus ...
    parts.focus.reportFocusFailure(0, "Inbox");
    // The number passed is the report count read before the focus. It was 0 and is now 1, so a
    // report came in between and its message stays.
    EXPECT_EQ(parts.feed.lastActionSummary(), unreachable);
    // ... but not to one from before it.
    parts.focus.reportFocusFailure(1, "Inbox");
    // Here the count passed equals the present one, so no report came in between and the failure
    // writes its own summary.
    EXPECT_EQ(parts.feed.lastActionSummary(), "Could not focus Inbox");
}

TEST_F(SwitchWindowFocusAloneTest, OnlyAWindowOnASpaceNoDisplayShowsNeedsTheCrossSpaceCheck) {
    // Inbox is on Space 1 and Drafts on Space 3, each shown on its own display; Archive is on
    // Space 2, which is hidden. A window on the other display therefore counts as shown.
    EXPECT_FALSE(parts.focus.needsCrossSpaceVerification(windowSnapshot("Mail", "Inbox")));
    EXPECT_TRUE(parts.focus.needsCrossSpaceVerification(windowSnapshot("Mail", "Archive")));
    EXPECT_TRUE(parts.focus.isOnAShownSpace(windowSnapshot("Mail", "Drafts")));
    EXPECT_FALSE(parts.focus.isOnAShownSpace(windowSnapshot("Mail", "Archive")));
}

}  // namespace
}  // namespace torvane::switch_window_focus_alone_tests
