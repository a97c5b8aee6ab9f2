/*
 * Runs a WindowFocusObserver against a simulated desktop and checks which apps it registers, which
 * focus changes it reports and how long it waits first. A test changes the desktop, the world
 * delivers the resulting notifications and moves its clock, and the observer's two callbacks
 * append what they receive to lists in the fixture. Activations are reported after 75 ms and wake,
 * session and Space changes after 350 ms, while accessibility notifications and the report made by
 * a start need no clock time. Callbacks must be set before each start, because a stop clears them.
 */
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Accessibility/WindowFocusObserver.hpp"

using namespace std::chrono_literals;

namespace torvane::window_focus_observer_tests {
namespace {

using Source = WindowFocusObservationSource;
using os::ActivationPolicy;
using os::AppDescription;
using os::AXError;
using os::WorkspaceNotificationName;

// The observer lists its registered processes in ascending pid order, so the expected lists name
// editor before viewer.
constexpr os::ProcessID editor = 501;
constexpr os::ProcessID viewer = 502;
constexpr os::ProcessID agent = 504;

// Editor has two windows on the shown Space so that focus can move without changing the app.
// Calendar is installed but not running, which lets a test launch it; Agent is an accessory app
// and stays outside what the observer registers.
os::DesktopBuilder observedDesktop() {
    return os::DesktopBuilder()
        .display(Rect(0, 0, 1440, 900), {1, 2})
        .app("Editor", "org.example.editor", editor)
        .window("Alpha", Rect(100, 100, 800, 600), 1)
        .window("Gamma", Rect(150, 150, 800, 600), 1)
        .app("Viewer", "org.example.viewer", viewer)
        .window("Photo", Rect(200, 200, 800, 600), 1)
        .app("Agent", "org.example.agent", agent)
        .withApp([](AppDescription& app) { app.policy = ActivationPolicy::accessory; })
        .window("Panel", Rect(300, 300, 300, 200), 1)
        .installedApp("Calendar", "org.example.calendar", "/Applications/Calendar.app")
        .withApp([](AppDescription& app) {
            app.launchWindows.push_back(os::WindowDescription{.title = "Month", .frame = Rect(200, 150, 900, 600)});
        })
        .frontmost("Editor");
}

class WindowFocusObserverTest : public ::testing::Test {
protected:
    // Sets the callbacks before starting, since the first reconciliation is reported from within
    // start() and would otherwise be lost. Calling it again after a stop puts back the callbacks
    // that the stop cleared.
    void start() {
        observer->onFocusChanged = [this](const WindowFocusObservation& observation) { observed.push_back(observation); };
        observer->onApplicationTerminated = [this](os::ProcessID pid) { terminated.push_back(pid); };
        observer->start();
        world.runUntilIdle();
    }

    // Delivers what is due and then lets `delta` pass.
    void advance(Duration delta) {
        // Queued notifications are handled before the clock moves, so a delay they start counts
        // from the event itself. The 74 ms and 349 ms checks depend on this.
        world.runUntilIdle();
        world.advance(delta);
    }

    // Empties the list as it returns it, so the next expectation sees just what was reported
    // since.
    std::vector<WindowFocusObservation> takeObserved() { return std::exchange(observed, {}); }

