/*
 * Runs window history navigation without the coordinator, on a desktop with one window in each of
 * two apps. The fixture passes focus observations straight into the history, and the tests then
 * step through it directly or through its queue. The explicit focus counter, feed and focus parts
 * are shared with the fixture, so a step's effects can be read from there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/WindowHistoryNavigation.hpp"

namespace torvane::window_history_navigation_alone_tests {
namespace {

using namespace std::chrono_literals;
using Result = WindowHistoryNavigationResult;

// One display and Space with two apps in front one after the other.
os::DesktopBuilder historyDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1)
        .app("Editor", "org.example.editor", 701)
        .window("Alpha", Rect(0, 40, 300, 300), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .app("Mail", "org.example.mail", 702)
        .window("Inbox", Rect(640, 40, 300, 300), 1)
        .frontmost("Editor");
    return builder;
}

// The navigation alone, fed by the focus observer as the coordinator wires it.
class WindowHistoryNavigationAloneTest : public testing::SwitchingFlowTest {
protected:
    WindowHistoryNavigationAloneTest() : SwitchingFlowTest(historyDesktop()) {
        // The callback must be set before the observer starts, so that the window focused at the
        // start, Alpha, is recorded as the first entry.
        focusObserver->onFocusChanged = [this](const WindowFocusObservation& observation) {
            history.recordFocusedWindowObservation(observation);
        };
        focusObserver->start();
        settle();
    }
    // Lists the titles from the oldest entry to the newest.
    std::vector<std::string> historyTitles() const {
        std::vector<std::string> titles;
        for (const auto& entry : history.windowFocusHistory().entries()) titles.push_back(entry.fingerprint.title);
        return titles;
    }

    // These names must stay in the order in which the struct declares its members, as designated
    // initializers require. The values come from the base fixture, which is built before this
    // member.
    WindowHistoryNavigation history{{.settingsStore = *settingsStore,
                                     .appProvider = *applicationProvider,
                                     .permissionClient = *permissionClient,
                                     .windowProvider = *provider,
                                     .workspaces = workspaces,
                                     .transientNoticePresenter = notices,
                                     .currentApplication = currentApplication,
                                     .eventMonitors = desktop.keyboard().eventMonitors(),
                                     .screens = desktop.screens(),
                                     .windowServer = desktop.windowServer(),
                                     .context = context,
                                     .switchingLog = logs.loggers.switching,
                                     .explicitFocus = parts.explicitFocus,
                                     .feed = parts.feed,
                                     .focus = parts.focus}};
};

TEST_F(WindowHistoryNavigationAloneTest, BackFocusesTheWindowBeforeAndForwardReturns) {
    desktop.focusWindow(window("Inbox"));
    advance(2s);
    ASSERT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Inbox"}));

    EXPECT_EQ(run(history.handleWindowHistoryCommand(WindowHistoryDirection::back)), Result::focused);
    EXPECT_EQ(frontmostName(), "Editor");
    EXPECT_EQ(parts.explicitFocus.value(), 1u);
    // Alpha is not the newest entry, so work done in it could still make it so, and the monitor
    // watches for that.
    EXPECT_TRUE(history.windowHistoryInteractionMonitor().isWatching());
    advance(2s);
    // Takes the queued path this time; after settling, the task that drains the queue must be
    // gone.
    history.enqueueWindowHistoryNavigation(WindowHistoryDirection::forward);
    settle();
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_FALSE(history.windowHistoryNavigationTask());
    // Inbox is the newest entry again, so nothing lies ahead of it.
    EXPECT_EQ(run(history.handleWindowHistoryCommand(WindowHistoryDirection::forward)), Result::unavailable);
    EXPECT_EQ(parts.feed.lastActionSummary(), "No next window in history");
}

TEST_F(WindowHistoryNavigationAloneTest, StoppingEmptiesTheQueueAndAnAppThatQuitLeavesTheHistory) {
    desktop.focusWindow(window("Inbox"));
    advance(2s);
    history.enqueueWindowHistoryNavigation(WindowHistoryDirection::back);
    // Stops before the queued step has had a chance to run, so both the queue and its task must be
    // dropped at once.
    history.stopWindowHistoryNavigation();
    EXPECT_TRUE(history.windowHistoryNavigationQueue().empty());
    EXPECT_FALSE(history.windowHistoryNavigationTask());
    settle();
    // Mail keeps running on the desktop; the history is only told that it quit, so the removal of
    // Inbox comes from this call alone.
    history.handleObservedAppTermination(702);
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha"}));
}

}  // namespace
}  // namespace torvane::window_history_navigation_alone_tests
