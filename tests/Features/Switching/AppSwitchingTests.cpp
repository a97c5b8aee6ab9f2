/*
 * Follows switchToApp through its main branches on a simulated desktop: a cold launch, focusing or
 * cycling the windows of a running app, and reopening an app without windows, with the ways each
 * can fail or be overtaken. Outcomes are checked from several sides, among them the result kind,
 * the summary, the "switching.result" signals and the desktop itself. switchTo() runs a switch to
 * its end, while start() leaves it in flight, so that a test can move keys, time or a second
 * switch in between. In this desktop process 601 is Notes, 602 is Mail and 604 is Music.
 */
#include <gtest/gtest.h>

#include "Features/Switching/AppBindingMatching.hpp"
#include "SwitchingTestSupport.hpp"

namespace torvane::app_switching_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;

class AppSwitchingTest : public SwitchingTest {
protected:
    AppSwitchingTest() : SwitchingTest(testing::twoDisplayDesktop()) {}

    // The four bindings cover the starting states: Mail runs behind, Notes is in front, Calendar
    // does not run, and Music runs without a window.
    const AppBinding mail = binding(1, "Mail", "org.example.mail");
    const AppBinding notes = binding(2, "Notes", "org.example.notes");
    const AppBinding calendar = binding(3, "Calendar", "org.example.calendar");
    const AppBinding music = binding(4, "Music", "org.example.music");
};

TEST_F(AppSwitchingTest, ColdLaunchWaitsForTheShortcutModifiersThenLaunches) {
    desktop.keyboard().pressKey(vk::shift);
    settle();
    auto handle = start(coordinator->switchToApp(directRequest(calendar)));
    // The wait is silent towards the user: the summary is still "Ready" and no process exists.
    EXPECT_FALSE(handle.isDone());
    EXPECT_EQ(coordinator->lastActionSummary(), "Ready");
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    // The diagnostic state covers the wait as well. It turns active when the switch starts and
    // goes back to "-" once it ends, as the second check below shows.
    EXPECT_EQ(diagnosticStateReports, Strings{"dev.brandvik.Torvane.switching=active"});

    desktop.keyboard().releaseKey(vk::shift);
    settle();
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind(), Kind::launched);
    EXPECT_EQ(coordinator->lastActionSummary(), "Launching Calendar");
    EXPECT_EQ(switchingResults(), Strings{"launched"});
    EXPECT_EQ(frontmostName(), "Calendar");
    EXPECT_EQ(focusedTitle("Calendar"), "Today");
    EXPECT_EQ(diagnosticStateReports, (Strings{"dev.brandvik.Torvane.switching=active", "dev.brandvik.Torvane.switching=-"}));
}

TEST_F(AppSwitchingTest, ANewerSwitchDuringTheModifierWaitCancelsTheLaunch) {
    desktop.keyboard().pressKey(vk::shift);
    settle();
    auto launch = start(coordinator->switchToApp(directRequest(calendar)));
    auto other = start(coordinator->switchToApp(directRequest(mail)));
    // Focusing a running app does not wait for modifiers, so Mail's switch is done while shift is
    // still down.
    ASSERT_TRUE(other.isDone());
    EXPECT_EQ(other.result().kind(), Kind::focused);
    desktop.keyboard().releaseKey(vk::shift);
    settle();
    ASSERT_TRUE(launch.isDone());
    // After its wait the launch finds that it is no longer the newest switch. It ends without
    // starting Calendar and without replacing the summary of the switch that won.
    EXPECT_EQ(launch.result().kind(), Kind::cancelled);
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    EXPECT_NE(coordinator->lastActionSummary(), "Launching Calendar");
    EXPECT_EQ(frontmostName(), "Mail");
}

TEST_F(AppSwitchingTest, AnAppStartedDuringTheWaitIsSwitchedToRatherThanLaunched) {
    desktop.keyboard().pressKey(vk::shift);
    settle();
    auto handle = start(coordinator->switchToApp(directRequest(calendar)));
    // Calendar appears by other means while the switch waits, with a window titled "Week" that a
    // launch by the switch would not give it.
    desktop.addApp(os::AppDescription{.name = "Calendar", .bundleIdentifier = "org.example.calendar", .pid = 610,
                                      .windows = {os::WindowDescription{.title = "Week", .frame = Rect(100, 100, 800, 600)}}});
    desktop.keyboard().releaseKey(vk::shift);
    settle();
    ASSERT_TRUE(handle.isDone());
    // Whether the app runs is looked at again after the wait; the state from before the press
    // would have led to a second launch.
    EXPECT_EQ(handle.result().kind(), Kind::focused);
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Week");
    // addApp() leaves no launched entry in the journal, so one here could come only from the
    // switch.
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::launched).empty());
}

