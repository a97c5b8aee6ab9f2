#include <algorithm>

#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::hotkey_dispatch_tests {
namespace {

namespace vk = os::vk;
using testing::SwitchingTest;
using Activity = AppSwitchCoordinatorActivity;
using Outcome = Activity::AppShortcutOutcome;
using Owner = ShortcutRegistrationOwner;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class HotkeyDispatchTest : public SwitchingTest {
protected:
    HotkeyDispatchTest() : SwitchingTest(testing::twoDisplayDesktop()) {
        changeSettings([&](AppSettings& settings) {
            settings.bindings = {mail, calendar, notes};
            settings.shortcutGroups = {group};
            settings.destinationBindings = {destination};
        });
        activitySubscription = coordinator->observeLatestActivity([this](const std::optional<Activity>& activity) {
            if (activity) activities.push_back(description(activity->kind));
        });
    }

    // Fires the owner as the engine's callback would and runs what is due.
    TaskHandle<void> press(const Owner& owner) { return start(coordinator->handleHotkeyEvent(owner)); }

    Strings shortcutsUsed() const { return parameterValues("shortcut.used", "shortcut"); }
    static std::string triggered(const AppBinding& binding) { return "appShortcutTriggered(" + binding.id.text() + ")"; }
    static std::string completed(const AppBinding& binding, Outcome outcome) {
        return "appShortcutCompleted(" + binding.id.text() + ", " + std::string(rawValue(outcome)) + ")";
    }
    // Gives Mail a temporary shortcut and returns its id.
    Uuid mailTemporaryShortcut() {
        EXPECT_EQ(coordinator->collaborators().temporaryShortcuts.saveTemporaryShortcut(vk::t, "T", runningApp("Mail"), TransientShortcutTarget::app()),
                  TemporaryShortcutAssignmentResult::assigned);
        return coordinator->collaborators().temporaryShortcuts.temporaryShortcutRegistry().shortcuts.at(0).id;
    }
    void holdPendingGroupSelection() { coordinator->setPendingShortcutGroupSelection(PendingShortcutGroupSelection{group, "bundle:x", 601}); }

    static AppShortcutGroup makeGroup() {
        AppShortcutGroup made;
        made.id = testing::numbered(40);
        made.name = "Work";
        made.cycleMode = AppShortcutGroupCycleMode::allApps;
        made.members = {AppIdentity{"org.example.mail", std::nullopt, "Mail"}, AppIdentity{"org.example.notes", std::nullopt, "Notes"}};
        return made;
    }
    static DestinationBinding makeDestination() {
        DestinationBinding made;
        made.id = testing::numbered(50);
        return made;
    }

    const AppBinding mail = binding(1, "Mail", "org.example.mail");
    const AppBinding calendar = binding(3, "Calendar", "org.example.calendar");
    const AppBinding notes = binding(2, "Notes", "org.example.notes");
    const AppShortcutGroup group = makeGroup();
    const DestinationBinding destination = makeDestination();
    Strings activities;
    Subscription activitySubscription;
};

// Every firing first cancels the Quick Layout placement task and the pending workspace work; what
// follows depends on the owner alone (and, for the Layout Creator key, on the overlay showing).
TEST_F(HotkeyDispatchTest, OwnersWithoutAPayloadReachTheirActions) {
    const std::string prologue = "cancelQuickLayoutWindowPlacement";
    const std::string reset = "resetQuickLayoutContinuation(cancelsHold=true)";
    const std::string cancelQuickLayout = "cancelQuickLayout(animated=true, telemetry=false)";
    struct Case {
        Owner owner;
        std::optional<LayoutPlacementMode> visible;
        Strings quickLayoutCalls;
        Strings workspaceCalls;
    };
    const std::vector<Case> cases{
        {Owner::cycleAppWindows(), std::nullopt, {prologue, reset, cancelQuickLayout}, {"cancelPendingWorkspaceTasks"}},
        {Owner::cycleWorkspaceWindows(), std::nullopt, {prologue, reset, cancelQuickLayout},
         {"cancelPendingWorkspaceTasks", "cycleWorkspaceWindows(<none>, fallback=true)"}},
        {Owner::windowHistoryBack(), std::nullopt, {prologue, reset, cancelQuickLayout}, {"cancelPendingWorkspaceTasks"}},
        {Owner::windowHistoryForward(), std::nullopt, {prologue, reset, cancelQuickLayout}, {"cancelPendingWorkspaceTasks"}},
        {Owner::layoutCreator(), std::nullopt, {prologue, reset}, {"cancelPendingWorkspaceTasks", "openLayoutCreator"}},
        // During a Quick Layout hold the hold stays alive for the Layout Creator.
        {Owner::layoutCreator(), LayoutPlacementMode::quickLayout,
         {prologue, "resetQuickLayoutContinuation(cancelsHold=false)"},
         {"cancelPendingWorkspaceTasks", "openLayoutCreatorFromQuickLayout"}},
        {Owner::layoutCreator(), LayoutPlacementMode::layoutCreator, {prologue, reset},
         {"cancelPendingWorkspaceTasks", "hideWorkspace"}},
        // Tidy Up closes Quick Layout itself.
        {Owner::tidyUp(), std::nullopt, {prologue, reset, "tidyUpFromShortcut"}, {"cancelPendingWorkspaceTasks"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner.kindName() + " with " + std::string(c.visible ? rawValue(*c.visible) : "no overlay"));
        quickLayout.clearCalls();
        workspaces.calls.clear();
        signals.signals.clear();
        quickLayout.setVisibleLayoutPlacementMode(c.visible);
        holdPendingGroupSelection();
        const auto sequence = coordinator->explicitFocusSequence();

        ASSERT_TRUE(press(c.owner).isDone());
        EXPECT_EQ(quickLayout.calls(), c.quickLayoutCalls);
        EXPECT_EQ(workspaces.calls, c.workspaceCalls);
        EXPECT_EQ(shortcutsUsed(), Strings{c.owner.kindName()});
        EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
        EXPECT_GT(coordinator->explicitFocusSequence(), sequence);
    }
    EXPECT_TRUE(activities.empty());
}

TEST_F(HotkeyDispatchTest, TheHoldOwnerOnlyDropsThePendingGroupSelection) {
    holdPendingGroupSelection();
    ASSERT_TRUE(press(Owner::quickLayoutHold()).isDone());
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
    EXPECT_TRUE(quickLayout.calls().empty());
    EXPECT_TRUE(workspaces.calls.empty());
    EXPECT_TRUE(signals.named("shortcut.used").empty());
    EXPECT_EQ(coordinator->explicitFocusSequence(), 0u);
}

TEST_F(HotkeyDispatchTest, TheFocusedAppCycleKeyMovesToTheNextWindowOfTheAppInFront) {
    ASSERT_TRUE(press(Owner::cycleAppWindows()).isDone());
    EXPECT_EQ(frontmostName(), "Notes");
    EXPECT_NE(focusedTitle("Notes"), "Note A");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused " + focusedTitle("Notes"));
}

TEST_F(HotkeyDispatchTest, AnAppShortcutSwitchesCarriesTheHoldAndBalancesItsActivities) {
    ASSERT_TRUE(press(Owner::appBinding(mail.id)).isDone());
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Inbox");
    EXPECT_EQ(activities, (Strings{triggered(mail), completed(mail, Outcome::succeeded)}));
    EXPECT_EQ(shortcutsUsed(), Strings{"appShortcut"});
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "cancelQuickLayout(animated=true, telemetry=false)",
                                            "continueQuickLayoutAfterSwitch(focused)"}));
    // The switch reports back to the session its press began.
    const auto& session = coordinator->quickLayoutContinuation().session();
    ASSERT_TRUE(session);
    EXPECT_EQ(quickLayout.continuedSessionIDs, std::vector<Uuid>{session->id});

    // A second press begins a new session in place of the first.
    ASSERT_TRUE(press(Owner::appBinding(notes.id)).isDone());
    ASSERT_EQ(quickLayout.continuedSessionIDs.size(), 2u);
    EXPECT_NE(quickLayout.continuedSessionIDs[1], quickLayout.continuedSessionIDs[0]);
    EXPECT_EQ(coordinator->quickLayoutContinuation().session()->id, quickLayout.continuedSessionIDs[1]);

    // Any other firing resets the continuation, ending the session.
    ASSERT_TRUE(press(Owner::cycleAppWindows()).isDone());
    EXPECT_FALSE(coordinator->quickLayoutContinuation().session());
}

