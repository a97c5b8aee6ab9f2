#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/SwitchingTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::testing::window_history_navigation_tests {
namespace {

constexpr os::ProcessID editor = 501;
constexpr os::ProcessID mail = 502;
constexpr os::ProcessID notes = 503;

// Three apps side by side on one display, their windows apart from each other; Editor in front.
os::DesktopBuilder historyDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1)
        .app("Editor", "org.example.editor", editor)
        .window("Alpha", Rect(0, 40, 300, 300), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .window("Beta", Rect(320, 40, 300, 300), 1)
        .app("Mail", "org.example.mail", mail)
        .window("Inbox", Rect(640, 40, 300, 300), 1)
        .window("Drafts", Rect(960, 40, 300, 300), 1)
        .app("Notes", "org.example.notes", notes)
        .window("Memo", Rect(0, 500, 300, 300), 1)
        .frontmost("Editor");
    return builder;
}

// The coordinator records what the focus observer reports, as the lifecycle wires it.
class WindowHistoryNavigationTest : public SwitchingTest {
protected:
    WindowHistoryNavigationTest() : SwitchingTest(historyDesktop()) {
        wireObserver();
        focusObserver->start();
        settle();
    }

    void wireObserver() {
        focusObserver->onFocusChanged = [this](const WindowFocusObservation& observation) {
            coordinator->collaborators().history.recordFocusedWindowObservation(observation);
        };
    }
    // The user brings windows forward one after the other, a while apart.
    void userFocuses(std::initializer_list<std::string_view> titles) {
        for (const auto title : titles) {
            desktop.focusWindow(window(title));
            advance(2s);
        }
    }
    WindowHistoryNavigationResult step(WindowHistoryDirection direction) {
        return run(coordinator->handleWindowHistoryCommand(direction));
    }
    std::vector<std::string> historyTitles() const {
        std::vector<std::string> titles;
        for (const auto& entry : coordinator->collaborators().history.windowFocusHistory().entries()) titles.push_back(entry.fingerprint.title);
        return titles;
    }
    std::string cursorTitle() const {
        const auto* entry = coordinator->collaborators().history.windowFocusHistory().entryAtCursor();
        return entry ? entry->fingerprint.title : "<none>";
    }
    // The focused window of the app in front.
    std::string focusedNow() const {
        const auto pid = desktop.frontmostApp();
        const auto focused = pid ? desktop.focusedWindow(*pid) : std::nullopt;
        return focused ? desktop.window(*focused).state.title.value_or("") : "<none>";
    }
    // A screen-space point inside the window (window-server frames have y downwards).
    Point pointIn(std::string_view title) const {
        const Rect frame = desktop.window(window(title)).state.frame;
        return Point{frame.midX(), 900 - frame.midY()};
    }
    void click(Point at) {
        desktop.screens().movePointer(at);
        desktop.keyboard().pressMouseButton(0);
        desktop.keyboard().releaseMouseButton(0);
        settle();
    }
};

TEST_F(WindowHistoryNavigationTest, BackAndForwardWalkTheWindowsTheObserverSaw) {
    userFocuses({"Beta", "Inbox", "Drafts"});
    ASSERT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Inbox", "Drafts"}));
    ASSERT_EQ(cursorTitle(), "Drafts");

    std::vector<std::size_t> cursors;
    auto subscription = coordinator->collaborators().history.observeWindowFocusHistory([&](const WindowFocusHistory& history) {
        if (history.cursor() && (cursors.empty() || cursors.back() != *history.cursor())) cursors.push_back(*history.cursor());
    });
    // Three presses in quick succession: one drain runs them in order, each from where the last left.
    for (int press = 0; press < 3; ++press) coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::back);
    settle();

    EXPECT_EQ(focusedNow(), "Alpha");
    EXPECT_EQ(cursors, (std::vector<std::size_t>{2, 1, 0}));
    // The focus changes the steps caused were swallowed: the order is untouched.
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Inbox", "Drafts"}));
    EXPECT_EQ(logs.withPrefix("Switching", "Window history navigation succeeded direction=back").size(), 3u);
    EXPECT_TRUE(coordinator->collaborators().history.windowHistoryNavigationQueue().empty());
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryNavigationTask());
    EXPECT_TRUE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());

    advance(2s);
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::forward);
    settle();
    EXPECT_EQ(focusedNow(), "Beta");
    EXPECT_EQ(cursorTitle(), "Beta");
    advance(2s);
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::forward);
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::forward);
    settle();
    EXPECT_EQ(focusedNow(), "Drafts");
    // On the newest entry there is no visit to commit, so nothing is watched.
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Inbox", "Drafts"}));
}

