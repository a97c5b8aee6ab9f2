/*
 * Exercises the assembled coordinator on a simulated desktop with two displays, from the state
 * that observers read to whole switches. State tests call the setters and publishers directly,
 * while the switch tests run tasks on the world's executor and then look at both the coordinator
 * and the desktop. Keyboard input needs settle() after each key before its effect can be checked.
 * The last test builds its own world because it destroys the coordinator while work is still
 * running.
 */
#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::app_switch_coordinator_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Activity = AppSwitchCoordinatorActivity;
using Kind = AppSwitchResult::Kind;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class AppSwitchCoordinatorTest : public SwitchingTest {
protected:
    AppSwitchCoordinatorTest() : SwitchingTest(testing::twoDisplayDesktop()) {}
};

TEST_F(AppSwitchCoordinatorTest, AFreshCoordinatorIsReadyWithNothingRecorded) {
    EXPECT_EQ(coordinator->lastActionSummary(), "Ready");
    // No activity and sequence 0 belong together; the first publish sets both.
    EXPECT_FALSE(coordinator->latestActivity());
    EXPECT_EQ(coordinator->activitySequence(), 0u);
    EXPECT_TRUE(coordinator->registrationOutcome().failures.empty());
    EXPECT_EQ(coordinator->explicitFocusSequence(), 0u);
    EXPECT_TRUE(coordinator->collaborators().selection.windowCycleOrderByAppID().empty());
    EXPECT_TRUE(coordinator->collaborators().selection.pointerWindowCycleMemoryByKey().empty());
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
    // Construction starts nothing.
    EXPECT_FALSE(focusObserver->isStarted());
    EXPECT_TRUE(hotkeyEngine->shortcuts().registrations().empty());
}

TEST_F(AppSwitchCoordinatorTest, ObserversHearOnlyRealChangesOfTheSummary) {
    Strings heard;
    auto subscription = coordinator->observeLastActionSummary([&](const std::string& summary) { heard.push_back(summary); });
    coordinator->setLastActionSummary("Focused Inbox");
    coordinator->setLastActionSummary("Focused Inbox");
    // The comparison is with the current summary, not the initial one, so going back to "Ready" is
    // heard as a change.
    coordinator->setLastActionSummary("Ready");
    EXPECT_EQ(heard, (Strings{"Focused Inbox", "Ready"}));
}

TEST_F(AppSwitchCoordinatorTest, ActivitiesAreNumberedInOrderAndEachIsAChange) {
    std::vector<Activity> heard;
    auto subscription = coordinator->observeLatestActivity([&](const std::optional<Activity>& activity) {
        if (activity) heard.push_back(*activity);
    });
    const Uuid binding = testing::numbered(7);
    coordinator->publishActivity(Activity::AppShortcutTriggered{binding});
    coordinator->publishActivity(Activity::AppShortcutTriggered{binding});
    coordinator->publishActivity(Activity::AppShortcutCompleted{binding, Activity::AppShortcutOutcome::failed});
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].sequence, 1u);
    EXPECT_EQ(heard[1].sequence, 2u);
    // The kinds are equal but the activities are not, because the sequence takes part in the
    // comparison. That keeps a repeated press visible to code that compares whole activities.
    EXPECT_EQ(heard[0].kind, heard[1].kind);
    EXPECT_NE(heard[0], heard[1]);
    EXPECT_EQ(description(heard[2].kind), "appShortcutCompleted(" + binding.text() + ", failed)");
    EXPECT_EQ(coordinator->activitySequence(), 3u);
    EXPECT_EQ(coordinator->latestActivity(), heard[2]);
}

TEST_F(AppSwitchCoordinatorTest, ASwitchFromAnythingButAGroupDropsThePendingGroupSelection) {
    AppShortcutGroup group;
    group.id = testing::numbered(40);
    group.name = "Work";
    // Set by hand, so no group switch has to run first.
    coordinator->setPendingShortcutGroupSelection(PendingShortcutGroupSelection{group, "bundle:org.example.mail", 601});
    auto request = directRequest(binding(1, "Mail", "org.example.mail"));
    // The same request runs twice with only its source changed, so the source alone decides
    // whether the selection survives.
    request.source = AppSwitchSource::shortcutGroup;
    run(coordinator->switchToApp(request));
    EXPECT_TRUE(coordinator->pendingShortcutGroupSelection());
    request.source = AppSwitchSource::commandLine;
    run(coordinator->switchToApp(request));
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
}

// Calls go through the CommandRoutingCoordinating interface, to check that the router gets the
// coordinator's own app list and switch.
TEST_F(AppSwitchCoordinatorTest, AsTheCommandRouterSeesIt) {
    CommandRoutingCoordinating& routing = *coordinator;
    // The list is not filled on construction: it stays empty until the catalog is refreshed, and
    // then holds three apps.
    EXPECT_TRUE(routing.runningApps().empty());
    coordinator->applicationCatalog().refreshRunningApps();
    EXPECT_EQ(routing.runningApps().size(), 3u);
    auto request = directRequest(binding(1, "Mail", "org.example.mail"));
    request.source = AppSwitchSource::urlAction;
    const auto result = run(routing.switchToApp(request));
    EXPECT_EQ(result.kind(), Kind::focused);
    EXPECT_EQ(frontmostName(), "Mail");
}