TEST_F(AppSwitchingTest, ALaunchThatFailsSaysSoWithAWarningThatStays) {
    // The refusal is tied to the application's path, so the launch is attempted and fails with
    // this error.
    desktop.launches().refuseLaunch("/Applications/Calendar.app", os::WorkspaceError{"NSCocoaErrorDomain", 4, "The application is damaged."});
    const auto result = switchTo(calendar);
    EXPECT_EQ(result.kind(), Kind::launchFailed);
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not open Calendar");
    ASSERT_EQ(notices.presentations().size(), 1u);
    // The notice names only the app; the error's own text, "The application is damaged.", is not
    // part of it.
    const auto& notice = notices.presentations()[0];
    EXPECT_EQ(notice.content, (TransientShortcutNoticeContent{"Could not open Calendar", {}, TransientShortcutNoticeHighlightLayout::trailing,
                                                              TransientShortcutNoticeRole::warning("exclamationmark.triangle.fill")}));
    EXPECT_EQ(notice.duration, TransientNoticeDisplayDuration::untilReplaced);
    // A failed launch adds no "switching.result" value, unlike a failed focus, which has values of
    // its own.
    EXPECT_TRUE(switchingResults().empty());
}

// Without the permission the switch goes no further than bringing the app forward, and the summary
// says why. This is not treated as a failure, so no notice appears.
TEST_F(AppSwitchingTest, WithoutAccessibilityTheAppIsOnlyActivated) {
    desktop.permissions().setAccessibilityTrusted(false);
    const auto result = switchTo(mail);
    EXPECT_EQ(result.kind(), Kind::activatedWithoutAccessibility);
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(coordinator->lastActionSummary(), "Activated Mail; window switching needs Accessibility permission");
    EXPECT_EQ(switchingResults(), Strings{"activatedWithoutAccessibility"});
    EXPECT_TRUE(notices.presentations().empty());
}

TEST_F(AppSwitchingTest, TheAppInFrontMovesOnToItsNextWindowUnlessSwitchingIsDisabled) {
    // Notes is in front with "Note A" focused; its windows cycle in the provider's order.
    auto result = switchTo(notes);
    ASSERT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(result.selectedWindow()->window.title, "Note B");
    EXPECT_EQ(focusedTitle("Notes"), "Note B");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note B");
    EXPECT_EQ(switchingResults(), Strings{"focusedDirectShortcut"});
    // The reason shows that Note B was chosen because Notes was already in front, not by the
    // choice made for an app behind.
    EXPECT_EQ(selectionReasons(), Strings{"focused-app-cycle"});

    // The flash is switched on only now, so the single flash counted below belongs to the second
    // switch.
    changeSettings([](AppSettings& s) {
        s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled;
        s.showsFocusedWindowFlash = true;
    });
    result = switchTo(notes);
    ASSERT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(result.selectedWindow()->window.title, "Note B");
    // Note B is still focused from the first switch. With switching disabled the second press
    // stays on it, and the signal list holds both outcomes in order.
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Note B");
    EXPECT_EQ(switchingResults(), (Strings{"focusedDirectShortcut", "alreadyFocused"}));
    ASSERT_EQ(flashes.flashes().size(), 1u);
    EXPECT_EQ(flashes.flashes()[0].style, FocusedWindowFlashStyle::alreadyFocused);
    // Not in a workspace: the Layout Creator's preview learns of the window instead.
    ASSERT_FALSE(workspaces.previewRefreshes.empty());
    EXPECT_EQ(workspaces.previewRefreshes.back()->window.title, "Note B");
}