    // Declared before the observer, which is built from the world's workspace, executor and clock.
    // Members are destroyed in reverse order, so the observer goes first.
    os::SimulatedWorld world{observedDesktop()};
    os::SimulatedDesktop& desktop = world.desktop;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    std::unique_ptr<WindowFocusObserver> observer = std::make_unique<WindowFocusObserver>(
        desktop.workspace(), desktop.accessibility(), TaskContext{world.executor, world.clock},
        Logger("Switching", logs, world.clock), [this] {
            // Asks the desktop anew on each call, so a test grants or revokes the permission by
            // flipping the simulated trust flag.
            return desktop.permissions().isAccessibilityTrusted() ? PermissionStatus::granted
                                                                  : PermissionStatus::deniedOrNotDetermined;
        });
    std::vector<WindowFocusObservation> observed;
    std::vector<os::ProcessID> terminated;
};

TEST_F(WindowFocusObserverTest, StartingRegistersRegularAppsAndReportsTheFrontmostOnce) {
    start();
    // The second start must change nothing: the lists expected below hold one observation each,
    // and would hold two if it reported again or installed its observers twice.
    observer->start();
    EXPECT_TRUE(observer->isStarted());
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor, viewer}));
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::reconciliation}}));

    // Observers installed once: one activation gives one observation, 75 ms later.
    desktop.activateApp(viewer);
    advance(74ms);
    EXPECT_TRUE(observed.empty());
    advance(1ms);
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{viewer, Source::applicationActivation}}));
}

TEST_F(WindowFocusObserverTest, OnlyTheNewestScheduledObservationFiresAndOnlyForTheFrontmostApp) {
    start();
    takeObserved();
    desktop.activateApp(viewer);
    // Viewer's observation is due at 75 ms and Editor's activation comes at 30 ms, which moves the
    // due time to 105 ms. The advance that follows ends exactly there, past the moment Viewer
    // would have been reported.
    advance(30ms);
    desktop.activateApp(editor);
    advance(75ms);
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::applicationActivation}}));

    // An activation whose app is no longer frontmost when the delay ends is dropped.
    desktop.postWorkspaceNotification(WorkspaceNotificationName::didActivateApplication,
                                      desktop.workspace().runningApplication(viewer));
    advance(1s);
    EXPECT_TRUE(observed.empty());
    // The dropped activation must also clear its schedule, not just stay silent.
    EXPECT_FALSE(observer->hasScheduledObservation());
}

TEST_F(WindowFocusObserverTest, AccessibilityNotificationsCountOnlyFromTheFrontmostApp) {
    start();
    takeObserved();
    desktop.focusWindow(*desktop.windowTitled("Gamma"));
    // The clock does not move here, so these observations arrive without the 75 ms delay that
    // activations have.
    world.runUntilIdle();
    // Focused and main window changed: both notifications report alike.
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::accessibilityNotification},
                                                                   {editor, Source::accessibilityNotification}}));
    // Viewer loses its focused window while it is in the background.
    desktop.closeWindow(*desktop.windowTitled("Photo"));
    world.runUntilIdle();
    EXPECT_TRUE(observed.empty());
}

TEST_F(WindowFocusObserverTest, SpaceChangesWakeAndSessionChangesReconcileAfter350Milliseconds) {
    start();
    takeObserved();
    desktop.switchSpace(1, 2);
    advance(349ms);
    EXPECT_TRUE(observed.empty());
    advance(1ms);
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::reconciliation}}));

    desktop.wake();
    // The wake alone would be due at 350 ms. The session change at 100 ms replaces it with one due
    // at 450 ms, so the following second brings a single observation.
    advance(100ms);
    desktop.sessionBecameActive();
    advance(1s);
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::reconciliation}}));
}

TEST_F(WindowFocusObserverTest, FollowsThePermissionByPollingEveryTwoSeconds) {
    desktop.permissions().setAccessibilityTrusted(false);
    start();
    EXPECT_FALSE(observer->hasPermission());
    EXPECT_TRUE(observer->registeredProcesses().empty());
    // Nobody is told of this activation while the permission is missing, but it makes Viewer the
    // app that the reconciliation reports once the permission is granted.
    desktop.activateApp(viewer);
    advance(1s);
    EXPECT_TRUE(observed.empty());

    // Granted: within one interval every regular app is registered and the frontmost reported.
    desktop.permissions().setAccessibilityTrusted(true);
    advance(999ms);
    EXPECT_TRUE(observed.empty());
    // One second, 999 ms and this last millisecond add up to the two-second poll that notices the
    // grant.
    advance(1ms);
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor, viewer}));
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{viewer, Source::reconciliation}}));

    // Revoked: every registration goes, and so does a scheduled observation.
    advance(1900ms);
    desktop.wake();
    world.runUntilIdle();
    // The clock stands at 3.9 s since the start and the reconciliation is due at 4.25 s. The poll
    // at 4 s sees the revoked permission first and has to cancel it.
    EXPECT_TRUE(observer->hasScheduledObservation());
    desktop.permissions().setAccessibilityTrusted(false);
    advance(100ms);
    EXPECT_FALSE(observer->hasPermission());
    EXPECT_TRUE(observer->registeredProcesses().empty());
    EXPECT_FALSE(observer->hasScheduledObservation());
    advance(1s);
    EXPECT_TRUE(observed.empty());
}

