/*
 * Checks how a store of maximized windows decides whether a window can go back to its earlier
 * frame. The tests record a window with its restore frame and screen setup, evaluate it against a
 * present setup and frame, and read the surviving records. Evaluation is not a plain query: it
 * drops records that no longer hold and refreshes the ids of those it keeps, so the order of calls
 * matters.
 */
#include <gtest/gtest.h>

#include "Features/Layout/WindowMaximizeRestoreStore.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::window_maximize_restore_store_tests {
namespace {

using Evaluation = WindowMaximizeRestoreEvaluation;
using Gap = WindowLayoutGap;
using Origin = WindowMaximizeRestoreOrigin;
using testing::layoutWindow;

// The standard gap takes 16 points from each side, so the available frame is (16, 16, 1408, 868):
// 1440 - 32 by 900 - 32.
const WindowLayoutContext standard{Rect(0, 0, 1440, 900), Gap::standard};
const WindowLayoutContext menuBar{Rect(0, 0, 1440, 875), Gap::none};
// The ids are random, so an expected evaluation has to use this same object; another anchor made
// the same way would not compare equal.
const Origin anchoredToA = Origin::anchored({Uuid::random(), WorkspaceContext{1, 3}, Uuid::random()});

class WindowMaximizeRestoreStoreTests : public ::testing::Test {
protected:
    WindowMaximizeRestoreStore store;
    SelectedWindow window = layoutWindow(Rect(100, 100, 600, 400), 100, "Inbox", 42);
};

TEST_F(WindowMaximizeRestoreStoreTests, EvaluatesRecordsAgainstTheWindowAndItsScreen) {
    struct Case {
        const char* name;
        Origin origin;
        WindowLayoutContext recorded;
        Rect restore;
        // When empty, the record takes the available frame as its maximized frame.
        std::optional<Rect> maximized;
        WindowLayoutContext current;
        Rect currentFrame;
        Evaluation expected;
        // A changed context leaves the record in place, while an invalidated one is removed.
        bool recordStays;
    };
    // Distances decide most rows. A 5 point difference passes for an ordinary window and fails for
    // a workspace member; 40 against 16 is 24 points off, too far for either. In the last row the
    // restore height is 13 short of 900 when recorded, enough to be stored, but only about 12
    // short once the screen is 899.4 high.
    const Case cases[] = {
        {"restorable", Origin::ordinary(), standard, Rect(100, 100, 600, 400), std::nullopt, standard,
         Rect(16, 16, 1408, 868), Evaluation::restorable(Rect(100, 100, 600, 400), Origin::ordinary()), true},
        // Within 12 points an ordinary window is still maximized; a workspace member is held to 1.
        {"ordinary within 12", Origin::ordinary(), menuBar, Rect(100, 100, 600, 400), Rect(0, 25, 1440, 875), menuBar,
         Rect(5, 25, 1440, 870), Evaluation::restorable(Rect(100, 100, 600, 400), Origin::ordinary()), true},
        {"workspace member moved", anchoredToA, menuBar, Rect(100, 100, 600, 400), Rect(0, 25, 1440, 875), menuBar,
         Rect(5, 25, 1440, 870), Evaluation::invalidated(anchoredToA), false},
        {"moved since", Origin::ordinary(), standard, Rect(100, 100, 600, 400), std::nullopt, standard,
         Rect(40, 16, 1408, 868), Evaluation::invalidated(Origin::ordinary()), false},
        // Within a point the screen is the same one.
        {"screen within a point", Origin::ordinary(), standard, Rect(100, 100, 1000, 700), std::nullopt,
         WindowLayoutContext{Rect(0, 0, 1440, 900.4), Gap::standard}, Rect(16, 16, 1408, 868),
         Evaluation::restorable(Rect(100, 100, 1000, 700), Origin::ordinary()), true},
        {"gap changed", Origin::ordinary(), standard, Rect(100, 100, 600, 400), std::nullopt,
         WindowLayoutContext{Rect(0, 0, 1440, 900), Gap::compact}, Rect(16, 16, 1408, 868),
         Evaluation::contextChanged(Origin::ordinary()), true},
        {"screen moved", anchoredToA, standard, Rect(100, 100, 600, 400), std::nullopt,
         WindowLayoutContext{Rect(2, 0, 1440, 900), Gap::standard}, Rect(16, 16, 1408, 868),
         Evaluation::contextChanged(anchoredToA), true},
        // The screen lost a point: the restore frame now nearly covers the available frame.
        {"restoring changes nothing now", Origin::ordinary(), WindowLayoutContext{Rect(0, 0, 1440, 900), Gap::none},
         Rect(0, 0, 1440, 887), std::nullopt, WindowLayoutContext{Rect(0, 0, 1440, 899.4), Gap::none},
         Rect(0, 0, 1440, 899), Evaluation::invalidated(Origin::ordinary()), false},
    };
    for (const auto& c : cases) {
        // Hides the fixture's store, so each case starts empty and the fixture's own is still
        // unused for the check after the loop.
        WindowMaximizeRestoreStore store;
        store.recordMaximizedWindow(window, c.restore, c.maximized, c.recorded, c.origin);
        ASSERT_EQ(store.records().size(), 1u) << c.name;
        EXPECT_EQ(store.evaluate(window, c.current, c.currentFrame), c.expected) << c.name;
        EXPECT_EQ(store.records().size(), c.recordStays ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(store.evaluate(window, standard, Rect(16, 16, 1408, 868)), Evaluation::none());
}

TEST_F(WindowMaximizeRestoreStoreTests, RecordsKeepTheFittedRestoreFrameAndTheSetup) {
    // The frame is scaled as a whole: 2000 by 1000 shrinks by 1408 / 2000 to 1408 by 704. Its x
    // moves from 100 to 16, while y can stay at 100 because 100 + 704 is within 884.
    store.recordMaximizedWindow(window, Rect(100, 100, 2000, 1000), std::nullopt, standard, Origin::ordinary());
    ASSERT_EQ(store.records().size(), 1u);
    const auto& record = store.records().front();
    EXPECT_EQ(record.restoreFrame, Rect(16, 100, 1408, 704));
    EXPECT_EQ(record.maximizedFrame, Rect(16, 16, 1408, 868));
    EXPECT_EQ(record.availableFrame, Rect(16, 16, 1408, 868));
    EXPECT_EQ(record.screenFrame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(record.gap, Gap::standard);
    EXPECT_EQ(record.volatileWindowID, window.window.id);
    EXPECT_EQ(record.cgWindowID, 42u);
    EXPECT_TRUE(record.matches(standard));
    EXPECT_FALSE(record.matches(WindowLayoutContext{Rect(0, 0, 1440, 902), Gap::standard}));
    EXPECT_TRUE(record.matches(WindowLayoutContext{Rect(0.4, 0, 1440, 900.6), Gap::standard}));

    // A restore frame that nearly covers the maximized one is pointless: nothing is stored, and
    // the window's older record is still gone.
    store.recordMaximizedWindow(window, Rect(20, 20, 1400, 860), std::nullopt, standard, Origin::ordinary());
    EXPECT_TRUE(store.records().empty());
}

TEST_F(WindowMaximizeRestoreStoreTests, ARecordBelongsToItsWindowNumberElseItsSnapshot) {
    store.recordMaximizedWindow(window, Rect(100, 100, 600, 400), std::nullopt, standard, Origin::ordinary());
    // The number outranks the snapshot id: this copy still has the recorded id, yet 43 against 42
    // settles it.
    auto renumbered = window;
    renumbered.window.cgWindowID = 43;
    EXPECT_FALSE(store.records().front().belongsTo(renumbered));
    auto unnumbered = window;
    unnumbered.window.cgWindowID.reset();
    EXPECT_TRUE(store.records().front().belongsTo(unnumbered));
    unnumbered.window.id = Uuid::random();
    EXPECT_FALSE(store.records().front().belongsTo(unnumbered));
    auto otherProcess = window;
    otherProcess.owner.processIdentifier = 7;
    EXPECT_FALSE(store.records().front().belongsTo(otherProcess));

    // An evaluation refreshes the ids: the snapshot id always, the number only when there is one.
    auto rediscovered = window;
    rediscovered.window.id = Uuid::random();
    // The record is found by number 42 and survives because the window stands at its maximized
    // frame. The new id stored here is what lets the next evaluation find it without a number.
    store.evaluate(rediscovered, standard, Rect(16, 16, 1408, 868));
    EXPECT_EQ(store.records().front().volatileWindowID, rediscovered.window.id);
    auto withoutNumber = rediscovered;
    withoutNumber.window.cgWindowID.reset();
    store.evaluate(withoutNumber, standard, Rect(16, 16, 1408, 868));
    EXPECT_EQ(store.records().front().cgWindowID, 42u);
}

TEST_F(WindowMaximizeRestoreStoreTests, RemovalsByWindowProcessAndWorkspace) {
    const WorkspaceMaximizeRestoreAnchor a{Uuid::random(), WorkspaceContext{1, 3}, Uuid::random()};
    const WorkspaceMaximizeRestoreAnchor b{Uuid::random(), WorkspaceContext{2, 3}, Uuid::random()};
    std::vector<SelectedWindow> windows;
    const auto add = [&](Origin origin, os::ProcessID pid) {
        // The number is the size before the push plus one, so windows[4] is number 5.
        windows.push_back(layoutWindow(Rect(100, 100, 600, 400), pid, "W", static_cast<os::WindowID>(windows.size() + 1)));
        store.recordMaximizedWindow(windows.back(), Rect(100, 100, 600, 400), std::nullopt, standard, std::move(origin));
    };
    add(Origin::anchored(a), 1);
    add(Origin::anchored({a.workspaceID, WorkspaceContext{9, 9}, Uuid::random()}), 1);
    add(Origin::anchored(b), 2);
    add(Origin::ordinary(), 2);
    add(Origin::ordinary(), 3);
    // One digit per record in the store's order, which is unambiguous while the numbers stay below
    // 10.
    const auto numbers = [&] {
        std::string out;
        for (const auto& record : store.records()) out += std::to_string(record.cgWindowID.value_or(0));
        return out;
    };
    // Window 2 shares the workspace but has another member id, so it stays until the call without
    // a member takes it together with window 6.
    store.removeWorkspaceRecords(a.workspaceID, a.memberID);
    EXPECT_EQ(numbers(), "2345");
    store.removeRecords(windows[4]);
    EXPECT_EQ(numbers(), "234");
    add(Origin::anchored(a), 1);
    store.removeWorkspaceRecords(a.workspaceID, std::nullopt);
    EXPECT_EQ(numbers(), "34");
    store.removeAllWorkspaceRecords();
    EXPECT_EQ(numbers(), "4");
    store.removeRecords(os::ProcessID{2});
    EXPECT_TRUE(store.records().empty());
}

}  // namespace
}  // namespace torvane::window_maximize_restore_store_tests
