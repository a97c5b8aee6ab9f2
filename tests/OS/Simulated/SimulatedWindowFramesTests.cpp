/*
 * Writes frames to a simulated window and checks what a reader sees before and after the write
 * takes hold: size limits, a delay, a window that moves back, and a change of display. write()
 * requests a frame, currentFrame() gives the visible one at the clock's present time, and settle()
 * or settlePending() stores the outcome in the window's state.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Simulated/SimulatedDesktopRecords.hpp"
#include "OS/Simulated/SimulatedWindowFrames.hpp"

namespace torvane::os::simulated_window_frames_tests {
namespace {

using namespace std::chrono_literals;

// One app's window on the left of two displays, each showing one of its Spaces.
class SimulatedWindowFramesTest : public ::testing::Test {
protected:
    SimulatedWindowFramesTest() {
        records.displays().push_back(SimulatedDisplay{1, "left", Rect(0, 0, 1000, 800), Rect(0, 25, 1000, 775), {1}, 1, true});
        records.displays().push_back(SimulatedDisplay{2, "right", Rect(1000, 0, 1000, 800), Rect(1000, 25, 1000, 775), {2}, 2, false});
        AppDescription app;
        app.pid = 501;
        WindowDescription window;
        window.frame = Rect(100, 100, 400, 300);
        app.windows.push_back(window);
        records.addApp(app);
        // The records give the window its number; with a single window, the front of the z-order
        // is it.
        number = records.zOrder().front();
    }

    SimulatedWindow& window() { return records.window(number); }

    ManualExecutor executor;
    ManualClock clock{executor};
    SimulatedDesktopRecords records;
    SimulatedWindowFrames frames{clock, records};
    WindowID number = 0;
};

TEST_F(SimulatedWindowFramesTest, AWrittenSizeKeepsWithinTheWindowsLimits) {
    frames.setWindowSizeLimits(number, Size{300, 200}, Size{600, 500});
    // The width 100 is raised to the minimum 300 and the height 900 is cut to the maximum 500.
    frames.write(window(), std::nullopt, Size{100, 900});
    EXPECT_EQ(frames.currentFrame(window()), Rect(100, 100, 300, 500));
    frames.write(window(), Point{50, 60}, std::nullopt);
    EXPECT_EQ(frames.currentFrame(window()), Rect(50, 60, 300, 500));
}

TEST_F(SimulatedWindowFramesTest, ASlowWindowShowsAWrittenFrameOnlyOnceItIsDue) {
    frames.setWindowSettleDelay(number, 100ms);
    frames.write(window(), Point{200, 200}, std::nullopt);
    EXPECT_EQ(frames.currentFrame(window()), Rect(100, 100, 400, 300));
    EXPECT_EQ(records.windowsWithPendingFrames().size(), 1U);

    clock.advance(100ms);
    EXPECT_EQ(frames.currentFrame(window()), Rect(200, 200, 400, 300));
    // The frame already shows once it is due, but it counts as pending until it is settled into
    // the window's state.
    frames.settlePending();
    EXPECT_EQ(window().state.frame, Rect(200, 200, 400, 300));
    EXPECT_TRUE(records.windowsWithPendingFrames().empty());
}

TEST_F(SimulatedWindowFramesTest, AWindowThatMovesBackIsPutBackAtTheNextReadAndJournaled) {
    frames.setWindowMovesBack(number, 1);
    frames.write(window(), std::nullopt, Size{500, 400});
    frames.write(window(), Point{10, 10}, std::nullopt);
    // Both writes are undone by one move back: the count goes from 1 to 0 and the journal gets a
    // single entry.
    EXPECT_EQ(frames.currentFrame(window()), Rect(100, 100, 400, 300));

    frames.settle(window());
    EXPECT_EQ(window().state.frame, Rect(100, 100, 400, 300));
    EXPECT_EQ(window().state.movesBack, 0);
    ASSERT_EQ(records.journal().events(DesktopEventKind::windowMovedBack).size(), 1U);

    // Once it stopped moving back, a write shows.
    frames.write(window(), Point{10, 10}, std::nullopt);
    frames.settle(window());
    EXPECT_EQ(window().state.frame, Rect(10, 10, 400, 300));
}

TEST_F(SimulatedWindowFramesTest, AWindowMovedOntoAnotherDisplayJoinsTheSpaceItShows) {
    const auto countBefore = records.changes().windowChangeCount(501);
    // The left edge at 1200 is within the second display, which spans 1000 to 2000, so Space 2 is
    // expected.
    frames.setWindowFrame(number, Rect(1200, 100, 400, 300));
    EXPECT_EQ(window().state.space, 2U);
    EXPECT_GT(records.changes().windowChangeCount(501), countBefore);
    EXPECT_THROW(frames.setWindowFrame(1, Rect(0, 0, 1, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace torvane::os::simulated_window_frames_tests