// Where the permission cannot change (an X server grants it to every client) it is read once and
// never polled: an idle program sets no timer for it.
TEST_F(WindowFocusObserverTest, APermissionThatCannotChangeIsReadOnceAndNotPolled) {
    int reads = 0;
    // Replaces the fixture's observer before it was ever started. The last argument, false, says
    // that the permission cannot change.
    observer = std::make_unique<WindowFocusObserver>(
        desktop.workspace(), desktop.accessibility(), TaskContext{world.executor, world.clock},
        Logger("Switching", logs, world.clock),
        [&reads] {
            ++reads;
            return PermissionStatus::granted;
        },
        false);
    start();
    EXPECT_TRUE(observer->hasPermission());
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor, viewer}));
    EXPECT_EQ(world.clock.pendingTimerCount(), 0U);
    // Ten seconds would hold five polls at the usual interval, yet the count stays at the one read
    // made by the start.
    advance(10s);
    EXPECT_EQ(reads, 1);
}

TEST_F(WindowFocusObserverTest, AccessoryAppsAreNeverRegisteredOrReported) {
    start();
    takeObserved();
    desktop.activateApp(agent);
    advance(1s);
    // The activation above tests one route and this focus change the other: being frontmost is not
    // enough for an accessory app to be reported through either.
    desktop.focusWindow(*desktop.windowTitled("Panel"));
    advance(1s);
    EXPECT_TRUE(observed.empty());
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor, viewer}));
}

TEST_F(WindowFocusObserverTest, LaunchedAppsAreRegisteredAndTerminationsReported) {
    desktop.permissions().setAccessibilityTrusted(false);
    start();
    // Terminations are reported with or without the permission.
    desktop.terminateApp(viewer);
    world.runUntilIdle();
    EXPECT_EQ(terminated, (std::vector<os::ProcessID>{viewer}));

    desktop.permissions().setAccessibilityTrusted(true);
    // Lets the next poll notice the grant, so that the launch below meets an observer that
    // registers apps.
    advance(2s);
    desktop.workspace().openApplication("/Applications/Calendar.app", os::OpenConfiguration{},
                                        [](std::optional<os::RunningApplication>, std::optional<os::WorkspaceError>) {});
    advance(75ms);
    const auto calendar = *desktop.pidOfApp("Calendar");
    auto expected = std::vector<os::ProcessID>{editor, calendar};
    // The simulated desktop picks Calendar's pid, so its place relative to Editor is not assumed.
    // Viewer is missing from the list because it has quit.
    std::ranges::sort(expected);
    EXPECT_EQ(observer->registeredProcesses(), expected);
    // Looks at the last entry alone, because the grant has already added a reconciliation to the
    // list.
    EXPECT_EQ(observed.back(), (WindowFocusObservation{calendar, Source::applicationActivation}));
}