TEST_F(AppSwitchingTest, TheOnlyWindowOfTheAppInFrontIsAlreadyFocused) {
    // With two of the three windows closed there is nothing to move on to, although the mode still
    // allows switching.
    for (const auto title : {"Note B", "Note C"}) desktop.closeWindow(*desktop.windowTitled(title));
    settle();
    const auto result = switchTo(notes);
    ASSERT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Note A");
    EXPECT_EQ(switchingResults(), Strings{"alreadyFocused"});
    EXPECT_EQ(logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics single-ax-window app=Notes active=true window=").size(), 1u);
    // No flash while the setting is off.
    EXPECT_TRUE(flashes.flashes().empty());
}

// Some X11 window managers name a window active while it sits on a desktop they do not show (a
// window mapped straight onto another desktop): its app is in front and the window focused, yet
// the user sees neither, so the switch shows it rather than answering "Already focused".
TEST_F(AppSwitchingTest, AFocusedWindowOnASpaceNotShownIsBroughtToItsSpace) {
    for (const auto title : {"Note B", "Note C"}) desktop.closeWindow(*desktop.windowTitled(title));
    const auto window = *desktop.windowTitled("Note A");
    // Space 2 is not the one the first display shows. The override keeps the app naming this
    // window as focused after the move, which is the state under test.
    desktop.moveWindowToSpace(window, 2);
    desktop.accessibility().overrideAttribute(desktop.accessibility().applicationElement(601), "AXFocusedWindow",
                              desktop.windowElement(window));
    settle();
    // Guards the setup: if the display had followed the window to Space 2, the final check would
    // prove nothing.
    ASSERT_EQ(desktop.currentSpace(1), 1u);
    const auto result = switchTo(notes);
    ASSERT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note A");
    // The single window counts as newly focused rather than "alreadyFocused", because showing it
    // meant changing the Space from 1 to 2.
    EXPECT_EQ(switchingResults(), Strings{"focusedSingleWindow"});
    EXPECT_EQ(desktop.currentSpace(1), 2u);
}

TEST_F(AppSwitchingTest, TheAppInFrontWithoutAFocusedCandidateCountsAsAlreadyFocusedWhenSwitchingIsDisabled) {
    changeSettings([](AppSettings& s) { s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled; });
    // The app reports no focused window among those it lists.
    desktop.accessibility().overrideAttribute(desktop.accessibility().applicationElement(601), "AXFocusedWindow", std::string("none"));
    const auto result = switchTo(notes);
    // With no focused window to name, the result carries no selection and the summary falls back
    // to the app's name. No "switching.result" value is sent, and Note A keeps the focus.
    EXPECT_EQ(result.kind(), Kind::noSelectableWindows);
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Notes");
    EXPECT_TRUE(switchingResults().empty());
    EXPECT_EQ(focusedTitle("Notes"), "Note A");
}

TEST_F(AppSwitchingTest, AWindowInAWorkspaceIsFocusedAgainWhenAlreadyFocused) {
    changeSettings([](AppSettings& s) { s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled; });
    // Membership makes the difference here: for a window outside a workspace the Layout Creator's
    // preview is refreshed instead, as the Note B test above shows.
    workspaces.memberWindowIDs.push_back(windowSnapshot("Notes", "Note A").id);
    // Read before the switch, so that the check depends only on what the switch adds.
    const auto before = coordinator->explicitFocusSequence();
    const auto result = switchTo(notes);
    EXPECT_EQ(result.kind(), Kind::focused);
    // One for the switch, one for the focus the workspace reacts to.
    EXPECT_EQ(coordinator->explicitFocusSequence(), before + 2);
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Note A");
}

TEST_F(AppSwitchingTest, ARunningAppWithoutWindowsIsReopenedAndItsWindowFoundOnALaterLook) {
    desktop.launches().setReopenWindowDelay(std::chrono::milliseconds(300));
    auto handle = start(coordinator->switchToApp(directRequest(music)));
    EXPECT_FALSE(handle.isDone());
    // Time moves by 150, 150 and 100 ms. The switch is seen pending before the window exists, at
    // 300 ms when it opens, and done only at the look at 400 ms.
    advance(std::chrono::milliseconds(150));
    EXPECT_FALSE(handle.isDone());
    advance(std::chrono::milliseconds(150));
    // The window opened at 300 ms; the third look, at 400 ms, finds it.
    EXPECT_FALSE(handle.isDone());
    advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(handle.isDone());
    // The kind stays apart from focused even though a window was found and focused, so callers can
    // tell a reopen from a plain switch.
    EXPECT_EQ(handle.result().kind(), Kind::handledWindowlessApp);
    EXPECT_EQ(coordinator->lastActionSummary(), "Opened Now Playing");
    EXPECT_EQ(switchingResults(), Strings{"reopenedWindowless"});
    EXPECT_EQ(frontmostName(), "Music");
    EXPECT_EQ(focusedTitle("Music"), "Now Playing");
}

// The window opens away from the pointer and is then centred on the pointer's display: x is (1440
// - 600) / 2 = 420, and y is 25 + (875 - 400) / 2 = 262.5, which becomes 262.
TEST_F(AppSwitchingTest, AReopenedWindowOnAnotherDisplayMovesToThePointersDisplay) {
    changeSettings([](AppSettings& s) { s.movesReopenedWindowsToPointerDisplay = true; });
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    const auto result = switchTo(music);
    EXPECT_EQ(result.kind(), Kind::handledWindowlessApp);
    // Centred on the first display's visible frame (0, 25, 1440, 875 from the top), kept inside it.
    EXPECT_EQ(desktop.windowFrame(*desktop.windowTitled("Now Playing")), Rect(420, 262, 600, 400));
    EXPECT_EQ(coordinator->lastActionSummary(), "Opened Now Playing");
}

TEST_F(AppSwitchingTest, AReopenThatShowsNoWindowEndsWithTheAppActivated) {
    // Two seconds is longer than the switch keeps looking, so after 800 ms it has given up and the
    // window is still to come.
    desktop.launches().setReopenWindowDelay(std::chrono::seconds(2));
    auto handle = start(coordinator->switchToApp(directRequest(music)));
    advance(std::chrono::milliseconds(800));
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result().kind(), Kind::handledWindowlessApp);
    // Without a window the summary says "Activated" instead of "Opened", and the signal differs as
    // well. The result kind is the same as when a window is found.
    EXPECT_EQ(coordinator->lastActionSummary(), "Activated Music");
    EXPECT_EQ(switchingResults(), Strings{"reopenWindowlessNoWindow"});
}

