#include <algorithm>

#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::app_switch_coordinator_deferred_quick_layout_tests {
namespace {

using testing::SwitchingTest;
using Control = QuickLayoutControl;
using Direction = LayoutPlacementDirection;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// The coordinator's deferred opening over a stand-in Quick Layout that runs its placement tasks
// as Quick Layout does: a scheduled task waits for the one it replaced.
class DeferredQuickLayoutTest : public SwitchingTest {
protected:
    DeferredQuickLayoutTest() : SwitchingTest(testing::twoDisplayDesktop()) {
        quickLayout.useTaskContext(context);
        // A placement still moving a window.
        quickLayout.holdPlacementTask(spawn(context, []() -> Task<void> { co_await sleepFor(10s); }));
        // Lets the placement reach its sleep, so each test starts with a task that is really in
        // flight.
        settle();
    }

    // Quick Layout asked to open, as its own opening request does it.
    void requestOpening(std::optional<SelectedWindow> target, bool reveal) {
        // The order matters. A waiting opening takes the request over and answers true; only when
        // there is none is the placement cancelled and its handle passed on as the task to wait
        // for.
        if (coordinator->collaborators().deferredOpening.requestDeferredQuickLayoutOpening(target, reveal)) return;
        const TaskHandle<void> cancelled = coordinator->collaborators().deferredOpening.cancelQuickLayoutWindowPlacement();
        // A valid handle means there was a placement task to wait for, even one that has already
        // finished. Without one the opening goes straight through.
        if (cancelled.isValid()) {
            coordinator->collaborators().deferredOpening.beginDeferredQuickLayoutOpening(std::move(target), reveal, cancelled);
        } else {
            quickLayout.openQuickLayout(std::move(target), reveal);
        }
    }
    SelectedWindow inbox() { return SelectedWindow{windowSnapshot("Mail", "Inbox"), runningApp("Mail")}; }
    // Gives the log from the first call with this prefix to the end. When no call matches, find_if
    // returns end() and the result is empty, which is how the tests show that nothing opened. A
    // prefix is compared because logged calls carry their arguments.
    Strings callsFrom(std::string_view first) const {
        const auto& calls = quickLayout.calls();
        const auto found = std::ranges::find_if(calls, [&](const std::string& call) { return call.starts_with(first); });
        return Strings(found, calls.end());
    }
};

TEST_F(DeferredQuickLayoutTest, OpensOnlyAfterTheRunningPlacementHasEndedRevealedWhenTheHoldWasConfirmed) {
    requestOpening(std::nullopt, false);
    // previous=true shows that the opening's task was given the cancelled placement to wait for;
    // openQuickLayout is not in the log yet.
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "scheduleQuickLayoutWindowPlacement(previous=true)"}));
    ASSERT_TRUE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening()->revealsImmediately);
    // The request came with reveal=false. Confirming the hold changes the waiting opening, so the
    // log below ends with reveal=true.
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.revealDeferredQuickLayoutOpeningImmediately());

    settle();
    // The opening clears its own task record before it opens Quick Layout, which is why no
    // placement ID is left afterwards.
    EXPECT_EQ(callsFrom("clearQuickLayoutWindowPlacementTask"),
              (Strings{"clearQuickLayoutWindowPlacementTask", "openQuickLayout(<focused>, reveal=true)"}));
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    EXPECT_FALSE(quickLayout.quickLayoutWindowPlacementID());
    // Nothing is pending any more: the hold's next events go to Quick Layout itself.
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.releaseDeferredQuickLayoutOpening());
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.queueDeferredQuickLayoutControl(Control::centerWindow()));
}

TEST_F(DeferredQuickLayoutTest, APlacementThatEndedLongAgoStillDefersToTheNextTurn) {
    // Replaces the ten-second placement of the constructor with one that ends by itself at once.
    quickLayout.holdPlacementTask(spawn(context, []() -> Task<void> { co_return; }));
    settle();
    ASSERT_TRUE(quickLayout.quickLayoutWindowPlacementTask().isDone());
    requestOpening(std::nullopt, false);
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    // A finished predecessor does not make the opening synchronous: it is still pending here and
    // runs only within settle().
    EXPECT_TRUE(callsFrom("openQuickLayout").empty());
    settle();
    EXPECT_EQ(quickLayout.calls().back(), "openQuickLayout(<focused>, reveal=false)");
}