TEST_F(WindowFocusObserverTest, RegistrationFailuresAreLoggedAndLeaveTheAppOut) {
    desktop.accessibility().failObserverCreation(viewer, AXError::cannotComplete);
    // Agent is never registered, so this failure must leave no trace; the count of two log entries
    // below confirms it.
    desktop.accessibility().failObserverRegistration(agent, os::AXNotification::focusedWindowChanged, AXError::failure);
    desktop.accessibility().failObserverRegistration(editor, os::AXNotification::mainWindowChanged, AXError::notificationUnsupported);
    start();
    // Editor keeps its registration although the main window notification was refused: one
    // accepted notification is enough. That case is logged at debug level, a failed creation as an
    // error.
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor}));
    const auto entries = logs->allEntries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].message, "Window focus observer registration partial pid=501 focused=0 main=-25207");
    EXPECT_EQ(entries[0].level, LogLevel::debug);
    EXPECT_EQ(entries[1].message, "Window focus observer creation failed pid=502 error=-25204");
    EXPECT_EQ(entries[1].level, LogLevel::error);
}

TEST_F(WindowFocusObserverTest, BothRegistrationsRefusedDropTheObserver) {
    desktop.accessibility().failObserverRegistration(viewer, os::AXNotification::focusedWindowChanged, AXError::failure);
    desktop.accessibility().failObserverRegistration(viewer, os::AXNotification::mainWindowChanged, AXError::cannotComplete);
    start();
    // With neither notification accepted the app is left out, and one message carries both error
    // codes.
    EXPECT_EQ(observer->registeredProcesses(), (std::vector<os::ProcessID>{editor}));
    EXPECT_EQ(logs->messages(),
              (std::vector<std::string>{"Window focus observer registration failed pid=502 focused=-25200 main=-25204"}));
}

TEST_F(WindowFocusObserverTest, NotificationsThatNameNoAppAreIgnored) {
    start();
    takeObserved();
    for (const auto name : {WorkspaceNotificationName::didLaunchApplication,
                            WorkspaceNotificationName::didActivateApplication,
                            WorkspaceNotificationName::didTerminateApplication}) {
        // Posted without an app, so there is no pid to register, report or schedule for.
        desktop.postWorkspaceNotification(name);
    }
    advance(1s);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(terminated.empty());
}

TEST_F(WindowFocusObserverTest, StoppingRemovesEverythingAndAStartAfterItWorksAgain) {
    start();
    desktop.wake();
    world.runUntilIdle();
    observer->stop();
    EXPECT_FALSE(observer->isStarted());
    EXPECT_FALSE(observer->hasPermission());
    EXPECT_TRUE(observer->registeredProcesses().empty());
    EXPECT_FALSE(observer->onFocusChanged);
    EXPECT_FALSE(observer->onApplicationTerminated);
    takeObserved();
    desktop.terminateApp(viewer);
    // Three seconds cover both the reconciliation that the wake had scheduled and a permission
    // poll, so either would show if the stop had left it running.
    advance(3s);
    EXPECT_TRUE(observed.empty());
    EXPECT_TRUE(terminated.empty());

    // A callback may stop the observer while it is being called.
    observer->onFocusChanged = [this](const WindowFocusObservation& observation) {
        observed.push_back(observation);
        // The stop clears onFocusChanged while that very function is running, so the observer must
        // cope with losing its callback in the middle of a call.
        observer->stop();
    };
    // Calls the observer directly, since the fixture's start() would replace the callback set
    // above. The observation is there on return, with no need to run the world.
    observer->start();
    EXPECT_EQ(takeObserved(), (std::vector<WindowFocusObservation>{{editor, Source::reconciliation}}));
    EXPECT_FALSE(observer->isStarted());
}

TEST_F(WindowFocusObserverTest, AnObserverDestroyedWithWorkPendingLeavesNothingBehind) {
    start();
    desktop.activateApp(viewer);
    world.runUntilIdle();
    ASSERT_TRUE(observer->hasScheduledObservation());
    // At this point an activation delay is pending and Editor is still registered. The focus
    // change below would reach a leftover registration.
    observer.reset();
    desktop.focusWindow(*desktop.windowTitled("Gamma"));
    advance(5s);
    // A poll that had survived would set itself a timer again, so none may be pending even after
    // five seconds.
    EXPECT_EQ(world.clock.pendingTimerCount(), 0U);
}

}  // namespace
}  // namespace torvane::window_focus_observer_tests
