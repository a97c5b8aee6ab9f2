/*
 * Checks how the coordinator starts, stops and, in between, reacts to the hotkey engine, the focus
 * observer and the desktop's workspace notifications. Starting installs the callbacks and
 * observers, so tests of those reactions call start first. Each then raises an event, lets
 * deferred work run with settle and reads the effect from the recorded calls, the logs or the
 * coordinator's own state. Stopping removes the observers but leaves the engine's callbacks in
 * place.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::coordinator_lifecycle_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Owner = ShortcutRegistrationOwner;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class CoordinatorLifecycleTest : public SwitchingTest {
protected:
    CoordinatorLifecycleTest() : SwitchingTest(testing::twoDisplayDesktop()) {}

    // Counts exact matches, arguments included, so a call for a different process ID is not
    // counted.
    long callsTo(const std::string& call) const { return std::ranges::count(workspaces.calls, call); }
    Strings warmLines() const { return logs.withPrefix("SpaceDiagnostics", "SpaceCycleDiagnostics space-change-warm "); }
    // The app has to be on the desktop, because the result is dereferenced unchecked.
    os::ProcessID pid(std::string_view app) const { return *desktop.pidOfApp(app); }
    // Replaces the pending selection with one whose group and target stay the same; the app it was
    // made in front of is the part the tests vary.
    void holdGroupSelection(std::optional<os::ProcessID> focusedApp) {
        AppShortcutGroup group;
        group.id = testing::numbered(40);
        coordinator->setPendingShortcutGroupSelection(PendingShortcutGroupSelection{group, "bundle:org.example.mail", focusedApp});
    }
};

TEST_F(CoordinatorLifecycleTest, StartingTwiceObservesOnceAndReplacesTheCallbacksAndRegistrations) {
    // Nothing may be observed or installed by construction alone, otherwise the checks after start
    // would prove nothing.
    EXPECT_FALSE(coordinator->collaborators().workspaceEvents.hasWorkspaceObservers());
    EXPECT_FALSE(hotkeyEngine->onEvent);
    EXPECT_FALSE(focusObserver->onFocusChanged);

    coordinator->start();
    const auto registered = hotkeyEngine->shortcuts().registrations();
    EXPECT_FALSE(registered.empty());
    coordinator->start();
    settle();
    // The second start must end with the same registrations, not with a second set added to the
    // first.
    EXPECT_EQ(hotkeyEngine->shortcuts().registrations(), registered);
    EXPECT_TRUE(coordinator->collaborators().workspaceEvents.hasWorkspaceObservers());
    EXPECT_TRUE(focusObserver->isStarted());
    for (const bool installed :
         {bool(hotkeyEngine->onEvent), bool(hotkeyEngine->onModifierOnlyHoldStartEvent), bool(hotkeyEngine->onModifierOnlyHoldEvent),
          bool(hotkeyEngine->onModifierOnlyHoldReleaseEvent), bool(hotkeyEngine->onModifierOnlyHoldCancelEvent),
          bool(hotkeyEngine->onQuickLayoutControl), bool(hotkeyEngine->onLayoutCreatorControl), bool(focusObserver->onFocusChanged),
          bool(focusObserver->onApplicationTerminated)}) {
        EXPECT_TRUE(installed);
    }
    // The running apps were read at start.
    EXPECT_EQ(coordinator->runningApps().size(), desktop.workspace().runningApplications().size());

    // One observer per notification, however often start ran.
    desktop.switchSpace(1, 2);
    settle();
    // A second set of observers left by the repeated start would make this 2.
    EXPECT_EQ(callsTo("handleWorkspaceSpaceChange"), 1);
}

// Presses and hold releases are handled on a later turn; the other callbacks act at once.
TEST_F(CoordinatorLifecycleTest, TheEnginesCallbacksReachTheirHandlers) {
    coordinator->start();
    const Owner hold = Owner::quickLayoutHold();
    struct Case {
        std::string name;
        std::function<void()> fire;
        std::string expected;
        bool isLater;
    };
    // The last field says whether the handler runs on a later turn; it is true for the press and
    // the release.
    const std::vector<Case> cases{
        {"press", [&] { hotkeyEngine->onEvent(Owner::tidyUp()); }, "tidyUpFromShortcut", true},
        {"hold start", [&] { hotkeyEngine->onModifierOnlyHoldStartEvent(hold); }, "handleQuickLayoutHoldStart(quickLayoutHold)", false},
        {"hold", [&] { hotkeyEngine->onModifierOnlyHoldEvent(hold); }, "handleQuickLayoutHold(quickLayoutHold)", false},
        {"release", [&] { hotkeyEngine->onModifierOnlyHoldReleaseEvent(hold); }, "handleQuickLayoutHoldRelease(quickLayoutHold)", true},
        {"cancel", [&] { hotkeyEngine->onModifierOnlyHoldCancelEvent(hold); }, "handleQuickLayoutHoldCancel(quickLayoutHold)", false},
        {"control", [&] { hotkeyEngine->onQuickLayoutControl(QuickLayoutControl::centerWindow()); },
         "handleQuickLayoutControl(centerWindow)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what earlier cases recorded, so that the count below belongs to this callback.
        quickLayout.clearCalls();
        c.fire();
        const auto heard = [&] { return std::ranges::count(quickLayout.calls(), c.expected) == 1; };
        // Looks before any deferred work has run: an immediate handler must already have been
        // called once, a later one not yet. After settle both kinds must have been called exactly
        // once.
        EXPECT_EQ(heard(), !c.isLater);
        settle();
        EXPECT_TRUE(heard());
    }
    // Tested apart from the loop because this control goes to the workspaces and not to Quick
    // Layout.
    hotkeyEngine->onLayoutCreatorControl(LayoutCreatorControl::hideEditor());
    EXPECT_EQ(callsTo("handleLayoutCreatorControl(hideEditor)"), 1);
}

TEST_F(CoordinatorLifecycleTest, TheFocusObserversReportsFeedTheHistoryAndTheLayoutCreatorPreview) {
    coordinator->start();
    // Start may already have recorded windows, so the test compares with this count instead of
    // expecting an empty history.
    const auto entriesBefore = coordinator->collaborators().history.windowFocusHistory().entries().size();
    desktop.activateApp(pid("Mail"));
    settle();
    advance(1s);
    const auto& entries = coordinator->collaborators().history.windowFocusHistory().entries();
    ASSERT_GT(entries.size(), entriesBefore);
    EXPECT_EQ(entries.back().fingerprint.ownerPID, pid("Mail"));
    EXPECT_GE(callsTo("scheduleLayoutCreatorFocusedPreviewRefresh"), 1);

    // The observer seeing Mail quit takes its entries out of the history.
    desktop.terminateApp(pid("Mail"));
    settle();
    // 602 is the process ID Mail had before it quit.
    EXPECT_TRUE(std::ranges::none_of(coordinator->collaborators().history.windowFocusHistory().entries(),
                                     [](const auto& entry) { return entry.fingerprint.ownerPID == 602; }));
}

TEST_F(CoordinatorLifecycleTest, StoppingWithoutAStartIsHarmless) {
    // With no start before it, stop must cope with observers that were never added and must not
    // install anything itself.
    coordinator->stop();
    EXPECT_FALSE(coordinator->collaborators().workspaceEvents.hasWorkspaceObservers());
    EXPECT_FALSE(focusObserver->isStarted());
    EXPECT_TRUE(coordinator->collaborators().history.windowHistoryNavigationQueue().empty());
    EXPECT_FALSE(hotkeyEngine->onEvent);
}

TEST_F(CoordinatorLifecycleTest, StoppingRemovesTheObserversAndLeavesTheCallbacks) {
    coordinator->start();
    // Gives stop a pending selection to drop; without it the check below would pass by itself.
    holdGroupSelection(pid("Notes"));
    const auto sequence = coordinator->explicitFocusSequence();
    // Clears what start recorded, so the list compared below is exactly what stop does, in its
    // order.
    quickLayout.clearCalls();
    coordinator->stop();
    EXPECT_FALSE(coordinator->collaborators().workspaceEvents.hasWorkspaceObservers());
    EXPECT_FALSE(focusObserver->isStarted());
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
    EXPECT_GT(coordinator->explicitFocusSequence(), sequence);
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "endQuickLayoutDiagnosticState"}));

    // The observers are gone, so this change of Space must not reach the workspaces.
    desktop.switchSpace(1, 2);
    settle();
    EXPECT_EQ(callsTo("handleWorkspaceSpaceChange"), 0);
    // Until the composition root stops the engine, its presses still reach the coordinator.
    ASSERT_TRUE(hotkeyEngine->onEvent);
    hotkeyEngine->onEvent(Owner::tidyUp());
    settle();
    EXPECT_EQ(quickLayout.calls().back(), "tidyUpFromShortcut");
}

TEST_F(CoordinatorLifecycleTest, ASpaceChangeWarmsTheCacheWithTheActiveAppsWindows) {
    coordinator->start();
    desktop.switchSpace(1, 2);
    settle();
    std::string windows;
    // Builds the expected text from the provider's own windows, in the form #0:first | #1:second,
    // so order and separators are checked too.
    const auto all = provider->windows(runningApp("Notes"), true, true);
    for (std::size_t i = 0; i < all.size(); ++i) {
        windows += (i > 0 ? " | #" : "#") + std::to_string(i) + ":" + all[i].diagnosticDescription();
    }
    // Guards against an empty list, with which the comparison below would say little.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(warmLines(), Strings{"SpaceCycleDiagnostics space-change-warm app=Notes count=3 windows=" + windows});

    // An app in front without windows still logs the line.
    desktop.activateApp(pid("Music"));
    settle();
    desktop.switchSpace(1, 1);
    settle();
    EXPECT_EQ(warmLines().back(), "SpaceCycleDiagnostics space-change-warm app=Music count=0 windows=");
}

TEST_F(CoordinatorLifecycleTest, ASpaceChangeReadsTheWindowsAgainOnlyWhenTheLastReadOfThemIsNoLongerCurrent) {
    coordinator->start();
    // Keeps the log line out of the first two changes, so the reads counted there cannot come from
    // logging and the lines checked at the end belong to the last two.
    logs.store->keepFrom(LogLevel::error);
    desktop.activateApp(pid("Mail"));
    settle();
    // As a switch to a window on another Space reads them.
    provider->windows(runningApp("Mail"), true, true);
    // Switched on after the read above, so that read is not part of the count.
    desktop.accessibility().setJournalsAttributeReads(true);
    // The trailing space makes the match end at the whole attribute name. The counts below add up,
    // since the journal is cleared just once.
    const auto windowListReads = [&] {
        return std::ranges::count_if(desktop.journal(), [&](const os::DesktopEvent& event) {
            return event.kind == os::DesktopEventKind::attributeRead && event.pid == pid("Mail") &&
                   event.detail.starts_with("AXWindows ");
        });
    };
    desktop.clearJournal();
    desktop.switchSpace(1, 2);
    settle();
    EXPECT_EQ(windowListReads(), 0);

    // A changed title makes the last read outdated, so the next change of Space has to read again:
    // the count goes from 0 to 1.
    desktop.setWindowTitle(*desktop.windowTitled("Inbox"), "Old mail");
    desktop.switchSpace(1, 1);
    settle();
    EXPECT_EQ(windowListReads(), 1);
    // A recorded line describes the windows as held: nothing is read only to be logged.
    logs.store->keepFrom(LogLevel::debug);
    desktop.setWindowTitle(*desktop.windowTitled("Old mail"), "Inbox");
    desktop.switchSpace(1, 2);
    settle();
    EXPECT_EQ(windowListReads(), 2);
    // Nothing has changed since the second read, so the count stays at 2 although a line is now
    // logged.
    desktop.switchSpace(1, 1);
    settle();
    EXPECT_EQ(windowListReads(), 2);
    // The windows as the last read returned them, on the Space shown now.
    const auto lines = warmLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("count=3 "), std::string::npos);
    std::string held = lines[0];
    // The first line was logged on Space 2 and the second on Space 1. Putting the Space number
    // right must make them equal, which shows that the second describes the same held windows. The
    // loop ends because the replacement no longer contains the text searched for.
    for (auto at = held.find("activeSpace=2"); at != std::string::npos; at = held.find("activeSpace=2")) {
        held.replace(at, std::string("activeSpace=2").size(), "activeSpace=1");
    }
    EXPECT_EQ(lines[1], held);
}

TEST_F(CoordinatorLifecycleTest, WithoutAccessibilityASpaceChangeOnlyReachesTheLayoutCreator) {
    coordinator->start();
    // Revoked after start, so the observers are in place and the notification still arrives; only
    // the warming must be missing.
    desktop.permissions().setAccessibilityTrusted(false);
    settle();
    desktop.switchSpace(1, 2);
    settle();
    EXPECT_EQ(callsTo("handleWorkspaceSpaceChange"), 1);
    EXPECT_TRUE(warmLines().empty());
}

TEST_F(CoordinatorLifecycleTest, AnActivationKeepsAGroupSelectionOnlyForTheAppItLeftInFront) {
    coordinator->start();
    struct Case {
        std::optional<os::ProcessID> selectionApp;
        std::optional<std::string> activated;
        bool kept;
    };
    // The order keeps the activations real: Notes is in front at first, then Mail, Notes and Mail
    // are activated in turn. A selection made with no app in front is dropped by an activation,
    // while one made for Mail survives Mail's own.
    const std::vector<Case> cases{
        {pid("Mail"), "Mail", true},
        {pid("Mail"), "Notes", false},
        {std::nullopt, "Mail", false},
        // A notification that names no app changes nothing.
        {pid("Mail"), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activated.value_or("no app"));
        // Sets the selection anew, because an earlier case may have dropped it.
        holdGroupSelection(c.selectionApp);
        if (c.activated) {
            desktop.activateApp(pid(*c.activated));
        } else {
            desktop.postWorkspaceNotification(os::WorkspaceNotificationName::didActivateApplication);
        }
        settle();
        EXPECT_EQ(coordinator->pendingShortcutGroupSelection().has_value(), c.kept);
    }
}

TEST_F(CoordinatorLifecycleTest, ATerminationTakesTheAppsTemporaryShortcutsAndWorkspaceWindows) {
    coordinator->start();
    // An assertion, because the checks after Mail quits would pass without a shortcut ever having
    // been assigned.
    ASSERT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::k, "K", runningApp("Mail"), TransientShortcutTarget::app()),
              TemporaryShortcutAssignmentResult::assigned);
    const auto owns = [&](Owner::Kind kind) {
        return std::ranges::any_of(hotkeyEngine->shortcuts().registrations(), [&](const auto& r) { return r.action.kind() == kind; });
    };
    EXPECT_TRUE(owns(Owner::Kind::temporaryShortcut));

    // A quit without temporary shortcuts registers nothing again.
    const auto numbers = hotkeyEngine->shortcuts().nextNumericID();
    desktop.terminateApp(pid("Notes"));
    settle();
    EXPECT_EQ(hotkeyEngine->shortcuts().nextNumericID(), numbers);
    EXPECT_EQ(callsTo("handleWorkspaceAppTermination(601)"), 1);

    desktop.terminateApp(pid("Mail"));
    settle();
    EXPECT_TRUE(coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.empty());
    EXPECT_FALSE(owns(Owner::Kind::temporaryShortcut));
    EXPECT_EQ(callsTo("handleWorkspaceAppTermination(602)"), 1);

    // A notification that names no app does nothing.
    desktop.postWorkspaceNotification(os::WorkspaceNotificationName::didTerminateApplication);
    settle();
    // Counts by prefix, whatever the process ID: one call for Notes, one for Mail and none for the
    // notification without an app.
    EXPECT_EQ(std::ranges::count_if(workspaces.calls, [](const auto& c) { return c.starts_with("handleWorkspaceAppTermination"); }), 2);
}

TEST_F(CoordinatorLifecycleTest, InstalledAppsAreRescannedWhenDueOrWhenForced) {
    coordinator->refreshInstalledApplications(false);
    // Keeps hold of the first rescan, so its fate can still be seen after a forced one has taken
    // its place.
    const auto first = coordinator->applicationCatalog().installedAppsRefreshTask();
    ASSERT_TRUE(first.isValid());
    // A running rescan means none is due.
    coordinator->refreshInstalledApplications(false);
    EXPECT_EQ(coordinator->applicationCatalog().installedAppsRefreshTask().isCancelled(), false);
    EXPECT_FALSE(first.isCancelled());
    // Forcing does not wait for the running rescan: it cancels that one, and the apps found below
    // come from its successor.
    coordinator->refreshInstalledApplications(true);
    EXPECT_TRUE(first.isCancelled());
    settle();
    EXPECT_FALSE(coordinator->applicationCatalog().installedApps().empty());
}

}  // namespace
}  // namespace torvane::coordinator_lifecycle_tests