// Some window managers give the focus back to the window they remember for the desktop once a
// shortcut's key grab ends. The press's window is taken back once that happened: after the key is
// let go and while the manager settles, never while the key is down, never a second time, and not
// once a newer press came.
TEST_F(HotkeyDispatchTest, APressTakesItsFocusBackOnceWhenTheManagerMovesItAwayAfterTheKeyIsLetGo) {
    AppBinding mailOnK = mail;
    mailOnK.keyBinding = KeyBinding{vk::k, "K"};
    changeSettings([&](AppSettings& settings) { settings.bindings = {mailOnK, notes}; });
    coordinator->registerHotkeys();
    const auto noteA = *desktop.windowTitled("Note A");
    const auto retakes = [&] {
        return logs.withPrefix("Switching", "The window manager moved the focus away from Inbox").size();
    };
    struct Case {
        const char* name;
        // What happens once the key is let go.
        bool managerMovesFocus;
        bool managerMovesAgain;
        bool newerPress;
        std::string frontmost;
        std::size_t retakes;
    };
    const std::vector<Case> cases{
        {"taken back", true, false, false, "Mail", 1},
        {"taken back only once", true, true, false, "Notes", 1},
        {"a newer press wins", true, false, true, "Notes", 0},
        {"left where it is", false, false, false, "Mail", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.focusWindow(noteA);
        settle();
        const auto before = retakes();
        desktop.keyboard().pressKey(vk::k);
        settle();
        ASSERT_TRUE(press(Owner::appBinding(mailOnK.id)).isDone());
        ASSERT_EQ(frontmostName(), "Mail");
        ASSERT_EQ(focusedTitle("Mail"), "Inbox");

        // While the key is down its grab holds the keyboard: nothing is taken back yet.
        desktop.focusWindow(noteA);
        advance(std::chrono::seconds(1));
        EXPECT_EQ(frontmostName(), "Notes");
        desktop.focusWindow(*desktop.windowTitled("Inbox"));
        settle();

        desktop.keyboard().releaseKey(vk::k);
        settle();
        if (c.newerPress) {
            ASSERT_TRUE(press(Owner::appBinding(notes.id)).isDone());
        }
        if (c.managerMovesFocus) desktop.focusWindow(noteA);
        advance(PressFocusConfirmation::settleTime);
        if (c.managerMovesAgain) desktop.focusWindow(noteA);
        advance(PressFocusConfirmation::settleTime);
        EXPECT_EQ(frontmostName(), c.frontmost);
        EXPECT_EQ(retakes() - before, c.retakes);
        EXPECT_TRUE(coordinator->pressFocusConfirmationTask().isDone());
    }
}

TEST_F(HotkeyDispatchTest, WithTheLayoutCreatorShowingAnAppShortcutStartsNoSession) {
    quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    ASSERT_TRUE(press(Owner::appBinding(mail.id)).isDone());
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_FALSE(coordinator->quickLayoutContinuation().session());
    EXPECT_TRUE(quickLayout.continuedSessionIDs.empty());
    EXPECT_EQ(activities.back(), completed(mail, Outcome::succeeded));

    // A temporary shortcut pressed then does start one.
    ASSERT_TRUE(press(Owner::temporaryShortcut(mailTemporaryShortcut())).isDone());
    EXPECT_TRUE(coordinator->quickLayoutContinuation().session());
    EXPECT_EQ(quickLayout.continuedSessionIDs.size(), 1u);
}

TEST_F(HotkeyDispatchTest, GroupsDestinationsAndTemporaryShortcutsReachTheirActions) {
    ASSERT_TRUE(press(Owner::shortcutGroup(group.id)).isDone());
    EXPECT_EQ(frontmostName(), "Mail");
    // The group's press leaves its choice pending, and the dispatch of a second press keeps it.
    const auto pending = coordinator->pendingShortcutGroupSelection();
    EXPECT_TRUE(pending);
    quickLayout.clearCalls();
    ASSERT_TRUE(press(Owner::shortcutGroup(group.id)).isDone());
    EXPECT_TRUE(coordinator->pendingShortcutGroupSelection());
    EXPECT_EQ(activities, Strings(2, "shortcutGroupTriggered(" + group.id.text() + ")"));
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "resetQuickLayoutContinuation(cancelsHold=true)",
                                            "cancelQuickLayout(animated=true, telemetry=false)"}));

    quickLayout.clearCalls();
    diagnosticStateReports.clear();
    ASSERT_TRUE(press(Owner::destinationBinding(destination.id)).isDone());
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection());
    // A folder opened without its window (here: not at all) ends the carried hold.
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "cancelQuickLayout(animated=true, telemetry=false)",
                                            "continueQuickLayoutAfterSwitch(noSelectableWindows)",
                                            "resetQuickLayoutContinuation(cancelsHold=true)"}));
    EXPECT_EQ(diagnosticStateReports, (Strings{"dev.brandvik.Torvane.switching=active", "dev.brandvik.Torvane.switching=-"}));

    const Uuid temporary = mailTemporaryShortcut();
    quickLayout.clearCalls();
    ASSERT_TRUE(press(Owner::temporaryShortcut(temporary)).isDone());
    EXPECT_EQ(quickLayout.calls().back(), "continueQuickLayoutAfterSwitch(focused)");
    EXPECT_EQ(frontmostName(), "Mail");

    EXPECT_EQ(shortcutsUsed(), (Strings{"shortcutGroup", "shortcutGroup", "destinationShortcut", "transientAppShortcut"}));
    // No activity for destinations and temporary shortcuts.
    EXPECT_EQ(activities.size(), 2u);
}

