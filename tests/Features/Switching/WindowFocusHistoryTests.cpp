/*
 * Drives the window focus history with made-up windows and times and checks its entries, its
 * cursor and the navigation it expects. Entries run from oldest to newest. Recording a focus adds
 * a window or moves its entry to the end, while a navigation moves only the cursor and then waits
 * for the matching focus to arrive. During that wait other reports may be dropped, depending on
 * their source and on the time passed. Committing a visit turns the window reached by navigation
 * into the newest entry. Uptime decides the waiting, and wall time is merely stored in the
 * entries.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/WindowFocusHistory.hpp"

using namespace std::chrono_literals;

namespace torvane::window_focus_history_tests {
namespace {

using Source = WindowFocusObservationSource;
using Outcome = WindowFocusRecordOutcome;

// A standard window of the editor (pid 501), found again by its window number.
WindowFingerprint window(os::WindowID number, std::string title = "") {
    WindowFingerprint fingerprint;
    fingerprint.ownerPID = 501;
    fingerprint.bundleIdentifier = "org.example.editor";
    fingerprint.cgWindowID = number;
    // The default title depends on the number alone, so two calls with the same number give equal
    // fingerprints and a test can compare whole entries.
    fingerprint.title = title.empty() ? "Window " + std::to_string(number) : title;
    fingerprint.role = "AXWindow";
    fingerprint.subrole = "AXStandardWindow";
    fingerprint.bounds = Rect(100, 100, 800, 600);
    fingerprint.stableSortHint = number;
    return fingerprint;
}

WindowFingerprint ofProcess(WindowFingerprint fingerprint, os::ProcessID pid) {
    // The fingerprint is a copy, so the caller's window keeps its process. The bundle stays that
    // of the editor, which leaves the pid as the one difference.
    fingerprint.ownerPID = pid;
    return fingerprint;
}

const WallTime t0 = WallTime{} + 1000h;

// Lists the window numbers from oldest to newest. They are optional because an entry may hold a
// window that has no number.
std::vector<std::optional<os::WindowID>> order(const WindowFocusHistory& history) {
    std::vector<std::optional<os::WindowID>> numbers;
    for (const auto& entry : history.entries()) numbers.push_back(entry.fingerprint.cgWindowID);
    return numbers;
}

std::vector<std::optional<os::WindowID>> numbers(const std::vector<WindowFocusHistory::Entry>& entries) {
    std::vector<std::optional<os::WindowID>> result;
    for (const auto& entry : entries) result.push_back(entry.fingerprint.cgWindowID);
    return result;
}

using Numbers = std::vector<std::optional<os::WindowID>>;

// Records windows in order, one second apart on both clocks, so no expectation is in the way.
WindowFocusHistory focused(std::initializer_list<os::WindowID> windows) {
    WindowFocusHistory history;
    // Three windows are recorded at 10 s, 11 s and 12 s, well before the 40 s or 100 s at which
    // the tests begin a navigation. The cursor ends on the last window given.
    Duration now = 10s;
    for (const auto number : windows) {
        history.record(window(number), Source::accessibilityNotification, t0, now);
        now += 1s;
    }
    return history;
}

// Gives a reference to the id inside the entry. A test that needs the id after changing the
// history copies it first, since entries move and go away. Asking for a window that was not
// recorded throws, so a mistaken setup fails at once.
const Uuid& idOf(const WindowFocusHistory& history, os::WindowID number) {
    for (const auto& entry : history.entries()) {
        if (entry.fingerprint.cgWindowID == number) return entry.id;
    }
    throw std::logic_error("no such entry");
}

// A dialog of the editor, which the history never takes in as a window focused.
WindowFingerprint aDialog() {
    auto dialog = window(7);
    dialog.subrole = "AXDialog";
    return dialog;
}

// Windows 1, 2 and 3 focused in turn, then a navigation back to window 1 begun.
WindowFocusHistory navigatingTo1() {
    auto history = focused({1, 2, 3});
    // The cursor is on window 1 from here on, but its focus is still awaited: the grace period
    // runs to 100.2 s and the expectation to 101 s.
    history.beginNavigation(idOf(history, 1), 100s);
    return history;
}

TEST(WindowFocusHistoryTest, RecordingTheFirstWindowAndTheSameWindowAgain) {
    WindowFocusHistory history;
    EXPECT_EQ(history.record(window(1), Source::accessibilityNotification, t0, 1s), Outcome::added);
    EXPECT_EQ(history.cursor(), 0u);
    ASSERT_EQ(history.entries().size(), 1u);

    const auto before = history;
    // Wall time, uptime and source all differ from the first call, so an update of any stored
    // value would show in the comparison below.
    EXPECT_EQ(history.record(window(1), Source::reconciliation, t0 + 5s, 2s), Outcome::alreadyAtCursor);
    EXPECT_EQ(history, before) << "not even recordedAt or the source changes";
}

// Recording is skipped for what the history ignores, so each ignored observation must be one
// recording would have left the history unchanged by.
TEST(WindowFocusHistoryTest, WhatTheHistoryIgnoresRecordingLeavesAsItWas) {
    const auto dialog = aDialog();
    struct Case {
        const char* name;
        WindowFocusHistory history;
        WindowFingerprint observed;
        bool ignored;
    };
    // The last case is the exception to watch: the cursor is already on window 1, yet its report
    // must not be ignored, because recording it is what ends the navigation's expectation.
    const std::vector<Case> cases{
        {"the window at the cursor", focused({1, 2}), window(2), true},
        {"the window at the cursor under a new title", focused({1, 2}), window(2, "Renamed"), true},
        {"a dialog", focused({1, 2}), dialog, true},
        {"a dialog while navigating", navigatingTo1(), dialog, true},
        {"an older window", focused({1, 2}), window(1), false},
        {"a new window", focused({1, 2}), window(3), false},
        {"the first window", WindowFocusHistory{}, window(1), false},
        {"the navigated window, awaited", navigatingTo1(), window(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.history.ignores(c.observed), c.ignored);
        for (const auto source : {Source::accessibilityNotification, Source::reconciliation}) {
            // Each source starts from a fresh copy, so the first recording cannot hide what the
            // second one does.
            auto recorded = c.history;
            recorded.record(c.observed, source, t0 + 1min, 100s + 50ms);
            // The rule is checked in one direction. An observation that is not ignored may still
            // change nothing, as when another window is reported within the grace period.
            if (c.ignored) {
                EXPECT_EQ(recorded, c.history);
            }
        }
    }
}

// The history is changed in place by whoever keeps it, trusting what recording says of the change:
// every outcome, and every way a move or an expectation can end, says so exactly when the history
// differs from what it was.
TEST(WindowFocusHistoryTest, RecordingTellsExactlyWhenItChangedTheHistory) {
    const auto dialog = aDialog();
    // Back on window 1 with the navigation's focus arrived: the cursor sits before the newest entry.
    const auto backOn1 = [&] {
        auto history = navigatingTo1();
        // This arrival is needed to end the expectation; without it the history would still be
        // waiting and would drop some of the reports the cases below make.
        history.record(window(1), Source::accessibilityNotification, t0, 100s + 100ms);
        return history;
    };
    struct Case {
        const char* name;
        WindowFocusHistory history;
        WindowFingerprint observed;
        Duration at;
        Source source;
        bool changes;
    };
    // A change can lie in the expectation alone. In the case after expiry, window 1 is reported at
    // 101.5 s: order and cursor stay as they are, but the expectation that ran out at 101 s is
    // removed, so the history differs. A reconciliation of window 2 at 100.5 s, in contrast, is
    // dropped and leaves the expectation waiting.
    const std::vector<Case> cases{
        {"the first window", WindowFocusHistory{}, window(1), 100s, Source::accessibilityNotification, true},
        {"a new window", focused({1, 2}), window(3), 100s, Source::accessibilityNotification, true},
        {"an older window", focused({1, 2}), window(1), 100s, Source::accessibilityNotification, true},
        {"the window at the cursor", focused({1, 2}), window(2), 100s, Source::reconciliation, false},
        {"the window at the cursor under a new title", focused({1, 2}), window(2, "Renamed"), 100s,
         Source::accessibilityNotification, false},
        {"a dialog", focused({1, 2}), dialog, 100s, Source::accessibilityNotification, false},
        {"the navigated window, awaited", navigatingTo1(), window(1), 100s + 100ms, Source::accessibilityNotification, true},
        {"another window within the grace period", navigatingTo1(), window(2), 100s + 100ms,
         Source::accessibilityNotification, false},
        {"a reconciliation of another window after the grace period", navigatingTo1(), window(2), 100s + 500ms,
         Source::reconciliation, false},
        {"the navigated window after the expectation expired", navigatingTo1(), window(1), 100s + 1500ms,
         Source::accessibilityNotification, true},
        {"the newest window with the cursor back", backOn1(), window(3), 101s, Source::accessibilityNotification, true},
        {"the window at the cursor with the cursor back", backOn1(), window(1), 101s, Source::reconciliation, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorded = c.history;
        EXPECT_EQ(recorded.recordChangingHistory(c.observed, c.source, t0 + 1min, c.at), c.changes);
        // The comparison with the untouched copy is the measure; the returned flag above must
        // agree with it in both directions.
        EXPECT_EQ(recorded != c.history, c.changes);
        // As `record` leaves it (a new entry's id aside).
        auto plain = c.history;
        plain.record(c.observed, c.source, t0 + 1min, c.at);
        // Two recordings of a new window give its entry different ids, so the histories are
        // compared by window numbers, cursor and expectation and not as a whole.
        EXPECT_EQ(order(plain), order(recorded));
        EXPECT_EQ(plain.cursor(), recorded.cursor());
        EXPECT_EQ(plain.expectedNavigation(), recorded.expectedNavigation());
    }
}

// A report that finds the window number `windowNumberAtCursor` gives focused may skip reading the
// rest of the window: whatever else it would have read, recording leaves the history as it was.
TEST(WindowFocusHistoryTest, AnyReportOfTheWindowNumberAtTheCursorLeavesTheHistoryAsItWas) {
    const auto newestWithoutNumber = [] {
        auto history = focused({1});
        auto unnumbered = window(2);
        // This window becomes the newest entry and the cursor is on it, but there is no number
        // that a report could be compared with.
        unnumbered.cgWindowID.reset();
        history.record(unnumbered, Source::accessibilityNotification, t0, 20s);
        return history;
    };
    const auto backAtOne = [] {
        auto history = focused({1, 2});
        history.beginNavigation(idOf(history, 1), 100s);
        // The focus arrives 10 ms after the navigation began. Had it not, no number would be
        // given, as in the case of a navigation awaiting its focus.
        history.record(window(1), Source::accessibilityNotification, t0, 100s + 10ms);
        return history;
    };
    const std::optional<std::string> editorBundle = "org.example.editor";
    struct Case {
        const char* name;
        WindowFocusHistory history;
        os::ProcessID pid;
        std::optional<std::string> bundleIdentifier;
        std::optional<os::WindowID> number;
    };
    // A number is given when the process and the bundle both match the entry at the cursor, that
    // entry has a number and no navigation is awaited. The six cases without a number each break
    // one of these conditions.
    const std::vector<Case> cases{
        {"the newest window", focused({1, 2}), 501, editorBundle, 2},
        {"a navigated visit, its focus arrived", backAtOne(), 501, editorBundle, 1},
        {"another process", focused({1, 2}), 502, editorBundle, std::nullopt},
        {"another bundle", focused({1, 2}), 501, "org.example.other", std::nullopt},
        {"no bundle", focused({1, 2}), 501, std::nullopt, std::nullopt},
        {"a navigation awaiting its focus", navigatingTo1(), 501, editorBundle, std::nullopt},
        {"a window without a number", newestWithoutNumber(), 501, editorBundle, std::nullopt},
        {"no history", WindowFocusHistory{}, 501, editorBundle, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.history.windowNumberAtCursor(c.pid, c.bundleIdentifier), c.number);
        // Without a number there is no promise to test: the report has to be read in full and
        // recorded.
        if (!c.number) continue;
        // The same window however else it reads: renamed, moved, of another kind, listed elsewhere.
        std::vector<WindowFingerprint> reads{window(*c.number), window(*c.number, "Renamed")};
        reads.push_back(window(*c.number));
        reads.back().bounds = Rect(600, 500, 300, 200);
        reads.back().stableSortHint = 40;
        reads.back().accessibilityIdentifier = "elsewhere";
        reads.push_back(window(*c.number));
        // Even a kind that the history would not take in must be harmless here, since a report
        // that skips the rest of the window never learns its kind.
        reads.back().subrole = "AXDialog";
        for (auto& read : reads) {
            read.ownerPID = c.pid;
            read.bundleIdentifier = c.bundleIdentifier;
            EXPECT_TRUE(c.history.ignores(read)) << read.title;
            for (const auto source : {Source::accessibilityNotification, Source::reconciliation}) {
                auto recorded = c.history;
                // At 200 s the expectation of any navigation above would have run out, so no
                // waiting can be the reason that the report changes nothing.
                recorded.record(read, source, t0 + 1min, 200s);
                EXPECT_EQ(recorded, c.history) << read.title;
            }
        }
    }
}

TEST(WindowFocusHistoryTest, RefocusingAKnownWindowMovesItsEntryAndKeepsItsId) {
    auto history = focused({1, 2, 3});
    // Copied, because the entry is about to move from the front to the end.
    const Uuid firstID = idOf(history, 1);

    auto renamed = window(1, "Renamed");
    EXPECT_EQ(history.record(renamed, Source::applicationActivation, t0 + 1min, 20s), Outcome::movedToNewest);

    // Window 1 leaves its old place and is not entered twice. The cursor follows it to the last
    // index, 2.
    EXPECT_EQ(order(history), (Numbers{2, 3, 1}));
    EXPECT_EQ(history.cursor(), 2u);
    const auto& newest = history.entries().back();
    EXPECT_EQ(newest.id, firstID);
    // The entry keeps its id but takes everything else from the new report: title, source and
    // time.
    EXPECT_EQ(newest.fingerprint, renamed);
    EXPECT_EQ(newest.source, Source::applicationActivation);
    EXPECT_EQ(newest.recordedAt, t0 + 1min);
}

TEST(WindowFocusHistoryTest, WindowKindFilter) {
    struct Case {
        std::string role;
        std::string subrole;
        bool recorded;
    };
    // Role and subrole are judged together. A floating window is refused under AXWindow but taken
    // under AXLayoutArea, while a standard window is the other way round.
    const std::vector<Case> cases{
        {"AXWindow", "AXStandardWindow", true},
        {"", "AXStandardWindow", true},
        {"", "", true},
        {"AXWindow", "AXDialog", false},
        {"AXWindow", "AXFloatingWindow", false},
        {"AXWindow", "AXSystemDialog", false},
        {"", "AXDialog", false},
        {"AXLayoutArea", "AXFloatingWindow", true},
        {"AXLayoutArea", "AXStandardWindow", false},
        {"AXLayoutArea", "", false},
        {"AXSheet", "AXStandardWindow", false},
        {"AXGroup", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + "/" + c.subrole);
        EXPECT_EQ(WindowFocusHistory::recordsWindowKind(c.role, c.subrole), c.recorded);

        // A dropped kind leaves everything alone, the expectation of a navigation included.
        auto history = focused({1, 2});
        history.beginNavigation(idOf(history, 1), 100s);
        const auto before = history;
        auto observed = window(9);
        observed.role = c.role;
        observed.subrole = c.subrole;
        // At 110 s the expectation from 100 s has long run out. A recorded kind is therefore added
        // as the newest entry, but a dropped kind is turned away before even the stale expectation
        // is cleared.
        const auto outcome = history.record(observed, Source::accessibilityNotification, t0, 110s);
        if (c.recorded) {
            EXPECT_EQ(outcome, Outcome::added);
            EXPECT_EQ(order(history), (Numbers{1, 2, 9}));
        } else {
            EXPECT_EQ(outcome, Outcome::droppedWindowKind);
            EXPECT_EQ(history, before);
        }
    }
}

// Back from 3 to 1 in 1, 2, 3 at uptime 100 s; then one observation at 100 s + `after`.
TEST(WindowFocusHistoryTest, ExpectationPhasesAfterANavigation) {
    struct Case {
        const char* name;
        Duration after;
        os::WindowID observed;
        Source source;
        Outcome outcome;
        Numbers order;
        std::optional<std::size_t> cursor;
        bool expectationRemains;
    };
    // Both limits are inclusive: at 200 ms another window is still dropped, and at 1 s the awaited
    // one still counts as arrived. Between them the source decides. At 500 ms a notification or
    // activation of another window ends the wait, so window 2 moves to the end and 1, 2, 3 becomes
    // 1, 3, 2, whereas a reconciliation is dropped until the expectation has run out.
    const std::vector<Case> cases{
        {"the navigated window arrives", 100ms, 1, Source::accessibilityNotification, Outcome::expectedFocusArrived,
         {1, 2, 3}, 0, false},
        {"the navigated window arrives late but in time", 1s, 1, Source::accessibilityNotification,
         Outcome::expectedFocusArrived, {1, 2, 3}, 0, false},
        {"another window within the grace period", 100ms, 2, Source::accessibilityNotification,
         Outcome::droppedWhileNavigating, {1, 2, 3}, 0, true},
        {"another window at the end of the grace period", 200ms, 2, Source::applicationActivation,
         Outcome::droppedWhileNavigating, {1, 2, 3}, 0, true},
        {"another window after the grace period", 500ms, 2, Source::accessibilityNotification, Outcome::movedToNewest,
         {1, 3, 2}, 2, false},
        {"a reconciliation after the grace period", 500ms, 2, Source::reconciliation,
         Outcome::droppedWhileNavigating, {1, 2, 3}, 0, true},
        {"a new window after the grace period", 500ms, 4, Source::applicationActivation, Outcome::added,
         {1, 2, 3, 4}, 3, false},
        {"a reconciliation after the expectation expired", 1500ms, 2, Source::reconciliation, Outcome::movedToNewest,
         {1, 3, 2}, 2, false},
        {"the navigated window after the expectation expired", 1500ms, 1, Source::accessibilityNotification,
         Outcome::alreadyAtCursor, {1, 2, 3}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto history = focused({1, 2, 3});
        history.beginNavigation(idOf(history, 1), 100s);
        // The cursor moves when the navigation begins, not when the focus arrives. That is why a
        // dropped report leaves it at 0.
        ASSERT_EQ(history.cursor(), 0u);

        EXPECT_EQ(history.record(window(c.observed), c.source, t0, 100s + c.after), c.outcome);
        EXPECT_EQ(order(history), c.order);
        EXPECT_EQ(history.cursor(), c.cursor);
        // Dropping a report keeps the wait going; any other outcome in the table ends it.
        EXPECT_EQ(history.expectedNavigation().has_value(), c.expectationRemains);
    }
}

TEST(WindowFocusHistoryTest, BeginningANavigationSetsTheCursorAndTheExpectation) {
    auto history = focused({1, 2, 3});
    const Uuid target = idOf(history, 2);
    history.beginNavigation(target, 40s);

    EXPECT_EQ(history.cursor(), 1u);
    ASSERT_TRUE(history.expectedNavigation());
    // Begun at 40 s, the expectation holds the target's id and fingerprint, the end of the grace
    // period at 40.2 s and its expiry at 41 s.
    EXPECT_EQ(*history.expectedNavigation(),
              (WindowFocusHistory::ExpectedNavigation{target, window(2), 40s + 200ms, 41s}));

    const auto before = history;
    history.beginNavigation(Uuid::random(), 50s);
    EXPECT_EQ(history, before) << "an unknown id changes nothing";
}

TEST(WindowFocusHistoryTest, EntriesAfterTheCursorStayWhenANewWindowIsFocused) {
    auto history = focused({1, 2, 3});
    history.beginNavigation(idOf(history, 1), 100s);
    // Ends the expectation, so that the report of window 4 below is judged as an ordinary focus
    // change.
    history.record(window(1), Source::accessibilityNotification, t0, 100s + 50ms);
    EXPECT_EQ(numbers(history.candidates(WindowHistoryDirection::forward)), (Numbers{2, 3}));

    // The cursor is on window 1, yet window 4 goes behind 2 and 3 and not directly after 1. Going
    // back from 4 can still reach them.
    EXPECT_EQ(history.record(window(4), Source::accessibilityNotification, t0, 103s), Outcome::added);
    EXPECT_EQ(order(history), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(history.cursor(), 3u);
}

// Three back steps in quick succession from D in A, B, C, D, each focus change swallowed by its
// expectation, then the user works in A.
TEST(WindowFocusHistoryTest, WalkingBackStepByStepAndCommitting) {
    auto history = focused({1, 2, 3, 4});
    Duration now = 100s;
    Numbers reached;
    for (int step = 0; step < 3; ++step) {
        // Read anew in each step, because the candidates depend on the cursor that the previous
        // step moved.
        const auto candidates = history.candidates(WindowHistoryDirection::back);
        ASSERT_FALSE(candidates.empty());
        // The first candidate is the nearest one, so the steps go to 3, then 2, then 1.
        history.beginNavigation(candidates.front().id, now);
        EXPECT_EQ(history.record(candidates.front().fingerprint, Source::accessibilityNotification, t0, now + 30ms),
                  Outcome::expectedFocusArrived);
        EXPECT_TRUE(history.isCursorBeforeNewest());
        reached.push_back(history.entryAtCursor()->fingerprint.cgWindowID);
        // The next step begins 150 ms after this one, inside its grace period. That does no harm,
        // as the expectation was met after 30 ms.
        now += 150ms;
    }
    EXPECT_EQ(reached, (Numbers{3, 2, 1}));
    // Walking moved only the cursor; the order is as it was before the first step.
    EXPECT_EQ(order(history), (Numbers{1, 2, 3, 4}));
    EXPECT_TRUE(history.candidates(WindowHistoryDirection::back).empty());

    // Committing makes window 1 the newest entry and takes the cursor along, so 2, 3 and 4 can now
    // be reached by going back.
    EXPECT_TRUE(history.commitVisit(window(1), t0 + 1min));
    EXPECT_EQ(order(history), (Numbers{2, 3, 4, 1}));
    EXPECT_FALSE(history.isCursorBeforeNewest());
}

TEST(WindowFocusHistoryTest, Candidates) {
    struct Case {
        std::optional<os::WindowID> cursorOn;
        WindowHistoryDirection direction;
        Numbers candidates;
    };
    // Candidates are listed by distance from the cursor, nearest first, and leave out the entry at
    // the cursor. From 2 in 1, 2, 3, 4, back gives 1 and forward gives 3, 4.
    const std::vector<Case> cases{
        {4, WindowHistoryDirection::back, {3, 2, 1}},
        {4, WindowHistoryDirection::forward, {}},
        {2, WindowHistoryDirection::back, {1}},
        {2, WindowHistoryDirection::forward, {3, 4}},
        {1, WindowHistoryDirection::back, {}},
        {1, WindowHistoryDirection::forward, {2, 3, 4}},
        {std::nullopt, WindowHistoryDirection::back, {}},
        {std::nullopt, WindowHistoryDirection::forward, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.cursorOn ? int(*c.cursorOn) : 0) << " " << rawValue(c.direction));
        // Stays empty in the cases without a cursor, where neither direction has anything to
        // offer.
        WindowFocusHistory history;
        if (c.cursorOn) {
            history = focused({1, 2, 3, 4});
            // A navigation serves here just to place the cursor. Its focus never arrives, and the
            // candidates do not depend on that.
            history.beginNavigation(idOf(history, *c.cursorOn), 100s);
        }
        EXPECT_EQ(numbers(history.candidates(c.direction)), c.candidates);
    }
}

TEST(WindowFocusHistoryTest, RemovingEntriesKeepsTheCursorOnTheSameWindowWherePossible) {
    struct Case {
        const char* name;
        os::WindowID cursorOn;
        os::WindowID removed;
        std::optional<os::WindowID> cursorAfter;
    };
    // When the entry at the cursor goes, the next newer one takes its place: removing 2 from 1, 2,
    // 3 leaves the cursor on 3. At the end there is no newer one, so removing 3 puts it on 2.
    const std::vector<Case> cases{
        {"before the cursor", 3, 1, 3},
        {"after the cursor", 2, 3, 2},
        {"at the cursor in the middle", 2, 2, 3},
        {"at the cursor at the end", 3, 3, 2},
        {"at the cursor at the start", 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto history = focused({1, 2, 3});
        history.beginNavigation(idOf(history, c.cursorOn), 100s);
        history.removeEntry(idOf(history, c.removed));
        ASSERT_TRUE(history.entryAtCursor());
        EXPECT_EQ(history.entryAtCursor()->fingerprint.cgWindowID, c.cursorAfter);
        // The navigation above awaits the window the cursor is on, so the expectation ends exactly
        // when that window is the one removed.
        EXPECT_EQ(history.expectedNavigation().has_value(), c.removed != c.cursorOn)
            << "removing the expected entry ends the expectation";
    }

    auto single = focused({1});
    // With no neighbour left to take over, the cursor becomes empty and does not stay at index 0.
    single.removeEntry(idOf(single, 1));
    EXPECT_TRUE(single.entries().empty());
    EXPECT_EQ(single.cursor(), std::nullopt);

    auto history = focused({1, 2});
    const auto before = history;
    // An id that no entry has leaves the entries, the cursor and the expectation as they were.
    history.removeEntry(Uuid::random());
    EXPECT_EQ(history, before);
}

TEST(WindowFocusHistoryTest, CommittingAVisit) {
    auto history = focused({1, 2, 3});
    const Uuid firstID = idOf(history, 1);
    history.beginNavigation(firstID, 100s);

    // A visit counts only for the window at the cursor, which is window 1, although window 2 is in
    // the history too.
    EXPECT_FALSE(history.commitVisit(window(2), t0 + 1h)) << "another window than the one at the cursor";
    EXPECT_EQ(order(history), (Numbers{1, 2, 3}));

    // The title differs from the stored one; the window is still recognised, and the entry takes
    // the new fingerprint when it moves.
    auto refreshed = window(1, "Edited");
    EXPECT_TRUE(history.commitVisit(refreshed, t0 + 1h));
    EXPECT_EQ(order(history), (Numbers{2, 3, 1}));
    EXPECT_EQ(history.cursor(), 2u);
    // The focus of window 1 was never reported, so it is the commit that ends the expectation.
    EXPECT_FALSE(history.expectedNavigation());
    EXPECT_EQ(history.entries().back(),
              (WindowFocusHistory::Entry{firstID, refreshed, Source::interaction, t0 + 1h}));

    const auto before = history;
    // Committing again does not even refresh the time: the entry keeps t0 + 1h and not the later
    // t0 + 2h.
    EXPECT_FALSE(history.commitVisit(refreshed, t0 + 2h)) << "the cursor is on the newest entry";
    EXPECT_EQ(history, before);
    EXPECT_FALSE(WindowFocusHistory{}.commitVisit(refreshed, t0));
}

TEST(WindowFocusHistoryTest, PruningRemovesEveryEntryOfTheProcess) {
    WindowFocusHistory history;
    history.record(window(1), Source::accessibilityNotification, t0, 1s);
    // Belongs to another process but has the same bundle as the rest, so pruning has to go by pid.
    history.record(ofProcess(window(2), 777), Source::accessibilityNotification, t0, 2s);
    history.record(window(3), Source::accessibilityNotification, t0, 3s);
    history.record(ofProcess(window(4), 777), Source::accessibilityNotification, t0, 4s);
    history.beginNavigation(idOf(history, 3), 10s);

    // Windows 2 and 4 go, one on each side of the cursor. Its index falls from 2 to 1 so that it
    // stays on window 3, and the navigation to that window is still awaited.
    history.prune(777);
    EXPECT_EQ(order(history), (Numbers{1, 3}));
    EXPECT_EQ(history.entryAtCursor()->fingerprint.cgWindowID, 3u);
    EXPECT_TRUE(history.expectedNavigation());

    // The remaining entries all belong to 501, the expected one included, so cursor and
    // expectation end with them.
    history.prune(501);
    EXPECT_TRUE(history.entries().empty());
    EXPECT_EQ(history.cursor(), std::nullopt);
    EXPECT_FALSE(history.expectedNavigation());
}

// Windows without window numbers are found again by title and kind with bounds within 8
// points, or by their sort hint.
TEST(WindowFocusHistoryTest, WindowsWithoutNumbersAreMatchedByBoundsOrSortHint) {
    struct Case {
        double offset;
        std::int64_t secondSortHint;
        bool sameWindow;
    };
    // An offset of 8 still matches and 9 does not, unless the sort hint is equal: with 9 and hint
    // 1, the hint of the first window, it is the same window again.
    const std::vector<Case> cases{{5, 2, true}, {8, 2, true}, {9, 2, false}, {9, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " hint " << c.secondSortHint);
        auto first = window(1, "Untitled");
        first.cgWindowID.reset();
        first.stableSortHint = 1;
        auto second = first;
        second.bounds = Rect(100 + c.offset, 100, 800, 600);
        second.stableSortHint = c.secondSortHint;

        WindowFocusHistory history;
        history.record(first, Source::accessibilityNotification, t0, 1s);
        // Moves the cursor off the first window, so the second report has to find the older entry
        // and cannot simply match the one at the cursor.
        history.record(window(7), Source::accessibilityNotification, t0, 2s);
        history.record(second, Source::accessibilityNotification, t0, 3s);

        // Recognised, the window moves to the end and two entries remain; otherwise it is added as
        // a third. In both cases the last entry holds the newer fingerprint.
        ASSERT_EQ(history.entries().size(), c.sameWindow ? 2u : 3u);
        EXPECT_EQ(history.entries().back().fingerprint, second);
    }
}

}  // namespace
}  // namespace torvane::window_focus_history_tests