TEST_F(WindowHistoryNavigationTest, NothingInTheDirectionShowsTheNoticeAndSummary) {
    struct Case {
        std::vector<std::string_view> focuses;
        int backStepsFirst;
        WindowHistoryDirection direction;
        std::string message;
    };
    // A fresh coordinator's history is empty until the observer reports.
    EXPECT_EQ(step(WindowHistoryDirection::forward), WindowHistoryNavigationResult::unavailable);
    EXPECT_EQ(coordinator->lastActionSummary(), "No next window in history");

    userFocuses({"Beta"});
    const std::vector<Case> cases{
        {{}, 0, WindowHistoryDirection::forward, "No next window in history"},
        {{}, 1, WindowHistoryDirection::back, "No previous window in history"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.backStepsFirst; ++i) ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
        EXPECT_EQ(step(c.direction), WindowHistoryNavigationResult::unavailable) << c.message;
        EXPECT_EQ(coordinator->lastActionSummary(), c.message);
        const auto& shown = notices.presentations().back();
        EXPECT_EQ(shown.content.title, c.message);
        EXPECT_EQ(shown.content.role, TransientShortcutNoticeRole::warning("clock.arrow.trianglehead.counterclockwise.rotate.90"));
        EXPECT_EQ(shown.duration, TransientNoticeDisplayDuration::standard);
        EXPECT_EQ(shown.anchor, std::nullopt);
    }
    EXPECT_EQ(logs.withPrefix("Switching", "Window history navigation unavailable direction=forward").size(), 2u);
    EXPECT_EQ(logs.withPrefix("Switching", "Window history navigation unavailable direction=back").size(), 1u);
}

TEST_F(WindowHistoryNavigationTest, AnEntryWhoseAppQuitIsDroppedAndTheNextOlderWindowFocused) {
    userFocuses({"Beta", "Memo", "Drafts"});
    // The coordinator is not told of the quit: the walk finds the app gone.
    focusObserver->onApplicationTerminated = nullptr;
    desktop.terminateApp(notes);
    settle();

    EXPECT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    EXPECT_EQ(focusedNow(), "Beta");
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Drafts"}));
    EXPECT_EQ(cursorTitle(), "Beta");
}

TEST_F(WindowHistoryNavigationTest, WithoutAccessibilityTheStepIsRefusedAndTheHistoryUntouched) {
    userFocuses({"Beta", "Inbox"});
    const WindowFocusHistory before = coordinator->collaborators().history.windowFocusHistory();
    desktop.permissions().setAccessibilityTrusted(false);

    EXPECT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::accessibilityRequired);
    EXPECT_EQ(coordinator->lastActionSummary(), "Window history needs Accessibility permission");
    EXPECT_EQ(notices.presentations().back().content.title, "Window history needs Accessibility permission");
    EXPECT_EQ(focusedNow(), "Inbox");
    EXPECT_EQ(coordinator->collaborators().history.windowFocusHistory(), before);
    // Observations are not recorded either.
    coordinator->collaborators().history.recordFocusedWindowObservation({editor, WindowFocusObservationSource::accessibilityNotification});
    EXPECT_EQ(coordinator->collaborators().history.windowFocusHistory(), before);
}

