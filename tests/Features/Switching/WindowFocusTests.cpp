/*
 * Drives window focusing on a simulated desktop and checks what an attempt leaves behind: the
 * flash, the preview refresh, the explicit focus count, the failure record and the delayed check
 * that a hidden Space came forward. The tests mostly call the coordinator's focus collaborator
 * directly through focus(), while one goes through switchTo() to see what an app switch makes of a
 * failed focus. The second fixture reuses the first on a desktop where activation leaves the Space
 * alone, so the delayed check has something to report. Time is stepped with advance(), which lets
 * the edge of the delay be tested to the millisecond.
 */
#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::window_focus_tests {
namespace {

using testing::SwitchingTest;
using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class WindowFocusTest : public SwitchingTest {
protected:
    WindowFocusTest() : SwitchingTest(testing::twoDisplayDesktop()) {}
    // Lets a derived fixture supply its own variant of the desktop.
    explicit WindowFocusTest(const os::DesktopBuilder& builder) : SwitchingTest(builder) {}

    bool focus(std::string_view appName, std::string_view title) {
        return coordinator->collaborators().focus.focusWindow(windowSnapshot(appName, title), runningApp(appName));
    }
    // Closes the three listed activation paths one by one and also stops accessibility focus from
    // sticking, so that focus() returns false for this process with precise focus both off and on.
    void refuseEveryActivation(os::ProcessID pid) {
        for (const auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
            desktop.workspace().refuseActivation(pid, path);
        }
        desktop.accessibility().setFocusSticks(pid, false);
    }
};

TEST_F(WindowFocusTest, OnlyAWindowThatWasNotAlreadyFocusedInFrontIsFlashed) {
    changeSettings([](AppSettings& s) { s.showsFocusedWindowFlash = true; });
    // Note A is already the focused window in front, so the call succeeds without a flash.
    EXPECT_TRUE(focus("Notes", "Note A"));
    EXPECT_TRUE(flashes.flashes().empty());

    const auto inbox = windowSnapshot("Mail", "Inbox");
    EXPECT_TRUE(focus("Mail", "Inbox"));
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    EXPECT_EQ(frontmostName(), "Mail");
    ASSERT_EQ(flashes.flashes().size(), 1u);
    EXPECT_EQ(flashes.flashes()[0], (RecordingFocusedWindowFlashPresenter::Flash{*inbox.bounds, FocusedWindowFlashStyle::focused}));
    // The Layout Creator's preview hears of every completed focus.
    ASSERT_EQ(workspaces.previewRefreshes.size(), 2u);
    // Index 1 is the Mail focus: the earlier focus of Note A refreshed the preview too, although
    // it flashed nothing.
    EXPECT_EQ(workspaces.previewRefreshes[1]->window.title, "Inbox");
    EXPECT_EQ(coordinator->explicitFocusSequence(), 2u);
}

TEST_F(WindowFocusTest, AFailedFocusIsRecordedWithItsModeAndStillCountsAsAnExplicitFocus) {
    refuseEveryActivation(602);
    // The order of the modes matters, because the recorded values are compared in sequence: false
    // gives standardActivationOnly, then true gives precisePreferred.
    for (const bool precise : {false, true}) {
        changeSettings([precise](AppSettings& s) { s.usesPreciseWindowFocus = precise; });
        EXPECT_FALSE(focus("Mail", "Inbox"));
    }
    EXPECT_EQ(parameterValues("windowFocus.failed", "mode"), (Strings{"standardActivationOnly", "precisePreferred"}));
    EXPECT_EQ(coordinator->explicitFocusSequence(), 2u);
    // The window is on a shown Space: no unreachable-Space notice.
    EXPECT_TRUE(overlay.notices().empty());
    EXPECT_TRUE(flashes.flashes().empty());
}

TEST_F(WindowFocusTest, EveryExplicitFocusEndsPendingWorkspaceFocusWork) {
    // The long sleep keeps the task unfinished, so only a cancellation can end it within this
    // test.
    auto pending = spawn(context, []() -> Task<void> { co_await sleepFor(10s); });
    coordinator->setWorkspaceFocusTask(pending);
    std::vector<std::uint64_t> seen;
    // Subscribing does not deliver the current value: the list ends up as {1}, with no leading 0.
    auto subscription = coordinator->observeExplicitFocusSequence([&](const std::uint64_t& value) { seen.push_back(value); });
    coordinator->beginExplicitFocus();
    EXPECT_TRUE(pending.isCancelled());
    EXPECT_FALSE(coordinator->workspaceFocusTask().isValid());
    EXPECT_EQ(seen, std::vector<std::uint64_t>{1});
    settle();
}

TEST_F(WindowFocusTest, AWindowWithoutKnownSpacesNeedsNoVerification) {
    auto inbox = windowSnapshot("Mail", "Inbox");
    inbox.spaceIDs.clear();
    EXPECT_FALSE(coordinator->collaborators().focus.needsCrossSpaceVerification(inbox));
    // Archive has known Spaces and needs the check; once they are cleared below, the same window
    // no longer does, so the answer hangs on the Space list.
    auto archive = windowSnapshot("Mail", "Archive");
    EXPECT_TRUE(coordinator->collaborators().focus.needsCrossSpaceVerification(archive));
    archive.spaceIDs.clear();
    EXPECT_FALSE(coordinator->collaborators().focus.needsCrossSpaceVerification(archive));
    // Starting the verification for such a window must be harmless and leave no task behind.
    coordinator->collaborators().focus.startCrossSpaceFocusVerification(archive);
    EXPECT_FALSE(coordinator->collaborators().focus.crossSpaceFocusVerificationTask().isValid());
}

// A desktop whose Space does not follow a plain activation, focused without the private path: the
// focus of a window on a hidden Space succeeds, but its Space stays hidden unless something else
// brings it forward within 0.9 s.
class CrossSpaceVerificationTest : public WindowFocusTest {
protected:
    CrossSpaceVerificationTest()
        : WindowFocusTest(testing::twoDisplayDesktop().with([](os::DesktopDescription& d) { d.switchesSpaceOnActivation = false; })) {
        // Precise focus is switched off in the body, once the base fixture and its settings exist.
        changeSettings([](AppSettings& s) { s.usesPreciseWindowFocus = false; });
    }
};

TEST_F(CrossSpaceVerificationTest, ASpaceSwitchThatDidNotHappenIsReported0Point9SecondsLater) {
    ASSERT_TRUE(focus("Mail", "Archive"));
    // The focus reported success although display 1 still shows Space 1, which is the situation
    // the verification exists for.
    EXPECT_EQ(desktop.currentSpace(1), 1u);
    ASSERT_TRUE(coordinator->collaborators().focus.crossSpaceFocusVerificationTask().isValid());
    // 899 ms plus 1 ms reaches the 900 ms delay exactly, so the notice must appear neither earlier
    // nor later.
    advance(899ms);
    EXPECT_TRUE(overlay.notices().empty());
    advance(1ms);
    const std::string message = "Couldn\u2019t switch to that Space. Visit it once, then try again.";
    ASSERT_EQ(overlay.notices().size(), 1u);
    EXPECT_EQ(overlay.notices()[0],
              (RecordingLayoutPlacementPanelPresenter::Notice{message, "exclamationmark.triangle.fill", false, Rect(0, 0, 1440, 875)}));
    EXPECT_EQ(coordinator->lastActionSummary(), message);
}

TEST_F(CrossSpaceVerificationTest, ASpaceThatCameForwardInTimeIsNotReported) {
    ASSERT_TRUE(focus("Mail", "Archive"));
    advance(500ms);
    // Space 2 comes forward on display 1 at 500 ms; the next advance goes on to 1500 ms, well past
    // the check at 900 ms.
    desktop.switchSpace(1, 2);
    advance(1s);
    EXPECT_TRUE(overlay.notices().empty());
}

TEST_F(CrossSpaceVerificationTest, TheNextCompletedFocusCancelsThePendingVerification) {
    ASSERT_TRUE(focus("Mail", "Archive"));
    // Keeps a copy of the task handle, so that its cancellation can still be checked after the
    // second focus.
    const auto first = coordinator->collaborators().focus.crossSpaceFocusVerificationTask();
    advance(500ms);
    ASSERT_TRUE(focus("Notes", "Note B"));
    EXPECT_TRUE(first.isCancelled());
    advance(1s);
    EXPECT_TRUE(overlay.notices().empty());
}

TEST_F(CrossSpaceVerificationTest, AFailedFocusOfAWindowOnAHiddenSpaceKeepsTheUnreachableSpaceSummary) {
    // The only window of Photos is on Space 2 while display 1 shows Space 1, so the switch has to
    // pick a window on a hidden Space.
    desktop.addApp(os::AppDescription{.name = "Photos", .bundleIdentifier = "org.example.photos", .pid = 620,
                                      .windows = {os::WindowDescription{.title = "Album", .frame = Rect(200, 100, 800, 600), .space = 2}}});
    settle();
    refuseEveryActivation(620);
    const auto result = switchTo(binding(9, "Photos", "org.example.photos"));
    ASSERT_EQ(result.kind(), Kind::focusFailed);
    EXPECT_EQ(result.selectedWindow()->window.title, "Album");
    EXPECT_EQ(coordinator->lastActionSummary(), AppSwitchCoordinator::unreachableSpaceMessage);
    EXPECT_EQ(overlay.notices().size(), 1u);
    EXPECT_EQ(switchingResults(), Strings{"focusFailedSingleWindow"});
    // The mode is the standard one because the fixture turned precise focus off.
    EXPECT_EQ(parameterValues("windowFocus.failed", "mode"), Strings{"standardActivationOnly"});
}

}  // namespace
}  // namespace torvane::window_focus_tests
