#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::window_selection_tests {
namespace {

using testing::SwitchingTest;
using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;

// The window an app shortcut focuses for an app that is not in front, by the direct-shortcut
// selection mode, and the one it moves to for the app in front.
class WindowSelectionTest : public SwitchingTest {
protected:
    WindowSelectionTest() : SwitchingTest(testing::twoDisplayDesktop()) {}

    // Switches to Mail as its shortcut would and returns the title of the window focused.
    std::string switchToMail() {
        const auto result = switchTo(mail);
        EXPECT_EQ(result.kind(), Kind::focused) << rawValue(result.kind());
        return result.selectedWindow() ? result.selectedWindow()->window.title : "<none>";
    }
    os::WindowID windowNumber(std::string_view title) const { return *desktop.windowTitled(title); }
    std::vector<std::string> titles(const std::vector<WindowSnapshot>& windows) const {
        return WindowProviderWorld::titles(windows);
    }

    const AppBinding mail = binding(1, "Mail", "org.example.mail");
};

TEST_F(WindowSelectionTest, TheWindowOnThePointersDisplayComesFirst) {
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    EXPECT_EQ(switchToMail(), "Drafts");
    EXPECT_EQ(focusedTitle("Mail"), "Drafts");
    EXPECT_EQ(frontmostName(), "Mail");

    desktop.activateApp(601);
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    settle();
    EXPECT_EQ(switchToMail(), "Inbox");
    EXPECT_EQ(selectionReasons(), (Strings{"pointer-screen", "pointer-screen"}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Inbox");
    EXPECT_EQ(switchingResults(), (Strings{"focusedDirectShortcut", "focusedDirectShortcut"}));
}

// The current-Space step needs the windows' Spaces, which only the full read (every Space) gives;
// the switch of an app in the background reads the shown Spaces first, without them.
TEST_F(WindowSelectionTest, WithNoneOnThePointersDisplayTheWindowOnTheCurrentSpaceIsTaken) {
    desktop.moveWindowToSpace(windowNumber("Drafts"), 4);
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    settle();
    const auto app = runningApp("Mail");
    const auto windows = provider->windows(app, true, true);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(coordinator->collaborators().selection.selectTargetWindow(app, windows, FocusedAppCycling::never).title, "Inbox");
    EXPECT_EQ(selectionReasons(), Strings{"current-space"});

    // The switch itself reads the shown Spaces first, finds "Inbox" alone there and takes it
    // without a choice.
    logs.store->clear();
    EXPECT_EQ(switchToMail(), "Inbox");
    EXPECT_EQ(selectionReasons(), Strings{});
}

TEST_F(WindowSelectionTest, WithNothingShownTheFirstReachableWindowOnAnotherSpaceIsFocused) {
    desktop.moveWindowToSpace(windowNumber("Inbox"), 2);
    desktop.moveWindowToSpace(windowNumber("Drafts"), 4);
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    settle();
    const auto candidates = coordinator->collaborators().switcher.candidateWindows(runningApp("Mail"), MinimizedWindowPolicy::ignoreWhenCycling,
                                                          FocusedAppCycling::never);
    ASSERT_EQ(candidates.size(), 3u);
    const std::string first = candidates.front().title;

    EXPECT_EQ(switchToMail(), first);
    EXPECT_EQ(selectionReasons(), Strings{"fallback"});
    EXPECT_EQ(focusedTitle("Mail"), first);
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused " + first);
    // The precise focus brought the window's Space forward.
    const auto& window = desktop.window(windowNumber(first));
    EXPECT_EQ(desktop.activeSpace(), window.state.space);
}

TEST_F(WindowSelectionTest, LastFocusedModeTakesTheAppsFocusedWindowWhereverThePointerIs) {
    changeSettings([](AppSettings& s) { s.directShortcutWindowSelectionMode = DirectShortcutWindowSelectionMode::lastFocused; });
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    settle();
    EXPECT_EQ(switchToMail(), "Drafts");
    EXPECT_EQ(selectionReasons(), Strings{"last-focused"});
}

TEST_F(WindowSelectionTest, TheDiagnosticLineNamesTheAppTheReasonTheTargetAndEveryCandidate) {
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    settle();
    switchToMail();
    const auto lines = logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics direct-shortcut ");
    ASSERT_EQ(lines.size(), 1u);
    const auto drafts = windowSnapshot("Mail", "Drafts");
    EXPECT_TRUE(lines[0].starts_with("SpaceCycleDiagnostics direct-shortcut app=Mail active=false reason=pointer-screen count=2 target=id=" +
                                     drafts.id.text().substr(0, 8)))
        << lines[0];
    EXPECT_NE(lines[0].find(" candidates=#0:id="), std::string::npos);
    EXPECT_NE(lines[0].find(" | #1:id="), std::string::npos);
    EXPECT_NE(lines[0].find("title=\"Inbox\""), std::string::npos);
}

// Candidates whose accessibility handles cannot be restored (windows that have gone, or were
// never seen): each step says why it gave up, and the selection still returns a window.
TEST_F(WindowSelectionTest, UnreachableCandidatesAreSkippedAndReported) {
    const auto app = runningApp("Mail");
    const auto gone = [](int number, std::vector<os::SpaceID> spaces, bool focused = false) {
        WindowSnapshot window;
        window.id = testing::numbered(900 + number);
        window.ownerPID = 602;
        window.title = "Gone " + std::to_string(number);
        window.cgWindowID = static_cast<os::WindowID>(99000 + number);
        window.bounds = Rect(3000, 500, 300, 200);
        window.spaceIDs = std::move(spaces);
        window.isFocused = focused;
        return window;
    };
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    settle();

    // Nothing reachable, nothing on the current Space.
    auto target = coordinator->collaborators().selection.selectTargetWindow(app, {gone(1, {2}), gone(2, {4}, true)}, FocusedAppCycling::never);
    EXPECT_EQ(target.title, "Gone 2");
    EXPECT_EQ(selectionReasons(), (Strings{"fallback-no-safe-target", "fallback-no-safe-target", "fallback-unreachable"}));
    EXPECT_EQ(overlayNoticeMessages().size(), 2u);
    EXPECT_EQ(coordinator->lastActionSummary(), AppSwitchCoordinator::unreachableSpaceMessage);

    // One on the current Space (of the first display, under the pointer): named, and returned.
    logs.store->clear();
    target = coordinator->collaborators().selection.selectTargetWindow(app, {gone(3, {2}), gone(4, {1})}, FocusedAppCycling::never);
    EXPECT_EQ(target.title, "Gone 4");
    EXPECT_EQ(selectionReasons(),
              (Strings{"current-space-missing-ax-handle", "fallback-no-safe-target", "current-space-unreachable"}));

    // A reachable window after an unreachable one.
    logs.store->clear();
    const auto drafts = windowSnapshot("Mail", "Drafts");
    target = coordinator->collaborators().selection.selectTargetWindow(app, {gone(5, {2}), drafts}, FocusedAppCycling::never);
    EXPECT_EQ(target.title, "Drafts");
    EXPECT_EQ(selectionReasons(), Strings{"fallback-skipped-missing-ax-handle"});
}

TEST_F(WindowSelectionTest, TheAppInFrontCyclesInItsRememberedOrder) {
    // Notes is in front with "Note A" focused.
    const auto notes = runningApp("Notes");
    auto windows = coordinator->collaborators().switcher.candidateWindows(notes, MinimizedWindowPolicy::ignoreWhenCycling, FocusedAppCycling::whenEnabled);
    EXPECT_EQ(coordinator->collaborators().selection.selectTargetWindow(notes, windows, FocusedAppCycling::never).title, "Note A");
    EXPECT_TRUE(selectionReasons().empty());
    const auto order = titles(coordinator->collaborators().selection.orderedCycleWindows(notes, windows));
    EXPECT_EQ(coordinator->collaborators().selection.selectTargetWindow(notes, windows, FocusedAppCycling::whenEnabled).title, order[1]);
    EXPECT_EQ(selectionReasons(), Strings{"focused-app-cycle"});

    // `always` moves on even with focused-app switching off; `whenEnabled` does not.
    changeSettings([](AppSettings& s) { s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::disabled; });
    EXPECT_EQ(coordinator->collaborators().selection.selectTargetWindow(notes, windows, FocusedAppCycling::whenEnabled).title, "Note A");
    EXPECT_EQ(coordinator->collaborators().selection.selectTargetWindow(notes, windows, FocusedAppCycling::always).title, order[1]);

    // A new window joins at the end; the others keep their places.
    desktop.addWindow(601, os::WindowDescription{.title = "Note D", .frame = Rect(250, 250, 800, 600), .space = 1});
    settle();
    windows = coordinator->collaborators().switcher.candidateWindows(runningApp("Notes"), MinimizedWindowPolicy::ignoreWhenCycling, FocusedAppCycling::whenEnabled);
    auto grown = order;
    grown.push_back("Note D");
    EXPECT_EQ(titles(coordinator->collaborators().selection.orderedCycleWindows(runningApp("Notes"), windows)), grown);
}

// The app in front follows the pointer: it moves to its window under the pointer on another
// display, cycles among its windows on the pointer's display, and falls back on the windows it saw
// there before when the display now shows only the focused one.
TEST_F(WindowSelectionTest, TheAppInFrontFollowsThePointer) {
    changeSettings([](AppSettings& s) { s.focusedAppWindowSwitchingMode = FocusedAppWindowSwitchingMode::followPointer; });
    desktop.addWindow(602, os::WindowDescription{.title = "Sent", .frame = Rect(2600, 300, 600, 500), .space = 3});
    desktop.activateApp(602);
    desktop.focusWindow(windowNumber("Inbox"));
    // Over "Drafts" on the second display (screen space).
    desktop.screens().movePointer(Point{2000, 300});
    settle();
    EXPECT_EQ(switchToMail(), "Drafts");
    EXPECT_EQ(selectionReasons(), Strings{"focused-app-pointer-target"});

    // The pointer over the focused window itself: the next window of that display.
    logs.store->clear();
    const std::string next = switchToMail();
    EXPECT_EQ(next, "Sent");
    EXPECT_EQ(selectionReasons(), Strings{"focused-app-pointer-cycle"});

    // The display now shows only the focused window ("Drafts" went to the hidden Space): the
    // remembered windows after it are tried.
    desktop.focusWindow(windowNumber("Sent"));
    desktop.moveWindowToSpace(windowNumber("Drafts"), 4);
    // As windows on other Spaces can be, it is listed without a frame.
    desktop.accessibility().failAttributeRead(desktop.windowElement(windowNumber("Drafts")), "AXPosition", os::AXError::failure);
    settle();
    logs.store->clear();
    const auto memory = coordinator->collaborators().selection.pointerWindowCycleMemoryByKey();
    ASSERT_EQ(memory.size(), 1u);
    EXPECT_EQ(memory.begin()->first.displayID, 2u);
    EXPECT_EQ(switchToMail(), "Drafts");
    EXPECT_EQ(selectionReasons(), Strings{"focused-app-pointer-remembered-cycle"});

    // Remembered windows of an app that quit are dropped when the running apps are refreshed.
    desktop.terminateApp(602);
    settle();
    coordinator->applicationCatalog().refreshRunningApps();
    coordinator->collaborators().selection.prunePointerWindowCycleMemory();
    EXPECT_TRUE(coordinator->collaborators().selection.pointerWindowCycleMemoryByKey().empty());
}

}  // namespace
}  // namespace torvane::window_selection_tests