// After a step back, another window's focus change is dropped up to 0.2 s, dropped from
// reconciliation up to 1 s, and recorded otherwise.
TEST_F(WindowHistoryNavigationTest, FocusChangesAfterAStepFollowTheExpectationPhasesOnUptime) {
    struct Case {
        Duration after;
        WindowFocusObservationSource source;
        bool recorded;
    };
    const std::vector<Case> cases{
        {100ms, WindowFocusObservationSource::accessibilityNotification, false},
        {500ms, WindowFocusObservationSource::accessibilityNotification, true},
        {500ms, WindowFocusObservationSource::reconciliation, false},
        {1500ms, WindowFocusObservationSource::reconciliation, true},
    };
    userFocuses({"Beta", "Inbox", "Drafts"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(c.after).count()) + "ms " +
                     std::string(rawValue(c.source)));
        // Back to the newest entry, without the observer, so that the expectation of the step stays.
        focusObserver->onFocusChanged = nullptr;
        desktop.focusWindow(window("Drafts"));
        settle();
        coordinator->collaborators().history.recordFocusedWindowObservation({mail, WindowFocusObservationSource::accessibilityNotification});
        advance(2s);
        coordinator->collaborators().history.recordFocusedWindowObservation({mail, WindowFocusObservationSource::accessibilityNotification});
        ASSERT_EQ(cursorTitle(), "Drafts");

        ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
        const std::string reached = cursorTitle();
        const std::string other = reached == "Beta" ? "Memo" : "Beta";
        advance(c.after);
        desktop.focusWindow(window(other));
        settle();
        coordinator->collaborators().history.recordFocusedWindowObservation({other == "Memo" ? notes : editor, c.source});

        EXPECT_EQ(cursorTitle(), c.recorded ? other : reached);
        EXPECT_EQ(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching(), !c.recorded);
        advance(2s);
    }
}

TEST_F(WindowHistoryNavigationTest, WorkInTheReachedWindowMakesItTheNewestEntry) {
    userFocuses({"Beta", "Inbox", "Drafts"});
    ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    settle();
    const Uuid inboxID = coordinator->collaborators().history.windowFocusHistory().entryAtCursor()->id;
    advance(1s);

    // A click in another window is no work in this one.
    click(pointIn("Beta"));
    EXPECT_EQ(cursorTitle(), "Inbox");
    EXPECT_TRUE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
    // A click holding the Hyper modifiers is a shortcut press.
    desktop.keyboard().pressKey(os::vk::command);
    desktop.keyboard().pressKey(os::vk::option);
    desktop.keyboard().pressKey(os::vk::control);
    click(pointIn("Inbox"));
    desktop.keyboard().releaseKey(os::vk::control);
    desktop.keyboard().releaseKey(os::vk::option);
    desktop.keyboard().releaseKey(os::vk::command);
    settle();
    EXPECT_EQ(cursorTitle(), "Inbox");

    click(pointIn("Inbox"));
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Drafts", "Inbox"}));
    EXPECT_EQ(cursorTitle(), "Inbox");
    const auto& newest = coordinator->collaborators().history.windowFocusHistory().entries().back();
    EXPECT_EQ(newest.id, inboxID);
    EXPECT_EQ(newest.source, WindowFocusObservationSource::interaction);
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
    EXPECT_EQ(logs.withPrefix("Switching", "Window history visit committed after interaction").size(), 1u);
}

TEST_F(WindowHistoryNavigationTest, AFocusChangeRecordedNormallyEndsTheWatch) {
    userFocuses({"Beta", "Inbox"});
    ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    settle();
    ASSERT_TRUE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
    // Past the first 0.2 s, when other windows' focus changes are still dropped.
    advance(300ms);
    userFocuses({"Memo"});
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Inbox", "Memo"}));
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
}