TEST_F(HotkeyDispatchTest, AFiringForARemovedTargetEndsSilentlyAfterThePrologue) {
    const Uuid gone = testing::numbered(99);
    for (const Owner& owner : {Owner::appBinding(gone), Owner::destinationBinding(gone), Owner::shortcutGroup(gone),
                               Owner::temporaryShortcut(gone)}) {
        SCOPED_TRACE(owner.kindName());
        quickLayout.clearCalls();
        workspaces.calls.clear();
        const auto sequence = coordinator->explicitFocusSequence();
        ASSERT_TRUE(press(owner).isDone());
        Strings expected{"cancelQuickLayoutWindowPlacement"};
        // For a group the continuation is reset before the lookup.
        if (owner.kind() == Owner::Kind::shortcutGroup) expected.push_back("resetQuickLayoutContinuation(cancelsHold=true)");
        EXPECT_EQ(quickLayout.calls(), expected);
        EXPECT_EQ(workspaces.calls, Strings{"cancelPendingWorkspaceTasks"});
        EXPECT_GT(coordinator->explicitFocusSequence(), sequence);
    }
    EXPECT_TRUE(activities.empty());
    EXPECT_TRUE(signals.named("shortcut.used").empty());
    EXPECT_TRUE(signals.named("switching.result").empty());
    EXPECT_EQ(coordinator->lastActionSummary(), "Ready");
    EXPECT_FALSE(coordinator->quickLayoutContinuation().session());
}

