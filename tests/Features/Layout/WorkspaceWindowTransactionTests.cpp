/*
 * Runs window transactions on a simulated desktop and checks the moves together with the report
 * they return. A transaction first prepares its requests, reading the windows' frames, then
 * animates if given a duration, then applies and checks the frames in order; a failure or
 * cancellation after preparation sends the touched windows back, last one first. With no duration
 * a run finishes without the clock moving, otherwise the test has to advance it. Expected results
 * are built with step, while write counts and the journal show which windows were left alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Features/Layout/WorkspaceWindowTransaction.hpp"
#include "WindowPlacementTestSupport.hpp"

namespace torvane::workspace_window_transaction_tests {
namespace {

using namespace std::chrono_literals;
using os::WindowDescription;
using testing::flipped;
using Destination = WorkspaceWindowTransactionDestination;
using Failure = WorkspaceWindowTransactionFailure;
using Role = WorkspaceWindowTransactionRole;

// Editor's windows A, B and C side by side along the bottom, Viewer's window D above them.
class WorkspaceWindowTransactionTest : public ::testing::Test, public testing::PlacementWorld {
protected:
    // Test frames count y from the bottom of the display, and flipped converts them to the form
    // the desktop takes; frames set on the desktop later need the same call. Editor and Viewer are
    // separate apps, so one can quit without taking the other's windows along.
    WorkspaceWindowTransactionTest()
        : PlacementWorld(os::DesktopBuilder()
                             .display(Rect(0, 0, 1440, 900))
                             .app("Editor", "org.example.editor", 501)
                             .window("A", flipped(Rect(0, 0, 400, 300)))
                             .window("B", flipped(Rect(500, 0, 400, 300)))
                             .window("C", flipped(Rect(1000, 0, 400, 300)))
                             .window("Docked", flipped(Rect(0, 400, 400, 300)))
                             .withWindow([](WindowDescription& window) { window.minimized = true; })
                             .app("Viewer", "org.example.viewer", 502)
                             .window("D", flipped(Rect(0, 500, 400, 300)))) {}

    // The last two values leave the minimized state unpreserved and give no alignment bounds;
    // tests that need either set the field afterwards.
    WorkspaceWindowTransactionRequest request(const std::string& title, Rect frame, Role role = Role::workspaceMember) {
        return {role, selected(title), Destination::exactFrame(frame), false, std::nullopt};
    }
    // The requested frame is the one the transaction recorded: already rounded, and equal to the
    // original in a rollback step.
    WorkspaceWindowTransactionStep step(const std::string& title, Role role, Rect original, Rect requested,
                                        std::optional<Rect> observed, std::int64_t attempts, bool succeeded) {
        return {role, selected(title).window.id, original, requested, observed, attempts, succeeded};
    }
    // Starts the transaction and lets it go as far as it can without time passing. With duration
    // 0, or when preparation fails, the handle is done on return; an animated run waits for
    // world.advance.
    TaskHandle<WorkspaceWindowTransactionResult> run(std::vector<WorkspaceWindowTransactionRequest> requests,
                                                     double duration) {
        auto handle = spawn(context, transaction.run(std::move(requests), duration));
        world.runUntilIdle();
        return handle;
    }

    WindowFrameAnimator transactionAnimator{*provider, makeContinuousWindowFrameAnimationTiming(world.clock)};
    WorkspaceWindowTransaction transaction{*provider, provider.get(), transactionAnimator, settler};
};

TEST_F(WorkspaceWindowTransactionTest, ThreeWindowsArePlacedInOneVerifiedStep) {
    // B's frame is rounded to whole points before it is written: 10.5, 20.4 and 300.5 become 11,
    // 20 and 301, and the step reports the rounded frame as the requested one.
    const auto handle = run({request("A", Rect(0, 450, 720, 450), Role::incoming),
                             request("B", Rect(10.5, 20.4, 300.5, 200), Role::displaced),
                             request("C", Rect(1000, 0, 400, 300))},
                            0);
    EXPECT_EQ(handle.result(),
              (WorkspaceWindowTransactionResult{
                  {step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(0, 450, 720, 450), Rect(0, 450, 720, 450), 1, true),
                   step("B", Role::displaced, Rect(500, 0, 400, 300), Rect(11, 20, 301, 200), Rect(11, 20, 301, 200), 1,
                        true),
                   // Already where it belongs: read once, never written.
                   step("C", Role::workspaceMember, Rect(1000, 0, 400, 300), Rect(1000, 0, 400, 300),
                        Rect(1000, 0, 400, 300), 0, true)},
                  {},
                  std::nullopt}));
    EXPECT_EQ(frameWrites("C"), 0);
    // Observed frames can be looked up by role or by window; an empty list of steps gives no
    // frame.
    EXPECT_EQ(observedFrame(Role::displaced, handle.result().steps), Rect(11, 20, 301, 200));
    EXPECT_EQ(observedFrame(selected("A").window.id, handle.result().steps), Rect(0, 450, 720, 450));
    EXPECT_EQ(observedFrame(Role::incoming, {}), std::nullopt);
}

TEST_F(WorkspaceWindowTransactionTest, WindowsTradePlacesThroughCapturedFrames) {
    // The frames are captured in prepare, before either window moves. Read during application
    // instead, A would go to x 500 first, and B would then take 500 as A's place and stay where it
    // was.
    const auto result = transaction.applyFrames(*transaction.prepare(
        {{Role::incoming, selected("A"), Destination::capturedFrame(selected("B").window.id), false, std::nullopt},
         {Role::displaced, selected("B"), Destination::capturedFrame(selected("A").window.id), false, std::nullopt}}));
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(frame("A"), Rect(500, 0, 400, 300));
    EXPECT_EQ(frame("B"), Rect(0, 0, 400, 300));
}

TEST_F(WorkspaceWindowTransactionTest, PreparationFailsBeforeAnythingMoves) {
    // The position alone fails, and that is enough to leave C without an original frame.
    desktop.accessibility().failAttributeRead(element("C"), os::AXAttribute::position, os::AXError::cannotComplete);
    struct Case {
        const char* name;
        std::vector<WorkspaceWindowTransactionRequest> requests;
        const char* reason;
    };
    // The reason names the role of the request that cannot be prepared: the second use of A is
    // displaced, and so is B, whose captured frame would have to come from D, which has no
    // request.
    const Case cases[] = {
        {"the same window twice",
         {request("A", Rect(0, 450, 720, 450), Role::incoming), request("A", Rect(0, 0, 720, 450), Role::displaced)},
         "duplicate-displaced-window"},
        {"a window that cannot be read",
         {request("A", Rect(0, 450, 720, 450), Role::incoming), request("C", Rect(0, 0, 720, 450), Role::incoming)},
         "incoming-original-frame-unavailable"},
        {"a captured frame of a window not taking part",
         {request("A", Rect(0, 450, 720, 450), Role::incoming),
          {Role::displaced, selected("B"), Destination::capturedFrame(selected("D").window.id), false, std::nullopt}},
         "displaced-destination-frame-unavailable"},
    };
    for (const auto& c : cases) {
        // A duration is given, yet the result is there without advancing the clock: preparation
        // fails ahead of the animation.
        const auto handle = run(c.requests, 0.25);
        ASSERT_TRUE(handle.result().failure) << c.name;
        EXPECT_EQ(workspaceTransactionFailureReason(*handle.result().failure), c.reason) << c.name;
        EXPECT_TRUE(handle.result().steps.empty());
        EXPECT_TRUE(handle.result().rollbackSteps.empty());
    }
    // Covers all three cases, each of which starts with a request for A that is fine by itself:
    // one bad request keeps the others from being written.
    EXPECT_TRUE(desktop.journal(os::DesktopEventKind::frameWritten).empty());
}

TEST_F(WorkspaceWindowTransactionTest, ARefusingWindowSendsTheOthersBackLastMovedFirst) {
    // B gets two attempts, as this transaction is built without a limit of its own, and then fails
    // the run. C comes after it and is not reached, so it has neither a step nor a rollback step.
    desktop.windowFrames().setWindowRefusesFrameWrites(window("B"), true);
    const auto handle = run({request("A", Rect(0, 450, 720, 450), Role::incoming),
                             request("B", Rect(720, 450, 720, 450), Role::displaced),
                             request("C", Rect(720, 0, 720, 450))},
                            0);
    const auto& result = handle.result();
    EXPECT_EQ(result.steps,
              (std::vector{step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(0, 450, 720, 450), Rect(0, 450, 720, 450),
                                1, true),
                           step("B", Role::displaced, Rect(500, 0, 400, 300), Rect(720, 450, 720, 450),
                                Rect(500, 0, 400, 300), 2, false)}));
    // B never moved, so it only needs reading; A is written back.
    EXPECT_EQ(result.rollbackSteps,
              (std::vector{step("B", Role::displaced, Rect(500, 0, 400, 300), Rect(500, 0, 400, 300),
                                Rect(500, 0, 400, 300), 0, true),
                           step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(0, 0, 400, 300), Rect(0, 0, 400, 300), 1,
                                true)}));
    EXPECT_EQ(result.failure, Failure::requestedFrameRejected(Role::displaced));
    EXPECT_EQ(workspaceTransactionFailureReason(*result.failure), "displaced-requested-frame-rejected");
    EXPECT_EQ(frameWrites("C"), 0);
    EXPECT_EQ(frame("A"), Rect(0, 0, 400, 300));
}

TEST_F(WorkspaceWindowTransactionTest, RetriesAndTheAlignedFallback) {
    const Rect screen(0, 0, 1440, 900);
    struct Case {
        const char* name;
        // Counts ordinary attempts; the aligned fallback comes on top, which is how a limit of 2
        // can report 3.
        int maximumAttemptCount;
        std::int64_t movesBack;
        // The 2000 in the cases is above the 900 asked for, so the width alone is limited.
        std::optional<Size> maximumSize;
        std::optional<Rect> alignmentBounds;
        WorkspaceWindowTransactionStep expected;
    };
    // In the third case A is asked to be 720 wide at x 720 but stops at 600. After two attempts it
    // is moved against the right edge, to 1440 - 600 = 840, as a third attempt, and that counts as
    // success. Without bounds it stays at 720 and is rejected, and with a limit of one attempt
    // there is no fallback even though bounds are given.
    const Case cases[] = {
        {"moved back once, taken the second time", 2, 1, std::nullopt, std::nullopt,
         step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), Rect(720, 0, 720, 900), 2, true)},
        {"moved back with a single attempt", 1, 1, std::nullopt, screen,
         step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), Rect(0, 0, 400, 300), 1, false)},
        {"narrower than asked, against the screen's edge", 2, 0, Size{600, 2000}, screen,
         step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), Rect(840, 0, 600, 900), 3, true)},
        {"narrower than asked, without bounds", 2, 0, Size{600, 2000}, std::nullopt,
         step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), Rect(720, 0, 600, 900), 2, false)},
        {"narrower than asked, with a single attempt", 1, 0, Size{600, 2000}, screen,
         step("A", Role::incoming, Rect(0, 0, 400, 300), Rect(720, 0, 720, 900), Rect(720, 0, 600, 900), 1, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share window A, so its frame, its moving back and its size limit are set anew
        // each time; the expected steps all start from the frame written here.
        desktop.windowFrames().setWindowFrame(window("A"), flipped(Rect(0, 0, 400, 300)));
        desktop.windowFrames().setWindowMovesBack(window("A"), c.movesBack);
        desktop.windowFrames().setWindowSizeLimits(window("A"), std::nullopt, c.maximumSize);
        // The attempt limit is fixed at construction, so a transaction is built per case.
        WorkspaceWindowTransaction attempts(*provider, provider.get(), transactionAnimator, settler, c.maximumAttemptCount);
        auto incoming = request("A", Rect(720, 0, 720, 900), Role::incoming);
        incoming.alignmentBounds = c.alignmentBounds;
        const auto result = attempts.applyFrames(*attempts.prepare({incoming}));
        ASSERT_EQ(result.steps.size(), 1u);
        EXPECT_EQ(result.steps[0], c.expected);
    }
    // A limit of 0 would allow no attempt at all and is refused on construction.
    EXPECT_THROW(WorkspaceWindowTransaction(*provider, provider.get(), transactionAnimator, settler, 0),
                 std::invalid_argument);
}

TEST_F(WorkspaceWindowTransactionTest, MinimizedWindowsArePlacedWithoutAnimationAndMinimizedAgain) {
    // Takes the transaction as a parameter so that the same two requests run with and without a
    // way to minimize. One second is well past the 0.25 of the animation, so the handle is done
    // when its result is read.
    const auto place = [this](WorkspaceWindowTransaction& with) {
        auto docked = request("Docked", Rect(720, 450, 720, 450));
        docked.preservesMinimizedState = true;
        const auto handle = spawn(context, with.run({request("A", Rect(0, 450, 720, 450)), docked}, 0.25));
        world.advance(1s);
        return handle.result();
    };
    const auto placed = place(transaction);
    EXPECT_FALSE(placed.failure);
    // Only A was animated (15 steps and its check); Docked was written once and minimized again.
    EXPECT_EQ(frameWrites("A"), 45);
    EXPECT_EQ(frameWrites("Docked"), 3);
    EXPECT_EQ(placed.steps[1].attemptCount, 1);
    EXPECT_TRUE(desktop.window(window("Docked")).state.minimized);
    EXPECT_EQ(frame("Docked"), Rect(720, 450, 720, 450));

    // Without a way to minimize, or when the window refuses, it cannot be placed as asked.
    desktop.setWindowMinimized(window("Docked"), true);
    WorkspaceWindowTransaction withoutMinimizing(*provider, nullptr, transactionAnimator, settler);
    // Docked was left at the requested frame by the first run; putting it back gives this run a
    // move to make.
    desktop.windowFrames().setWindowFrame(window("Docked"), flipped(Rect(0, 400, 400, 300)));
    EXPECT_EQ(place(withoutMinimizing).failure, Failure::requestedFrameRejected(Role::workspaceMember));
    desktop.setWindowMinimized(window("Docked"), true);
    // Here the means to minimize is present but the window refuses. The outcome is the same,
    // because ending up minimized is part of the request.
    desktop.windowFrames().setWindowRefusesMinimizing(window("Docked"), true);
    EXPECT_EQ(place(transaction).failure, Failure::requestedFrameRejected(Role::workspaceMember));
}

TEST_F(WorkspaceWindowTransactionTest, AnimatedWindowsShrinkFirstAndSettleBeforeTheCheck) {
    // C settles one interval late: the read after the settle wait finds it where it was sent.
    desktop.windowFrames().setWindowSettleDelay(window("C"), 17ms);
    // A is requested first, yet C is written first, as the order during the animation goes by
    // size: C shrinks from 400 x 300 to 300 x 200 while A grows to 720 x 900.
    const auto handle = run({request("A", Rect(0, 0, 720, 900)), request("C", Rect(1100, 0, 300, 200))}, 0.25);
    world.advance(250ms);
    // The animation's 250 ms are over, but the settle wait is not; the next 17 ms finish it.
    EXPECT_FALSE(handle.isDone());
    world.advance(17ms);
    ASSERT_TRUE(handle.isDone());
    const auto& result = handle.result();
    EXPECT_FALSE(result.failure);
    // Both were animated and already in place at the check: one attempt each, nothing written after.
    EXPECT_EQ(result.steps[0].attemptCount, 1);
    EXPECT_EQ(result.steps[1].attemptCount, 1);
    EXPECT_EQ(frameWrites("C"), 45);
    EXPECT_EQ(frame("C"), Rect(1100, 0, 300, 200));
    // The shrinking window C is written before the growing window A at every step.
    const auto writes = desktop.journal(os::DesktopEventKind::frameWritten);
    ASSERT_GE(writes.size(), 6u);
    EXPECT_EQ(writes[0].window, window("C"));
    // Index 3 because one frame takes three writes: 0 to 2 belong to C, and A's begin here.
    EXPECT_EQ(writes[3].window, window("A"));

    // Without the settle wait (no duration) the late window is never seen in place.
    desktop.windowFrames().setWindowFrame(window("C"), flipped(Rect(1000, 0, 400, 300)));
    desktop.windowFrames().setWindowSettleDelay(window("C"), 17ms);
    // Duration 0 skips the settle wait, so the attempts are checked while C has yet to arrive, and
    // the frame counts as rejected.
    const auto unanimated = run({request("C", Rect(1100, 0, 300, 200))}, 0);
    EXPECT_EQ(unanimated.result().failure, Failure::requestedFrameRejected(Role::workspaceMember));
}

TEST_F(WorkspaceWindowTransactionTest, AWindowThatQuitsMidwayFailsTheAnimationAndTheOthersGoBack) {
    const auto handle = run({request("A", Rect(0, 450, 720, 450)), request("D", Rect(720, 450, 720, 450))}, 0.25);
    world.advance(100ms);
    // 502 is Viewer, which owns D; A belongs to Editor and is still there to be moved back.
    desktop.terminateApp(502);
    world.advance(1s);
    const auto& result = handle.result();
    EXPECT_EQ(result.failure, Failure::animationFailed());
    // Steps are recorded when frames are applied and checked, and the run failed before that.
    EXPECT_TRUE(result.steps.empty());
    ASSERT_EQ(result.rollbackSteps.size(), 2u);
    EXPECT_EQ(result.rollbackSteps[0].windowID, selected("D").window.id);
    // D's rollback fails because its app is gone, but the rollback goes on to A instead of
    // stopping there.
    EXPECT_FALSE(result.rollbackSteps[0].succeeded);
    EXPECT_EQ(result.rollbackSteps[1], step("A", Role::workspaceMember, Rect(0, 0, 400, 300), Rect(0, 0, 400, 300),
                                            Rect(0, 0, 400, 300), 1, true));
    EXPECT_EQ(frame("A"), Rect(0, 0, 400, 300));
}

TEST_F(WorkspaceWindowTransactionTest, CancellingMidwayPutsEveryAnimatedWindowBack) {
    struct Case {
        const char* name;
        Duration cancelAfter;
    };
    // The animation takes 250 ms and the settle wait another 17, so 100 falls inside the first and
    // 260 inside the second, before the run would end at 267.
    for (const auto& c : {Case{"during the animation", 100ms}, Case{"during the settle wait", 260ms}}) {
        SCOPED_TRACE(c.name);
        const auto handle = run({request("A", Rect(0, 450, 720, 450)), request("B", Rect(720, 450, 720, 450)),
                                 request("C", Rect(1000, 0, 400, 300))},
                                0.25);
        world.advance(c.cancelAfter);
        // Makes sure A has left its place, so that finding it back there at the end proves the
        // rollback.
        EXPECT_NE(frame("A"), Rect(0, 0, 400, 300));
        handle.cancel();
        // The cancelled run still has its rollback to carry out, so the world moves on before the
        // result is read.
        world.advance(1s);
        const auto& result = handle.result();
        EXPECT_EQ(result.failure, Failure::animationCancelled());
        EXPECT_EQ(workspaceTransactionFailureReason(*result.failure), "animation-cancelled");
        EXPECT_TRUE(result.steps.empty());
        // C never moved and is not touched; B then A go back.
        EXPECT_EQ(result.rollbackSteps,
                  (std::vector{step("B", Role::workspaceMember, Rect(500, 0, 400, 300), Rect(500, 0, 400, 300),
                                    Rect(500, 0, 400, 300), 1, true),
                               step("A", Role::workspaceMember, Rect(0, 0, 400, 300), Rect(0, 0, 400, 300),
                                    Rect(0, 0, 400, 300), 1, true)}));
        EXPECT_EQ(frame("A"), Rect(0, 0, 400, 300));
        EXPECT_EQ(frameWrites("C"), 0);
        // The second round starts with an empty journal; the windows are already back where they
        // began, through the rollback just checked.
        desktop.clearJournal();
    }
}

TEST_F(WorkspaceWindowTransactionTest, NoDurationIsPreparationAndFrameApplication) {
    // Both ways of running get these same requests, which stay intact because run is handed a
    // copy.
    const std::vector requests{request("A", Rect(0, 450, 720, 450)), request("B", Rect(720, 450, 720, 450))};
    const auto handle = run(requests, 0);
    ASSERT_TRUE(handle.isDone());
    const auto ran = handle.result();
    // Both windows go back to their starting frames first. Otherwise the second pass would find
    // them in place and report other original frames and 0 attempts.
    desktop.windowFrames().setWindowFrame(window("A"), flipped(Rect(0, 0, 400, 300)));
    desktop.windowFrames().setWindowFrame(window("B"), flipped(Rect(500, 0, 400, 300)));
    EXPECT_EQ(transaction.applyFrames(*transaction.prepare(requests)), ran);
}

}  // namespace
}  // namespace torvane::workspace_window_transaction_tests
