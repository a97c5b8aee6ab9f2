/*
 * Checks how the desktop records keep displays, Spaces, apps and windows consistent while apps
 * come and go. A fixture pushes the displays before it adds the apps, because a window's Space is
 * worked out from the display under its frame. The tests then stack, erase or alter entries and
 * compare the whole window order, the per-app order and the change counts. Counts are read before
 * a change and compared afterwards, since adding the fixture's apps has already moved them.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedDesktopRecords.hpp"

namespace torvane::os::simulated_desktop_records_tests {
namespace {

WindowDescription windowAt(std::string title, Rect frame) {
    WindowDescription window;
    window.title = std::move(title);
    window.frame = frame;
    return window;
}

AppDescription appWith(std::string name, ProcessID pid, std::vector<WindowDescription> windows) {
    AppDescription app;
    app.name = std::move(name);
    app.pid = pid;
    app.windows = std::move(windows);
    return app;
}

// Two displays side by side, each with two Spaces, and two apps with two windows each.
class SimulatedDesktopRecordsTest : public ::testing::Test {
protected:
    SimulatedDesktopRecordsTest() {
        records.displays().push_back(SimulatedDisplay{1, "left", Rect(0, 0, 1000, 800), Rect(0, 25, 1000, 775), {1, 2}, 1, true});
        records.displays().push_back(SimulatedDisplay{2, "right", Rect(1000, 0, 1000, 800), Rect(1000, 25, 1000, 775), {3, 4}, 3, false});
        // The displays meet at x = 1000, so "a" at x = 10 lies on the left one and "b" at x = 1100
        // on the right one. One app thus has windows on two Spaces.
        records.addApp(appWith("Editor", 501, {windowAt("a", Rect(10, 10, 300, 200)), windowAt("b", Rect(1100, 10, 300, 200))}));
        records.addApp(appWith("Viewer", 502, {windowAt("c", Rect(20, 20, 300, 200)), windowAt("d", Rect(30, 30, 300, 200))}));
    }

    // The lookup's result is dereferenced without a check, so the title must belong to a window
    // that still exists.
    WindowID titled(std::string_view title) const { return *records.windowTitled(title); }

    SimulatedDesktopRecords records;
};

TEST_F(SimulatedDesktopRecordsTest, AddedWindowsJoinTheSpaceShownUnderThemAndStackBehindThoseThere) {
    EXPECT_EQ(records.window(titled("a")).state.space, 1U);
    // No test data names a Space: "b" gets 3 because the right display, which it lies on, shows
    // Space 3.
    EXPECT_EQ(records.window(titled("b")).state.space, 3U);
    EXPECT_EQ(records.zOrder(), (std::vector<WindowID>{titled("a"), titled("b"), titled("c"), titled("d")}));
    EXPECT_EQ(records.app(501).focusedWindow, titled("a"));
    EXPECT_EQ(records.appZOrder(502), (std::vector<WindowID>{titled("c"), titled("d")}));
    // The pid alone decides: 501 is refused under a new name and without windows.
    EXPECT_THROW(records.addApp(appWith("Again", 501, {})), DesktopDescriptionError);
    EXPECT_THROW(static_cast<void>(records.window(1)), std::invalid_argument);
}

TEST_F(SimulatedDesktopRecordsTest, StackingKeepsEachAppsOrderInStepWithTheWholeOne) {
    // Raising moves the one window: a, b, c, d becomes d, a, b, c, and within 502 the order c, d
    // becomes d, c.
    records.raise(titled("d"));
    EXPECT_EQ(records.zOrder(), (std::vector<WindowID>{titled("d"), titled("a"), titled("b"), titled("c")}));
    EXPECT_EQ(records.appZOrder(502), (std::vector<WindowID>{titled("d"), titled("c")}));

    // The app's windows move as a block and keep their own order, so a, b land ahead of d, c.
    records.stackInFront(501);
    EXPECT_EQ(records.zOrder(), (std::vector<WindowID>{titled("a"), titled("b"), titled("d"), titled("c")}));

    // A new window opens in front of its app's windows, and in front of all while its app is
    // frontmost.
    const auto e = records.addWindow(502, windowAt("e", Rect(40, 40, 300, 200)));
    // 502 is not frontmost yet, so "e" goes ahead of "d" but stays behind Editor's two windows.
    EXPECT_EQ(records.zOrder(), (std::vector<WindowID>{titled("a"), titled("b"), e, titled("d"), titled("c")}));
    records.setFrontmostProcess(502);
    const auto f = records.addWindow(502, windowAt("f", Rect(40, 40, 300, 200)));
    EXPECT_EQ(records.zOrder().front(), f);
    EXPECT_EQ(records.appZOrder(502), (std::vector<WindowID>{f, e, titled("d"), titled("c")}));
}

TEST_F(SimulatedDesktopRecordsTest, AnAppLeavingTakesItsWindowsAndElementsAndMovesEveryCountOn) {
    // The element and the counts must be taken before the erase, as "c" can't be looked up by
    // title afterwards.
    const auto element = records.windowElement(titled("c"));
    const auto listBefore = records.changes().windowListGeneration();
    const auto ownerBefore = records.changes().windowChangeCount(501);
    const auto appsBefore = records.changes().appChangesSince(0, records.apps()).count;

    records.eraseApp(502);

    EXPECT_EQ(records.findApp(502), nullptr);
    EXPECT_EQ(records.findWindow(element), nullptr);
    EXPECT_EQ(records.zOrder(), (std::vector<WindowID>{titled("a"), titled("b")}));
    EXPECT_GT(records.changes().windowListGeneration(), listBefore);
    EXPECT_GT(records.changes().windowChangeCount(501), ownerBefore);
    // Once an app has left, the changes can't be told as a list of pids. The answer is nullopt,
    // which a reader must not take for an empty list, meaning no changes.
    EXPECT_EQ(records.appChangesSince(appsBefore).apps, std::nullopt);
    // The lookup by pid still finds the apps that stay.
    EXPECT_EQ(records.app(501).state.name, "Editor");
}

TEST_F(SimulatedDesktopRecordsTest, RecordingAChangeJournalsItAndMarksTheApp) {
    // Starting from the present count leaves out the changes made by the fixture, so 502 is the
    // one app reported.
    const auto count = records.appChangesSince(0).count;
    records.record(DesktopEventKind::hidden, 502);
    EXPECT_EQ(records.journal().events(), (std::vector<DesktopEvent>{DesktopEvent{DesktopEventKind::hidden, 502, std::nullopt, ""}}));
    EXPECT_EQ(records.appChangesSince(count).apps, std::vector<ProcessID>{502});
    EXPECT_EQ(records.runningApplicationRecord(records.app(502)).isActive, false);
    records.setFrontmostProcess(502);
    EXPECT_EQ(records.runningApplicationRecord(records.app(502)).isActive, true);
}

TEST_F(SimulatedDesktopRecordsTest, OnlyWindowsOnAShownSpaceAreOnScreen) {
    // Held by reference, so the edits below change the record itself.
    auto& far = records.window(titled("d"));
    far.state.space = 2;
    EXPECT_FALSE(records.isOnScreen(far));
    // The left display shows Space 1, so "d" on Space 2 is left out here, yet it is listed below
    // once it is minimized.
    EXPECT_EQ(records.accessibilityWindowList(502), std::vector<WindowID>{titled("c")});
    records.window(titled("c")).state.minimized = true;
    // Minimized windows come last, also those on hidden Spaces.
    far.state.minimized = true;
    EXPECT_EQ(records.accessibilityWindowList(502), (std::vector<WindowID>{titled("c"), titled("d")}));
    EXPECT_EQ(records.currentSpace(2), 3U);
    // The active Space is the one shown on the active display, here 3 on display 2.
    records.setActiveDisplay(2);
    EXPECT_EQ(records.activeSpace(), 3U);
}

}  // namespace
}  // namespace torvane::os::simulated_desktop_records_tests