// The new switch must not race window work still under way: the running placement task and the
// workspace work are cancelled and have ended before the switch does anything. Each kind of work
// alone, and all at once.
TEST_F(HotkeyDispatchTest, ThePrologueCancelsRunningWorkAndWaitsForItBeforeTheSwitchBegins) {
    Strings events;
    const auto work = [&](std::string name) {
        return spawn(context, [&events, name]() -> Task<void> {
            try {
                co_await sleepFor(10s);
            } catch (const CancellationError&) {
                events.push_back(name + " ended");
                throw;
            }
        });
    };
    auto subscription = coordinator->observeLatestActivity([&](const std::optional<Activity>& activity) {
        if (activity) events.push_back(description(activity->kind));
    });
    auto focused = coordinator->observeExplicitFocusSequence([&](const std::uint64_t&) { events.push_back("explicit focus"); });

    const std::vector<Strings> setups{{"placement"}, {"workspace show", "workspace editor control"},
                                      {"placement", "workspace show", "workspace editor control"}};
    for (const auto& running : setups) {
        SCOPED_TRACE(running.front() + (running.size() > 1 ? " and more" : ""));
        const auto runs = [&](std::string_view name) { return std::ranges::find(running, name) != running.end(); };
        quickLayout.holdPlacementTask(runs("placement") ? work("placement") : TaskHandle<void>{});
        workspaces.showTask = runs("workspace show") ? work("workspace show") : TaskHandle<void>{};
        workspaces.editorControlTask = runs("workspace editor control") ? work("workspace editor control") : TaskHandle<void>{};
        settle();
        events.clear();

        ASSERT_TRUE(press(Owner::appBinding(mail.id)).isDone());
        EXPECT_EQ(quickLayout.quickLayoutWindowPlacementTask().isCancelled(), runs("placement"));
        EXPECT_EQ(workspaces.showTask.isCancelled(), runs("workspace show"));
        // The press's explicit focus begins as it arrives; everything has ended before the switch's
        // activity.
        ASSERT_GE(events.size(), running.size() + 2);
        EXPECT_EQ(events.front(), "explicit focus");
        const auto endedEvents = events.begin() + 1;
        Strings ended(endedEvents, endedEvents + static_cast<std::ptrdiff_t>(running.size()));
        Strings expected;
        for (const auto& name : running) expected.push_back(name + " ended");
        std::ranges::sort(ended);
        std::ranges::sort(expected);
        EXPECT_EQ(ended, expected);
        EXPECT_EQ(*(endedEvents + static_cast<std::ptrdiff_t>(running.size())), triggered(mail));
        EXPECT_EQ(events.back(), completed(mail, Outcome::succeeded));
        EXPECT_EQ(frontmostName(), "Mail");
    }
}

