/*
 * Runs the coordinator's window, cycle and workspace commands on a simulated desktop and checks
 * the returned result, the calls left on recording collaborators and where Alpha ends up. A
 * placement command passes its permission, busy and target checks first, then opens Quick Layout
 * unrevealed on the target window, places it and closes again. Its outcome depends on the activity
 * feed as well as on the window's frame. Tests set the recorder's frames, delay or refusal before
 * issuing the command, and loops over cases rebuild the recorder so that calls and settings do not
 * carry over.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/SwitchingTestSupport.hpp"

using namespace std::chrono_literals;

namespace torvane::testing::command_actions_tests {
namespace {

using Calls = std::vector<std::string>;
using Result = DirectWindowCommandResult;

// The desktop and the tests must agree on these IDs: editor and ownProcess are also used later to
// activate an app and to record focus observations.
constexpr os::ProcessID editor = 501;
constexpr os::ProcessID music = 503;
constexpr os::ProcessID ownProcess = 900;

// Editor in front with two windows, Music running without windows, and this program itself.
os::DesktopBuilder commandDesktop() {
    os::DesktopBuilder builder;
    // Mail gives requests an app to name that is not in front. Alpha and the settings window are
    // both marked focused, one per app, so this program has a focused window of its own once a
    // test activates it.
    builder.display(Rect(0, 0, 1440, 900), {1}, 1)
        .app("Editor", "org.example.editor", editor)
        .window("Alpha", Rect(100, 100, 600, 400), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .window("Beta", Rect(200, 150, 600, 400), 1)
        .app("Mail", "org.example.mail", 502)
        .window("Inbox", Rect(300, 100, 600, 400), 1)
        .app("Music", "org.example.music", music)
        .app("Torvane", "dev.example.torvane", ownProcess)
        .window("Settings", Rect(400, 200, 960, 620), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .frontmost("Editor");
    return builder;
}

class CommandActionsTest : public SwitchingTest {
protected:
    // Process 900 has to be declared as this program's own; the test of the history's window
    // relies on commands passing over it.
    CommandActionsTest() : SwitchingTest(commandDesktop()) { desktop.setOwnProcess(ownProcess); }

    // Takes the name first, while AppIdentity takes the bundle identifier first and the name last,
    // so the two strings change places here.
    static AppSwitchRequest requestFor(std::string name, std::string bundleIdentifier) {
        return AppSwitchRequest{AppIdentity{std::move(bundleIdentifier), std::nullopt, std::move(name)}, std::nullopt,
                                MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding};
    }
    // Runs the command to its end and returns its result. Without a request the command picks its
    // own target, which on this desktop is Alpha. Tests that must look in between the steps use
    // start and keep the handle instead.
    Result place(DirectWindowCommand command, std::optional<AppSwitchRequest> request = std::nullopt) {
        return run(coordinator->performWindowPlacementCommand(std::move(command), std::move(request)));
    }
    // Alpha's frame as the window provider reads it (screen space).
    Rect alphaFrame() { return *provider->currentFrame(windowSnapshot("Editor", "Alpha")); }
    // Quick Layout ends closed, without animation.
    void expectClosed() {
        EXPECT_EQ(quickLayout.visibleLayoutPlacementMode(), std::nullopt);
        EXPECT_EQ(quickLayout.quickLayoutPlacement(), std::nullopt);
        // Expects exactly one dismissal since the overlay recorder was made, so a test that runs
        // several commands needs a fresh overlay for each.
        EXPECT_EQ(overlay.hides(), std::vector{LayoutPlacementOverlayDismissal::immediate});
    }
};

// Checks the result together with the calls, because two rows report unchanged for different
// reasons: one never places anything, the other places and finds the window hardly moved.
TEST_F(CommandActionsTest, MaximizeAndRestoreFollowTheOutcomeTable) {
    const Rect before = alphaFrame();
    // The same rectangle the recorder is built with below, 25 points shorter than the 900-point
    // display.
    const Rect full(0, 0, 1440, 875);
    struct Case {
        std::string name;
        DirectWindowCommand command;
        // The targets Quick Layout offers for the two commands. An empty restore frame stands for
        // a window with no remembered size.
        std::optional<Rect> maximized;
        std::optional<Rect> restore;
        std::optional<Rect> windowKeeps;  // a window that refuses the new frame ends here
        Result result;
        Rect frameAfter;
        // Just the calls between opening and clearing. Empty where the command ends without a
        // placement.
        Calls placementCalls;
    };
    // In the second row the target is 11 points off in x and in y and 12 wider, so no difference
    // exceeds 12 and the window is left alone. In the last row the placement is applied, but the
    // window ends 5 points from where it began, which still counts as unchanged.
    const std::vector<Case> cases{
        {"maximize", DirectWindowCommand::maximize(), full, std::nullopt, std::nullopt, Result::applied, full,
         {"updateQuickLayoutPlacement(maximize, hiddenWithInput)", "applyQuickLayoutPlacement(maximize)"}},
        {"maximize within 12 points", DirectWindowCommand::maximize(),
         Rect(before.minX() + 11, before.minY() - 11, before.width() + 12, before.height()), std::nullopt, std::nullopt,
         Result::unchanged, before, {}},
        {"restore without a remembered frame", DirectWindowCommand::restore(), full, std::nullopt, std::nullopt,
         Result::restoreUnavailable, before, {}},
        {"restore", DirectWindowCommand::restore(), full, Rect(10, 10, 500, 300), std::nullopt, Result::applied,
         Rect(10, 10, 500, 300),
         {"updateQuickLayoutPlacement(restorePreviousSize, hiddenWithInput)", "applyQuickLayoutPlacement(restorePreviousSize)"}},
        {"a window that refuses the size", DirectWindowCommand::maximize(), full, std::nullopt,
         Rect(before.minX() + 5, before.minY(), before.width(), before.height()), Result::unchanged,
         Rect(before.minX() + 5, before.minY(), before.width(), before.height()),
         {"updateQuickLayoutPlacement(maximize, hiddenWithInput)", "applyQuickLayoutPlacement(maximize)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alpha keeps the frame the previous row gave it, so it is put back before the command
        // compares anything.
        provider->setFrame(before, windowSnapshot("Editor", "Alpha"));
        // A new recorder has no window provider and none of the settings, so attaching it and
        // setting the three frames must come after this assignment.
        quickLayout = RecordingQuickLayoutCoordinator([] { return Rect(0, 0, 1440, 875); });
        quickLayout.attach(*provider, context);
        overlay = RecordingLayoutPlacementPanelPresenter();
        quickLayout.maximizedFrame = c.maximized;
        quickLayout.restoreFrame = c.restore;
        quickLayout.appliedFrame = c.windowKeeps;

        EXPECT_EQ(place(c.command), c.result);

        EXPECT_TRUE(alphaFrame().isApproximatelyEqual(c.frameAfter, 0.5));
        // The opening and the clearing surround every row, including those that place nothing:
        // even a command that finds no remembered frame has opened Quick Layout and must close it.
        Calls expected{"cancelQuickLayoutWindowPlacement", "openQuickLayout(Alpha, reveal=false)"};
        expected.insert(expected.end(), c.placementCalls.begin(), c.placementCalls.end());
        expected.push_back("clearVisibleLayoutPlacement");
        EXPECT_EQ(quickLayout.calls(), expected);
        expectClosed();
    }
}

// A refused command must not touch Quick Layout at all, not even with the cancel call that
// otherwise comes first.
TEST_F(CommandActionsTest, RefusalsComeBeforeAnyQuickLayoutWork) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::optional<AppSwitchRequest> request;
        Result result;
    };
    // The second row sets up both obstacles at once and expects the permission result, which fixes
    // the order of the two checks. Calendar is not on the desktop at all, while Music runs but has
    // no window, hence the two different results.
    const std::vector<Case> cases{
        {"a workspace edit is open", [this] { quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator); },
         std::nullopt, Result::busy},
        {"no permission, even while busy",
         [this] {
             quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
             desktop.permissions().setAccessibilityTrusted(false);
         },
         std::nullopt, Result::accessibilityRequired},
        {"the app does not run", [] {}, requestFor("Calendar", "org.example.calendar"), Result::appNotRunning},
        {"the app has no window", [] {}, requestFor("Music", "org.example.music"), Result::windowNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The permission belongs to the desktop and outlives the new recorder. Left revoked by the
        // second row, it would make the two app rows answer accessibilityRequired.
        desktop.permissions().setAccessibilityTrusted(true);
        quickLayout = RecordingQuickLayoutCoordinator([] { return Rect(0, 0, 1440, 875); });
        c.arrange();
        EXPECT_EQ(place(DirectWindowCommand::maximize(), c.request), c.result);
        EXPECT_TRUE(quickLayout.calls().empty());
    }
}

// The stand-ins the program runs on until Quick Layout and workspaces are built can move no
// window: every window command and the workspace command must refuse, never answer success.
TEST_F(CommandActionsTest, TheStandInsOfQuickLayoutAndWorkspacesRefuseRatherThanReportSuccess) {
    const Rect before = alphaFrame();
    // One entry per kind of window command, so that a kind handled on its own path cannot report
    // success unnoticed.
    const std::vector<std::pair<std::string, DirectWindowCommand>> commands{
        {"maximize", DirectWindowCommand::maximize()},
        {"restore", DirectWindowCommand::restore()},
        {"center", DirectWindowCommand::center()},
        {"resize", DirectWindowCommand::resize(QuickLayoutSizeAdjustment::larger, 2)},
        {"place", DirectWindowCommand::place({DirectWindowPlacementStep::move(LayoutPlacementDirection::left)})},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // As the program builds it: no window provider to move windows through.
        quickLayout = RecordingQuickLayoutCoordinator([] { return Rect(0, 0, 1440, 875); });
        // The recorder is not attached here, unlike in the other loops, so a placement has nothing
        // to move Alpha with and the command has to notice.
        EXPECT_EQ(place(command), Result::failed);
        EXPECT_EQ(quickLayout.quickLayoutPlacement(), std::nullopt);
        EXPECT_TRUE(alphaFrame().isApproximatelyEqual(before, 0.5));
    }
    // The workspace recorder is left with its default result, which must reach the caller
    // unchanged.
    EXPECT_EQ(coordinator->performWorkspaceCommand(std::nullopt), WorkspaceCycleResult::workspaceNotFound);
}

TEST_F(CommandActionsTest, AnOpeningThatIsRefusedFails) {
    // The call list ends at the refused opening: nothing was opened, so there is no clearing call.
    quickLayout.refusesOpening = true;
    EXPECT_EQ(place(DirectWindowCommand::center()), Result::failed);
    EXPECT_EQ(quickLayout.calls(), (Calls{"cancelQuickLayoutWindowPlacement", "openQuickLayout(Alpha, reveal=false)"}));
}

TEST_F(CommandActionsTest, AQuickLayoutCancelledWhileTheCommandRunsCountsAsFailed) {
    quickLayout.maximizedFrame = Rect(0, 0, 1440, 875);
    // Publishes the cancellation from inside the apply call, after the command has begun, so that
    // it falls among the activities the command judges itself by.
    quickLayout.onCall = [this](const std::string& call) {
        if (call.starts_with("applyQuickLayoutPlacement")) {
            coordinator->publishActivity(AppSwitchCoordinatorActivity::QuickLayoutCancelled{});
        }
    };
    // The cancellation outweighs the frame: Alpha reaches the full rectangle and the command still
    // fails.
    EXPECT_EQ(place(DirectWindowCommand::maximize()), Result::failed);
    // The window moved all the same.
    EXPECT_TRUE(alphaFrame().isApproximatelyEqual(Rect(0, 0, 1440, 875), 0.5));
}

// A window manager that arranges its windows itself leaves the window where it was: said as such,
// not as a command that could not complete.
TEST_F(CommandActionsTest, APlacementTheDesktopRefusedIsReportedAsNotPlaced) {
    const Rect before = alphaFrame();
    quickLayout.maximizedFrame = Rect(0, 0, 1440, 875);
    // The placement lands on the frame Alpha already had, which imitates a window that stays where
    // it was.
    quickLayout.appliedFrame = before;
    quickLayout.onCall = [this](const std::string& call) {
        if (call.starts_with("applyQuickLayoutPlacement")) {
            // The flag is what separates this from the cancellation in the previous test: with it
            // the result is notPlaced, without it failed.
            coordinator->publishActivity(AppSwitchCoordinatorActivity::QuickLayoutCancelled{.windowNotPlaced = true});
        }
    };
    EXPECT_EQ(place(DirectWindowCommand::maximize()), Result::notPlaced);
    EXPECT_TRUE(alphaFrame().isApproximatelyEqual(before, 0.5));
    expectClosed();
}

TEST_F(CommandActionsTest, AVisibleQuickLayoutIsCancelledQuietlyFirst) {
    // Opens Quick Layout revealed on another app's window, so the command must close that one
    // before it opens its own on Alpha.
    quickLayout.openQuickLayout(SelectedWindow{windowSnapshot("Mail", "Inbox"), runningApp("Mail")}, true);
    quickLayout.appliedFrame = Rect(300, 300, 400, 300);

    EXPECT_EQ(place(DirectWindowCommand::center()), Result::applied);
    // The parenthesis in the prefix matters: without it cancelQuickLayoutWindowPlacement would
    // match as well.
    EXPECT_EQ(quickLayout.callsStartingWith("cancelQuickLayout("), (Calls{"cancelQuickLayout(animated=false, telemetry=false)"}));
    EXPECT_EQ(quickLayout.callsStartingWith("openQuickLayout(Alpha"), (Calls{"openQuickLayout(Alpha, reveal=false)"}));
    EXPECT_TRUE(alphaFrame().isApproximatelyEqual(Rect(300, 300, 400, 300), 0.5));
    expectClosed();
}

TEST_F(CommandActionsTest, ResizeWaitsForEachStepsPlacementBeforeTheNext) {
    quickLayout.appliedFrame = Rect(50, 50, 900, 600);
    // With the delay, a step's frame is written 100 ms after its adjustment, which makes the
    // waiting between steps visible.
    quickLayout.placementDelay = 100ms;
    auto handle = start(coordinator->performWindowPlacementCommand(
        DirectWindowCommand::resize(QuickLayoutSizeAdjustment::larger, 3), std::nullopt));

    // Before each advance the newest adjustment has been made but not yet placed. In step 2, for
    // example, there are two adjustments and one placed frame. The third advance places the last
    // frame and lets the command finish.
    for (std::size_t step = 1; step <= 3; ++step) {
        EXPECT_EQ(quickLayout.callsStartingWith("adjustQuickLayoutSize(larger)").size(), step);
        EXPECT_EQ(quickLayout.placedFrames().size(), step - 1);
        EXPECT_FALSE(handle.isDone());
        advance(100ms);
    }
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result(), Result::applied);
    EXPECT_EQ(quickLayout.placedFrames().size(), 3u);
    expectClosed();
}

// A resize overtaken between its steps, by another window command or by a key press, stops: its
// remaining steps never land on the window Quick Layout serves now, and it reports failure.
TEST_F(CommandActionsTest, AnOvertakenResizeStopsAndFails) {
    struct Case {
        std::string name;
        // Starts the overtaking work and hands back its handle, so the loop can check that it
        // finishes too.
        std::function<TaskHandle<void>()> overtake;
    };
    const std::vector<Case> cases{
        {"another window command",
         [this] {
             // The wrapping task drops the command's result, which gives both cases the same
             // handle type.
             auto handle = spawn(context, [this]() -> Task<void> {
                 auto center = coordinator->performWindowPlacementCommand(DirectWindowCommand::center(),
                                                                          requestFor("Mail", "org.example.mail"));
                 (void)co_await std::move(center);
             });
             // Lets the second command get going before the clock moves; otherwise the resize
             // could reach its next step first.
             settle();
             return handle;
         }},
        {"a key press", [this] { return start(coordinator->handleHotkeyEvent(ShortcutRegistrationOwner::cycleAppWindows())); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The resize names no app, so Editor has to be in front again whatever the previous case
        // did to the focus.
        desktop.activateApp(editor);
        settle();
        const Rect before = alphaFrame();
        quickLayout = RecordingQuickLayoutCoordinator([] { return Rect(0, 0, 1440, 875); });
        quickLayout.attach(*provider, context);
        quickLayout.appliedFrame = Rect(50, 50, 900, 600);
        quickLayout.placementDelay = 100ms;

        auto resize = start(coordinator->performWindowPlacementCommand(
            DirectWindowCommand::resize(QuickLayoutSizeAdjustment::larger, 3), std::nullopt));
        // Guards the premise: the resize must still be waiting for its first placement when it is
        // overtaken.
        ASSERT_FALSE(resize.isDone());
        auto other = c.overtake();
        // Far longer than the 300 ms that three undisturbed steps would take, so a leftover step
        // would have had time to show up.
        advance(1s);
        ASSERT_TRUE(resize.isDone());
        ASSERT_TRUE(other.isDone());
        EXPECT_EQ(resize.result(), Result::failed);
        // One adjustment of the three was made, and Alpha's frame shows that even this one's
        // pending placement was dropped.
        EXPECT_EQ(quickLayout.callsStartingWith("adjustQuickLayoutSize(larger)").size(), 1u);
        EXPECT_TRUE(alphaFrame().isApproximatelyEqual(before, 0.5));
        // Only the newer command's own placement, if any, was written.
        EXPECT_LE(quickLayout.placedFrames().size(), 1u);
    }
}

TEST_F(CommandActionsTest, APlacementRecipeRunsItsStepsAndAppliesOnce) {
    quickLayout.appliedFrame = Rect(0, 0, 1440, 875);
    // Unlike a resize by several steps, a recipe changes the selection step by step and places the
    // window once at the end.
    EXPECT_EQ(place(DirectWindowCommand::place({DirectWindowPlacementStep::move(LayoutPlacementDirection::left),
                                                DirectWindowPlacementStep::combine(LayoutPlacementDirection::right),
                                                DirectWindowPlacementStep::adjust(QuickLayoutSizeAdjustment::smaller)})),
              Result::applied);
    // A move step is passed on as moving and a combine step as combining. The single apply comes
    // after the last step and uses the selection as it then stands.
    EXPECT_EQ(quickLayout.calls(),
              (Calls{"cancelQuickLayoutWindowPlacement", "openQuickLayout(Alpha, reveal=false)",
                     "moveQuickLayoutSelection(left, moving)", "moveQuickLayoutSelection(right, combining)",
                     "adjustQuickLayoutSize(smaller)", "applyQuickLayoutPlacement(currentWindowSize)",
                     "clearVisibleLayoutPlacement"}));
}

TEST_F(CommandActionsTest, AnUnreadableFrameIsJudgedByTheActivityFeed) {
    // The snapshot is taken while the window still exists, because it is closed on the next line
    // and its frame can no longer be read.
    const SelectedWindow alpha{windowSnapshot("Editor", "Alpha"), runningApp("Editor")};
    desktop.closeWindow(window("Alpha"));
    settle();
    // The starting point for the judgement: with nothing published since this number the outcome
    // is failed, and once an applied activity follows it is applied.
    const std::uint64_t sequence = coordinator->activitySequence();
    EXPECT_EQ(coordinator->collaborators().commands.directWindowCommandOutcome(alpha, std::nullopt, sequence), Result::failed);
    coordinator->publishActivity(AppSwitchCoordinatorActivity::QuickLayoutApplied{});
    EXPECT_EQ(coordinator->collaborators().commands.directWindowCommandOutcome(alpha, std::nullopt, sequence), Result::applied);
    // A known earlier frame makes no difference, since there is no current frame to compare it
    // with.
    EXPECT_EQ(coordinator->collaborators().commands.directWindowCommandOutcome(alpha, Rect(0, 0, 10, 10), sequence), Result::applied);
}

TEST_F(CommandActionsTest, WithoutAnAppTheCommandSkipsThisProgramForTheHistorysWindow) {
    // Puts Editor's focused window into the history while Editor is still in front; the command
    // has to find it there after this program is activated.
    coordinator->collaborators().history.recordFocusedWindowObservation({editor, WindowFocusObservationSource::accessibilityNotification});
    desktop.activateApp(ownProcess);
    settle();
    // The focus observer reports this program's settings window: the history leaves it out.
    coordinator->collaborators().history.recordFocusedWindowObservation({ownProcess, WindowFocusObservationSource::accessibilityNotification});
    EXPECT_TRUE(std::ranges::none_of(coordinator->collaborators().history.windowFocusHistory().entries(),
                                     [](const auto& entry) { return entry.fingerprint.ownerPID == ownProcess; }));
    // This program is in front now, so the answer must come from the history, which leads back to
    // Editor and, below, to its window Alpha.
    const auto app = coordinator->collaborators().commands.commandTargetApplication(std::nullopt);
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->localizedName, "Editor");
    const auto target = coordinator->collaborators().commands.resolveDirectWindowTarget(std::nullopt);
    ASSERT_EQ(target.kind, DirectWindowTargetResolution::Kind::target);
    EXPECT_EQ(target.window->window.title, "Alpha");
    // A request names its app whichever is in front.
    EXPECT_EQ(coordinator->collaborators().commands.commandTargetApplication(requestFor("Mail", "org.example.mail"))->localizedName, "Mail");
}

TEST_F(CommandActionsTest, TheCycleCommandMovesToTheAppsNextWindow) {
    // An app that is not running counts here as having no selectable windows, whereas a placement
    // command reports appNotRunning.
    EXPECT_EQ(run(coordinator->performWindowCycleCommand(requestFor("Calendar", "org.example.calendar"))).kind(),
              AppSwitchResult::Kind::noSelectableWindows);
    // Without a request the cycle serves Editor, the app in front, and goes from its focused Alpha
    // to Beta.
    EXPECT_EQ(run(coordinator->performWindowCycleCommand(std::nullopt)).kind(), AppSwitchResult::Kind::focused);
    EXPECT_EQ(focusedTitle("Editor"), "Beta");
}

TEST_F(CommandActionsTest, TheWorkspaceCommandFallsBackOnlyWithoutAnApp) {
    // The recorder answers workspaceNotFound, so the noWindows result for Music must come from the
    // coordinator itself.
    workspaces.cycleResult = WorkspaceCycleResult::workspaceNotFound;
    EXPECT_EQ(coordinator->performWorkspaceCommand(std::nullopt), WorkspaceCycleResult::workspaceNotFound);
    EXPECT_EQ(coordinator->performWorkspaceCommand(requestFor("Editor", "org.example.editor")),
              WorkspaceCycleResult::workspaceNotFound);
    EXPECT_EQ(coordinator->performWorkspaceCommand(requestFor("Music", "org.example.music")), WorkspaceCycleResult::noWindows);
    // Two calls for three commands: Music is turned away before the workspaces are asked. The
    // fallback is true only for the command that named no app.
    EXPECT_EQ(workspaces.calls, (Calls{"cycleWorkspaceWindows(Alpha, fallback=true)", "cycleWorkspaceWindows(Alpha, fallback=false)"}));

    // Without permission a command without an app still cycles the current display's workspace.
    desktop.permissions().setAccessibilityTrusted(false);
    workspaces.calls.clear();
    EXPECT_EQ(coordinator->performWorkspaceCommand(requestFor("Editor", "org.example.editor")),
              WorkspaceCycleResult::accessibilityRequired);
    // Its result is not looked at; the recorded call shows that it got through without a window,
    // while the command naming Editor left no call.
    coordinator->performWorkspaceCommand(std::nullopt);
    EXPECT_EQ(workspaces.calls, (Calls{"cycleWorkspaceWindows(<none>, fallback=true)"}));
}

}  // namespace
}  // namespace torvane::testing::command_actions_tests