// A newer switch while the app launches, reopens, or shows its reopened window wins: the overtaken
// switch ends cancelled and says nothing, and the app it opened stays behind, for it starts behind
// whatever is in front and comes forward only when its switch is still the newest.
TEST_F(AppSwitchingTest, AnOvertakenSwitchEndsCancelledAndLeavesItsAppBehind) {
    // The two delays decide how far the switch has come when it is overtaken: starting or
    // reopening the app, or waiting for its window.
    struct Case {
        std::string name;
        AppBinding target;
        Duration launchDelay;
        Duration windowDelay;
    };
    const std::vector<Case> cases{
        {"a launch while the app starts", calendar, std::chrono::milliseconds(500), Duration::zero()},
        {"a reopen while the app reopens", music, std::chrono::milliseconds(200), Duration::zero()},
        {"a reopen while its window is awaited", music, Duration::zero(), std::chrono::milliseconds(300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both delays are set in every round, zero included, so that none carries over from the
        // round before.
        desktop.launches().setLaunchDelay(c.launchDelay);
        desktop.launches().setReopenWindowDelay(c.windowDelay);
        // An earlier round may have left Music with a reopened window. With one still open the
        // switch would focus it instead of reopening the app.
        for (const auto window : desktop.windowsOf(604)) desktop.closeWindow(window);
        // The round before ended with Mail in front. Notes comes back to the front so that
        // switching to Mail is again a change of app.
        desktop.activateApp(601);
        settle();
        // Cleared after the setup, so that the last check of the round sees only the signals of
        // this round.
        signals.signals.clear();

        auto handle = start(coordinator->switchToApp(directRequest(c.target)));
        ASSERT_FALSE(handle.isDone());
        ASSERT_EQ(switchTo(mail).kind(), Kind::focused);
        // Taken once Mail's switch is complete; the overtaken switch must leave this text as it is
        // when it ends.
        const auto summary = coordinator->lastActionSummary();
        // One second outlasts the longest delay of 500 ms, so a late finish that still took the
        // focus would show up in the checks below.
        advance(std::chrono::seconds(1));
        ASSERT_TRUE(handle.isDone());
        EXPECT_EQ(handle.result().kind(), Kind::cancelled);
        // Cancelling the switch does not undo the launch: the app has a process but stays behind
        // Mail.
        EXPECT_TRUE(desktop.pidOfApp(c.target.app.fallbackName)) << "the launch or reopen itself went ahead";
        EXPECT_EQ(frontmostName(), "Mail");
        EXPECT_EQ(coordinator->lastActionSummary(), summary);
        EXPECT_EQ(switchingResults(), Strings{"focusedDirectShortcut"});
    }
}

// A focus that fails is reported as a failure: its own summary and "switching.result" value, and
// the unreachable-Space message kept when the window's Space was the trouble.
TEST_F(AppSwitchingTest, AFailedFocusIsReportedAsAFailure) {
    // Each activation path is refused for Mail, and below the focus is made not to stick and
    // precise focus is turned off, so no fallback can bring the window forward.
    for (const auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
        desktop.workspace().refuseActivation(602, path);
    }
    desktop.accessibility().setFocusSticks(602, false);
    changeSettings([](AppSettings& s) { s.usesPreciseWindowFocus = false; });
    // With the pointer on the second display the switch picks Drafts, the window named in the
    // checks below.
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    const auto result = switchTo(mail);
    ASSERT_EQ(result.kind(), Kind::focusFailed);
    // A failed focus still carries the window it was meant for, which the summary names too.
    EXPECT_EQ(result.selectedWindow()->window.title, "Drafts");
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not focus Drafts");
    EXPECT_EQ(switchingResults(), Strings{"focusFailedDirectShortcut"});
    EXPECT_EQ(parameterValues("windowFocus.failed", "mode"), Strings{"standardActivationOnly"});
    EXPECT_TRUE(overlay.notices().empty());
}

// The window a reopened app shows that then refuses the focus is a failed focus like any other:
// not "Opened", a failure value of "switching.result", and the unreachable-Space message kept when
// the window's Space was the trouble.
struct ReopenedFocusFailureCase {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    std::string name;
    // The Space the reopened window opens on; none: the one shown where the user works.
    std::optional<os::SpaceID> space;
    // The summary expected after the failure.
    std::string summary;
    // GoogleTest finds this overload by argument type and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const ReopenedFocusFailureCase& c, std::ostream* out) { *out << c.name; }
};

class ReopenedFocusFailureTest : public ::testing::TestWithParam<ReopenedFocusFailureCase>, public testing::SwitchingWorld {
protected:
    // The Space has to be in the desktop before the world is built from it, so the parameter is
    // read in the initializer list and passed to a static function, which needs no finished
    // object.
    ReopenedFocusFailureTest() : SwitchingWorld(musicDesktop(GetParam().space)) {}
    static os::DesktopBuilder musicDesktop(std::optional<os::SpaceID> space) {
        auto builder = testing::twoDisplayDesktop();
        builder.with([space](os::DesktopDescription& d) {
            for (auto& app : d.apps) {
                // Music has no window at the start, so the Space is set on the first of its launch
                // windows, the one a reopen shows.
                if (app.name == "Music") app.launchWindows.front().space = space;
            }
        });
        return builder;
    }
};

TEST_P(ReopenedFocusFailureTest, IsReportedAsAFailure) {
    // Music can still be reopened and show its window; only the focus that follows fails.
    refuseFocus(604);
    const auto music = binding(4, "Music", "org.example.music");
    const auto result = switchTo(music);
    ASSERT_EQ(result.kind(), Kind::focusFailed);
    EXPECT_EQ(result.selectedWindow()->window.title, "Now Playing");
    // On the shown Space the summary names the window. On Space 4, which is hidden, the
    // unreachable-Space message must remain and not be replaced by "Could not focus Now Playing".
    EXPECT_EQ(coordinator->lastActionSummary(), GetParam().summary);
    // The signal is the same for both Spaces and differs from "reopenedWindowless", the value for
    // a reopen that succeeds.
    EXPECT_EQ(switchingResults(), Strings{"reopenedWindowlessFocusFailed"});
}

// std::nullopt leaves the window's Space unset, so it opens where the user works; the second case
// puts it on Space 4. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Reopen, ReopenedFocusFailureTest,
    ::testing::Values(ReopenedFocusFailureCase{"OnTheShownSpace", std::nullopt, "Could not focus Now Playing"},
                      ReopenedFocusFailureCase{"OnAHiddenSpace", os::SpaceID{4},
                                               std::string(AppSwitchCoordinator::unreachableSpaceMessage)}),
    [](const ::testing::TestParamInfo<ReopenedFocusFailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::app_switching_tests
