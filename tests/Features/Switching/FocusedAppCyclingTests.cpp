/*
 * Drives the focused-app window cycle on a simulated desktop and checks three outcomes of each
 * press: which window has the focus, the summary the coordinator shows, and the result name
 * reported to telemetry. Tests first arrange windows, permissions or the app in front, usually
 * settling so the change is taken in, and then cycle. Notes starts in front with Note A focused,
 * which the expected orders depend on.
 */
#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::focused_app_cycling_tests {
namespace {

using testing::SwitchingTest;
using Strings = std::vector<std::string>;

// The shortcut that moves to the next window of the app in front.
class FocusedAppCyclingTest : public SwitchingTest {
protected:
    FocusedAppCyclingTest() : SwitchingTest(testing::twoDisplayDesktop()) {}

    // Calls the switcher directly instead of firing a hotkey, so the dispatch steps that precede a
    // real press play no part here.
    void cycle() { run(coordinator->collaborators().switcher.cycleFocusedAppWindows()); }
};

TEST_F(FocusedAppCyclingTest, RepeatedPressesWalkThroughEveryWindowAndBackToTheFirst) {
    // Even with focused-app switching off for app shortcuts.
    changeSettings([](AppSettings& s) { s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled; });
    Strings focused;
    for (int press = 0; press < 3; ++press) {
        cycle();
        focused.push_back(focusedTitle("Notes"));
    }
    // Starting from Note A, the presses give B, then C, then wrap to A; the third press proves
    // that the order stays stable while the focus moves.
    EXPECT_EQ(focused, (Strings{"Note B", "Note C", "Note A"}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note A");
    EXPECT_EQ(switchingResults(), Strings(3, "cycleFocusedAppFocusedWindow"));
    // The last state report must be the cleared one, so no switch is left marked as active.
    EXPECT_EQ(diagnosticStateReports.back(), "dev.brandvik.Torvane.switching=-");
}

TEST_F(FocusedAppCyclingTest, ASingleWindowStaysFocused) {
    for (const auto title : {"Note B", "Note C"}) desktop.closeWindow(*desktop.windowTitled(title));
    settle();
    cycle();
    EXPECT_EQ(focusedTitle("Notes"), "Note A");
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Note A");
    // With nowhere to go, the press still reports a result, and one distinct from a real move.
    EXPECT_EQ(switchingResults(), Strings{"cycleFocusedAppNoNextWindow"});
}

TEST_F(FocusedAppCyclingTest, MinimizedWindowsTakePartOnlyWhenTheBindingIncludesThem) {
    desktop.setWindowMinimized(*desktop.windowTitled("Note B"), true);
    settle();
    cycle();
    // Note B would be next after Note A, but it is minimized and no binding includes it, so it is
    // skipped.
    EXPECT_EQ(focusedTitle("Notes"), "Note C");

    // The binding of Notes brings its minimized windows back when their turn comes.
    changeSettings([this](AppSettings& s) {
        s.bindings = {binding(1, "Notes", "org.example.notes", MinimizedWindowPolicy::includeWhenCycling)};
    });
    Strings focused;
    for (int press = 0; press < 2; ++press) {
        cycle();
        focused.push_back(focusedTitle("Notes"));
    }
    // "Note B" joins the remembered order at the end, after the windows cycled through before.
    EXPECT_EQ(focused, (Strings{"Note B", "Note A"}));
    // Note B stays restored even though the second press has already moved on to Note A.
    EXPECT_FALSE(desktop.window(*desktop.windowTitled("Note B")).state.minimized);
}

TEST_F(FocusedAppCyclingTest, WithoutAccessibilityItShowsWhyAndActivatesNothing) {
    desktop.permissions().setAccessibilityTrusted(false);
    cycle();
    EXPECT_EQ(coordinator->lastActionSummary(), "Window cycling needs Accessibility permission");
    // Stops the test here if there is no notice, since the lines below index the first one.
    ASSERT_EQ(notices.presentations().size(), 1u);
    EXPECT_EQ(notices.presentations()[0].content,
              (TransientShortcutNoticeContent{"Window cycling needs Accessibility permission", {},
                                              TransientShortcutNoticeHighlightLayout::trailing,
                                              TransientShortcutNoticeRole::warning("hand.raised")}));
    EXPECT_EQ(notices.presentations()[0].duration, TransientNoticeDisplayDuration::extended);
    EXPECT_EQ(switchingResults(), Strings{"cycleFocusedAppMissingAccessibility"});
    EXPECT_EQ(focusedTitle("Notes"), "Note A");
}

TEST_F(FocusedAppCyclingTest, NoAppInFrontIsSaidPlainly) {
    // A menu-bar app in front is no app whose windows cycle.
    desktop.addApp(os::AppDescription{.name = "Clipper", .bundleIdentifier = "org.example.clipper",
                                      .policy = os::ActivationPolicy::accessory, .pid = 630});
    desktop.activateApp(630);
    settle();
    // Guards the setup: the accessory app must not count as active, or the press would take
    // another path.
    ASSERT_FALSE(applicationProvider->applicationProvider().activeApplication());
    cycle();
    EXPECT_EQ(coordinator->lastActionSummary(), "No focused app available");
    EXPECT_EQ(switchingResults(), Strings{"cycleFocusedAppNoActiveApp"});
    EXPECT_TRUE(notices.presentations().empty());
}

TEST_F(FocusedAppCyclingTest, AnAppInFrontWithoutWindowsHasNothingToCycle) {
    desktop.activateApp(604);
    settle();
    ASSERT_EQ(frontmostName(), "Music");
    cycle();
    EXPECT_EQ(coordinator->lastActionSummary(), "No windows available for Music");
    // Shares its result name with the single-window case; only the summary tells the two apart.
    EXPECT_EQ(switchingResults(), Strings{"cycleFocusedAppNoNextWindow"});
    // Unlike an app shortcut, the cycle does not reopen the app.
    EXPECT_TRUE(desktop.windowsOf(604).empty());
}

}  // namespace
}  // namespace torvane::focused_app_cycling_tests