// Each focus change is reported twice (focused and main window). A report that finds the window at
// the cursor still focused changes nothing and reads no whole snapshot (no title); one that finds
// the focus moved on since its change records where the focus is now.
TEST_F(WindowHistoryNavigationTest, AReportReadsTheWholeFocusedWindowOnlyWhenTheFocusMovedFromTheCursor) {
    auto& history = coordinator->collaborators().history;
    desktop.accessibility().setJournalsAttributeReads(true);
    const auto wholeReadsDuring = [&](const std::function<void()>& action) {
        desktop.clearJournal();
        action();
        return std::ranges::count_if(desktop.journal(os::DesktopEventKind::attributeRead), [](const os::DesktopEvent& event) {
            return event.detail.starts_with("AXTitle ");
        });
    };
    const auto report = [&](os::ProcessID pid) {
        history.recordFocusedWindowObservation(WindowFocusObservation{pid, WindowFocusObservationSource::accessibilityNotification});
    };

    // Through the observer: both reports of each change, one whole read.
    EXPECT_EQ(wholeReadsDuring([&] { userFocuses({"Beta"}); }), 1);
    EXPECT_EQ(wholeReadsDuring([&] { userFocuses({"Inbox"}); }), 1);
    ASSERT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Inbox"}));

    // The focus moved on before a report of the last change ran: the report records where it is.
    desktop.focusWindow(window("Drafts"));
    EXPECT_EQ(wholeReadsDuring([&] { report(mail); }), 1);
    EXPECT_EQ(cursorTitle(), "Drafts");
    // Reports of a change already recorded, the queued ones among them, read no whole snapshot.
    EXPECT_EQ(wholeReadsDuring([&] {
                  report(mail);
                  settle();
              }),
              0);
    // Another window of the same app, and a window of another app, are read whole and recorded.
    desktop.focusWindow(window("Inbox"));
    EXPECT_EQ(wholeReadsDuring([&] { report(mail); }), 1);
    desktop.focusWindow(window("Memo"));
    EXPECT_EQ(wholeReadsDuring([&] { report(notes); }), 1);
    settle();
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Drafts", "Inbox", "Memo"}));

    // A step back waits for its window's focus: the check after the activation reads it whole,
    // and the expectation swallows it.
    ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    EXPECT_EQ(cursorTitle(), "Inbox");
    ASSERT_TRUE(history.windowFocusHistory().expectedNavigation());
    EXPECT_EQ(wholeReadsDuring([&] { advance(WindowFocusObserver::activationObservationDelay); }), 1);
    EXPECT_FALSE(history.windowFocusHistory().expectedNavigation());
    EXPECT_EQ(cursorTitle(), "Inbox");
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Drafts", "Inbox", "Memo"}));
}

TEST_F(WindowHistoryNavigationTest, TheQuitOfTheWatchedWindowsAppStopsTheWatchBeforePruning) {
    userFocuses({"Inbox", "Beta", "Memo"});
    ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    settle();
    advance(2s);
    ASSERT_EQ(step(WindowHistoryDirection::back), WindowHistoryNavigationResult::focused);
    settle();
    ASSERT_EQ(cursorTitle(), "Inbox");
    ASSERT_TRUE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());

    coordinator->collaborators().history.handleObservedAppTermination(mail);
    // Forward entries remain, yet the watched window is gone.
    EXPECT_EQ(historyTitles(), (std::vector<std::string>{"Alpha", "Beta", "Memo"}));
    EXPECT_EQ(cursorTitle(), "Beta");
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryInteractionMonitor().isWatching());
}

TEST_F(WindowHistoryNavigationTest, StoppingDropsQueuedStepsAndTheDrain) {
    userFocuses({"Beta", "Inbox"});
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::back);
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::back);
    ASSERT_TRUE(coordinator->collaborators().history.windowHistoryNavigationTask());

    coordinator->collaborators().history.stopWindowHistoryNavigation();
    EXPECT_TRUE(coordinator->collaborators().history.windowHistoryNavigationQueue().empty());
    EXPECT_FALSE(coordinator->collaborators().history.windowHistoryNavigationTask());
    settle();
    EXPECT_EQ(focusedNow(), "Inbox");
    EXPECT_EQ(cursorTitle(), "Inbox");
    // Stopping again, and a later press, still work.
    coordinator->collaborators().history.stopWindowHistoryNavigation();
    coordinator->collaborators().history.enqueueWindowHistoryNavigation(WindowHistoryDirection::back);
    settle();
    EXPECT_EQ(focusedNow(), "Beta");
}

}  // namespace
}  // namespace torvane::testing::window_history_navigation_tests