// What arrived while the opening waited is replayed in order once Quick Layout is open: a first
// control that opens a closed Quick Layout goes straight to it, every other through the control
// handler, and a release after them.
TEST_F(DeferredQuickLayoutTest, ControlsAndTheReleaseAreReplayedInOrderOnAHiddenQuickLayout) {
    // Pairs the controls queued during the wait with the calls expected between the opening and
    // the release.
    struct Case {
        std::vector<Control> controls;
        Strings replayed;
    };
    // Only the first control can be dispatched directly. In the last case actionModifierEnded
    // comes first and does not open Quick Layout, so the move after it goes through the handler,
    // although a move in first place, as in the first case, is dispatched.
    const std::vector<Case> cases{
        {{Control::move(Direction::left, LayoutPlacementMoveMode::moving)},
         {"dispatchQuickLayoutControl(move(left, moving))"}},
        {{Control::centerWindow(), Control::adjustSize(QuickLayoutSizeAdjustment::larger)},
         {"dispatchQuickLayoutControl(centerWindow)", "handleQuickLayoutControl(adjustSize(larger))"}},
        {{Control::actionModifierEnded(), Control::move(Direction::up, LayoutPlacementMoveMode::combining)},
         {"handleQuickLayoutControl(actionModifierEnded)", "handleQuickLayoutControl(move(up, combining))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replayed.front());
        // Each round needs a running placement and a hidden Quick Layout again, since the round
        // before opened it. The log is cleared last, so that only the calls of this round are
        // compared.
        quickLayout.holdPlacementTask(spawn(context, []() -> Task<void> { co_await sleepFor(10s); }));
        quickLayout.clearVisibleLayoutPlacement();
        settle();
        quickLayout.clearCalls();

        requestOpening(inbox(), false);
        EXPECT_TRUE(coordinator->collaborators().deferredOpening.revealDeferredQuickLayoutOpeningImmediately());
        for (const auto& control : c.controls) EXPECT_TRUE(coordinator->collaborators().deferredOpening.queueDeferredQuickLayoutControl(control));
        EXPECT_TRUE(coordinator->collaborators().deferredOpening.releaseDeferredQuickLayoutOpening());
        // A confirmation after the release keeps the overlay hidden.
        EXPECT_TRUE(coordinator->collaborators().deferredOpening.revealDeferredQuickLayoutOpeningImmediately());
        settle();

        // For the second case this gives the opening, dispatch of centerWindow, handling of
        // adjustSize(larger), then the release. The reveal stays false although the hold was
        // confirmed, because the release came too.
        Strings expected{"openQuickLayout(Inbox, reveal=false)"};
        expected.insert(expected.end(), c.replayed.begin(), c.replayed.end());
        expected.push_back("handleQuickLayoutHoldRelease(quickLayoutHold)");
        EXPECT_EQ(callsFrom("openQuickLayout"), expected);
    }
}

// With no control queued a release leaves nothing to apply, so the opening is dropped even though
// it was to be revealed at once.
TEST_F(DeferredQuickLayoutTest, AReleaseWithoutKeysOpensNothing) {
    requestOpening(std::nullopt, true);
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.releaseDeferredQuickLayoutOpening());
    // The log now reads cancel, schedule, cancel: the release called off the opening's own task,
    // so settle() has nothing left to open.
    EXPECT_EQ(quickLayout.calls().back(), "cancelQuickLayoutWindowPlacement");
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    settle();
    EXPECT_TRUE(callsFrom("openQuickLayout").empty());
}

// Unlike other controls, cancel is not kept for replay. It ends the opening on the spot, before
// settle(), and still answers true because the key was taken.
TEST_F(DeferredQuickLayoutTest, ACancelKeyEndsTheOpeningAsACancelledQuickLayout) {
    requestOpening(std::nullopt, true);
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.queueDeferredQuickLayoutControl(Control::cancel()));
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    EXPECT_EQ(coordinator->lastActionSummary(), "Quick Layout cancelled");
    const auto cancelled = signals.named("layout.quick.cancelled");
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0], (TelemetrySignal{"layout.quick.cancelled", {{"clearedLayoutCreator", false}}}));
    settle();
    EXPECT_TRUE(callsFrom("openQuickLayout").empty());
}

// The three requests merge into one opening. The third names no window, so Inbox from the second
// stays, and its reveal=false does not take back the earlier true.
TEST_F(DeferredQuickLayoutTest, ALaterRequestNamingAWindowReplacesTheTarget) {
    requestOpening(std::nullopt, false);
    requestOpening(inbox(), true);
    requestOpening(std::nullopt, false);
    // Only the first request schedules a task; the later two just update the opening that is
    // already waiting.
    EXPECT_EQ(std::ranges::count(quickLayout.calls(), std::string("scheduleQuickLayoutWindowPlacement(previous=true)")), 1);
    settle();
    EXPECT_EQ(quickLayout.calls().back(), "openQuickLayout(Inbox, reveal=true)");
}

// Both inputs are accepted while the opening waits, since the refusal comes only when it runs. The
// log must then end with the refused call, with neither the control nor the release after it.
TEST_F(DeferredQuickLayoutTest, QueuedInputIsDroppedWhenQuickLayoutRefusesToOpen) {
    quickLayout.refusesOpening = true;
    requestOpening(inbox(), false);
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.queueDeferredQuickLayoutControl(Control::centerWindow()));
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.releaseDeferredQuickLayoutOpening());
    settle();
    EXPECT_EQ(callsFrom("openQuickLayout"), Strings{"openQuickLayout(Inbox, reveal=false)"});
}

// An opening whose task something else cancelled can never run; it must not keep taking the
// hold's keys and release meanwhile.
TEST_F(DeferredQuickLayoutTest, AnOpeningWhoseTaskWasCancelledElsewhereTakesNothingMore) {
    requestOpening(std::nullopt, false);
    (void)quickLayout.cancelQuickLayoutWindowPlacement();
    // The cancellation went to quickLayout directly, past the coordinator. The pending opening is
    // found dead when the next input arrives, and the answer is false, as if none were waiting.
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.queueDeferredQuickLayoutControl(Control::centerWindow()));
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.releaseDeferredQuickLayoutOpening());
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    settle();
    EXPECT_TRUE(callsFrom("openQuickLayout").empty());
}

TEST_F(DeferredQuickLayoutTest, AShortcutPressDropsAWaitingOpening) {
    // The press is handled on the executor's next turn, before the cancelled placement has ended.
    auto press = spawn(context, coordinator->handleHotkeyEvent(ShortcutRegistrationOwner::cycleAppWindows()));
    // Requested after the press was spawned but before it runs, so the press finds the opening
    // waiting.
    requestOpening(std::nullopt, true);
    EXPECT_TRUE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    settle();
    ASSERT_TRUE(press.isDone());
    EXPECT_FALSE(coordinator->collaborators().deferredOpening.deferredQuickLayoutOpening());
    EXPECT_TRUE(callsFrom("openQuickLayout").empty());
    // The press also does its own work and moves from Note A to Note B.
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note B");
}

}  // namespace
}  // namespace torvane::app_switch_coordinator_deferred_quick_layout_tests