// A press that waits in the prologue for cancelled work is overtaken by a newer press that had
// nothing to wait for: the older one must give up when its wait ends, whichever work it waited
// for, so the newer press's app stays in front.
TEST_F(HotkeyDispatchTest, APressOvertakenWhileItWaitsInThePrologueDoesNothing) {
    const auto work = [&] {
        return spawn(context, []() -> Task<void> { co_await sleepFor(10s); });
    };
    struct Case {
        std::string name;
        std::function<void()> arrange;
        // The service lets go of the work it cancelled, so the newer press finds none to wait for.
        std::function<void()> letGo;
    };
    const std::vector<Case> cases{
        {"placement task", [&] { quickLayout.holdPlacementTask(work()); },
         [&] { quickLayout.clearQuickLayoutWindowPlacementTask(); }},
        {"workspace show task", [&] { workspaces.showTask = work(); }, [&] { workspaces.showTask = {}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.activateApp(*desktop.pidOfApp("Notes"));
        c.arrange();
        settle();
        activities.clear();

        auto older = spawn(context, coordinator->handleHotkeyEvent(Owner::appBinding(mail.id)));
        ASSERT_TRUE(world.executor.runOne());  // the older press starts and waits
        EXPECT_FALSE(older.isDone());
        c.letGo();
        ASSERT_TRUE(press(Owner::appBinding(notes.id)).isDone());
        ASSERT_TRUE(older.isDone());

        EXPECT_EQ(frontmostName(), "Notes");
        EXPECT_EQ(activities, (Strings{triggered(notes), completed(notes, Outcome::succeeded)}));
    }
}

TEST_F(HotkeyDispatchTest, ASupersededSwitchEndsCancelledWithABalancedFailure) {
    // A cold launch waits for the shortcut's modifiers to go up; a second press meanwhile wins.
    desktop.keyboard().pressKey(vk::shift);
    settle();
    auto launch = press(Owner::appBinding(calendar.id));
    EXPECT_FALSE(launch.isDone());
    ASSERT_TRUE(press(Owner::appBinding(mail.id)).isDone());
    EXPECT_EQ(activities, (Strings{triggered(calendar), triggered(mail), completed(mail, Outcome::succeeded)}));

    desktop.keyboard().releaseKey(vk::shift);
    settle();
    ASSERT_TRUE(launch.isDone());
    EXPECT_EQ(activities.back(), completed(calendar, Outcome::failed));
    // The late failure ends only its own session, not the newer press's.
    ASSERT_TRUE(coordinator->quickLayoutContinuation().session());
    EXPECT_EQ(coordinator->quickLayoutContinuation().session()->id, quickLayout.continuedSessionIDs.at(0));
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(quickLayout.calls().back(), "continueQuickLayoutAfterSwitch(cancelled)");
}

TEST_F(HotkeyDispatchTest, ALaunchedAppCountsOnceItIsSeenInFront) {
    ASSERT_TRUE(press(Owner::appBinding(calendar.id)).isDone());
    EXPECT_EQ(frontmostName(), "Calendar");
    EXPECT_EQ(activities, (Strings{triggered(calendar), completed(calendar, Outcome::succeeded)}));
    // A launch focuses no window: the carried hold ends with it.
    EXPECT_EQ(quickLayout.callsStartingWith("continueQuickLayoutAfterSwitch"), Strings{"continueQuickLayoutAfterSwitch(launched)"});
    EXPECT_EQ(quickLayout.calls().back(), "resetQuickLayoutContinuation(cancelsHold=true)");
}

// Without Accessibility permission the switch only activates the app; here the activation does
// not take, so the road looks for the app in front every 0.2 s, 26 times in all.
class AppInFrontPollingTest : public HotkeyDispatchTest {
protected:
    AppInFrontPollingTest() {
        desktop.permissions().setAccessibilityTrusted(false);
        const auto pid = *desktop.pidOfApp("Mail");
        for (auto path : {os::ActivationPath::cooperative, os::ActivationPath::processManager, os::ActivationPath::plain}) {
            desktop.workspace().refuseActivation(pid, path);
        }
    }
};

TEST_F(AppInFrontPollingTest, TheAppComingForwardLaterSucceedsAtTheNextCheck) {
    auto firing = press(Owner::appBinding(mail.id));
    EXPECT_FALSE(firing.isDone());
    EXPECT_EQ(coordinator->lastActionSummary(), "Activated Mail; window switching needs Accessibility permission");
    EXPECT_EQ(activities, Strings{triggered(mail)});

    // Checks run at 0, 0.2, ..., 1.0 s; the app comes forward right after the sixth.
    advance(1s);
    desktop.activateApp(*desktop.pidOfApp("Mail"));
    settle();
    EXPECT_FALSE(firing.isDone());
    advance(200ms);
    ASSERT_TRUE(firing.isDone());
    EXPECT_EQ(activities, (Strings{triggered(mail), completed(mail, Outcome::succeeded)}));
}

TEST_F(AppInFrontPollingTest, AnAppThatNeverComesForwardFailsAfterTheLastCheck) {
    auto firing = press(Owner::appBinding(mail.id));
    // Another app in front does not count.
    EXPECT_EQ(frontmostName(), "Notes");
    advance(4800ms);
    EXPECT_FALSE(firing.isDone());
    EXPECT_EQ(activities, Strings{triggered(mail)});
    advance(200ms);
    ASSERT_TRUE(firing.isDone());
    EXPECT_EQ(activities, (Strings{triggered(mail), completed(mail, Outcome::failed)}));
}

TEST_F(AppInFrontPollingTest, ANewerPressDoesNotStopTheLookForTheApp) {
    auto firing = press(Owner::appBinding(mail.id));
    // Notes is in front already: its switch succeeds at once (it is allowed to activate).
    desktop.permissions().setAccessibilityTrusted(true);
    ASSERT_TRUE(press(Owner::appBinding(notes.id)).isDone());
    EXPECT_FALSE(firing.isDone());
    advance(600ms);
    desktop.activateApp(*desktop.pidOfApp("Mail"));
    advance(200ms);
    ASSERT_TRUE(firing.isDone());
    EXPECT_EQ(activities.back(), completed(mail, Outcome::succeeded));
}

}  // namespace
}  // namespace torvane::hotkey_dispatch_tests