// A press of an app's shortcut on the simulated keyboard, handed to the switch as the hot-key
// dispatch will hand it: the modifiers of the chord are still down when the press arrives, so a
// cold launch waits for them to be released.
TEST_F(AppSwitchCoordinatorTest, AShortcutPressLaunchesTheAppOnceTheModifiersAreUp) {
    const AppBinding calendar = binding(3, "Calendar", "org.example.calendar");
    // The handles are kept so that the test can count the switches and look at one before and
    // after it finishes.
    std::vector<TaskHandle<AppSwitchResult>> switches;
    // The callback cannot wait for the switch, so it spawns it and returns; the key events that
    // follow can then still be handled.
    hotkeyEngine->onEvent = [&](const ShortcutRegistrationOwner& owner) {
        if (owner == ShortcutRegistrationOwner::appBinding(calendar.id)) {
            switches.push_back(spawn(context, coordinator->switchToApp(directRequest(calendar))));
        }
    };
    // The modifiers come from the settings, so the command, control and option pressed below must
    // match the configured ones for the press to fire.
    hotkeyEngine->registerShortcut(GlobalShortcutBinding{calendar.keyBinding, settingsStore->settings().appShortcutModifiers,
                                                         HyperShortcutLayer::base},
                                   ShortcutRegistrationOwner::appBinding(calendar.id), ModifierOnlyInterveningKeyPolicy::interrupt);
    auto& keyboard = desktop.keyboard();
    // The modifiers go down before M, each settled in turn, so that the chord is complete when M
    // arrives.
    for (const auto key : {vk::command, vk::control, vk::option, vk::m}) {
        keyboard.pressKey(key);
        settle();
    }
    // Letting go of M alone is not enough. The switch has started, but with three modifiers still
    // down it has not finished and Calendar has no process.
    keyboard.releaseKey(vk::m);
    settle();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_FALSE(switches[0].isDone());
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));

    for (const auto key : {vk::option, vk::control, vk::command}) {
        keyboard.releaseKey(key);
        settle();
    }
    // The switch finishes only after the last of the three modifiers is up.
    ASSERT_TRUE(switches[0].isDone());
    EXPECT_EQ(switches[0].result().kind(), Kind::launched);
    EXPECT_EQ(coordinator->lastActionSummary(), "Launching Calendar");
    EXPECT_EQ(frontmostName(), "Calendar");
}

// Leaves two tasks in flight, a launch in its modifier wait and a cross-Space focus check, then
// destroys the coordinator. Neither may start an app or show a notice afterwards.
TEST(AppSwitchCoordinatorLifetimeTests, WorkLeftRunningEndsQuietlyWhenTheCoordinatorGoes) {
    testing::SwitchingWorld world(testing::twoDisplayDesktop().with([](os::DesktopDescription& d) {
        // With activation that does not change the Space, and precise focus off, the focus of
        // Archive stays unconfirmed, which keeps a verification task running.
        d.switchesSpaceOnActivation = false;
    }));
    world.changeSettings([](AppSettings& s) { s.usesPreciseWindowFocus = false; });
    // Shift held down keeps the launch below in its modifier wait.
    world.desktop.keyboard().pressKey(vk::shift);
    world.settle();
    auto launch = world.start(world.coordinator->switchToApp(
        testing::SwitchingWorld::directRequest(testing::SwitchingWorld::binding(3, "Calendar", "org.example.calendar"))));
    ASSERT_TRUE(world.coordinator->collaborators().focus.focusWindow(world.windowSnapshot("Mail", "Archive"), world.runningApp("Mail")));
    // The handle is taken now because the coordinator it is read from is about to go.
    const auto verification = world.coordinator->collaborators().focus.crossSpaceFocusVerificationTask();
    ASSERT_TRUE(verification.isValid());

    world.coordinator.reset();
    // Cancelled by the destruction itself, before the executor runs again.
    EXPECT_TRUE(verification.isCancelled());
    // Releasing shift ends the wait, and two seconds pass, so leftover work would have the chance
    // to show itself. The launch must end cancelled instead.
    world.desktop.keyboard().releaseKey(vk::shift);
    world.advance(2s);
    ASSERT_TRUE(launch.isDone());
    EXPECT_EQ(launch.result().kind(), Kind::cancelled);
    EXPECT_FALSE(world.desktop.pidOfApp("Calendar"));
    EXPECT_TRUE(world.overlay.notices().empty());
}

}  // namespace
}  // namespace torvane::app_switch_coordinator_tests
