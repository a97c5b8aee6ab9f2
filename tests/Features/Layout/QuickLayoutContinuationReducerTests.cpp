/*
 * Drives the reducer that carries a quick-layout hold across a window switch, with strings in
 * place of windows. A session starts under a fresh id; the switch's target and a control or the
 * reveal deadline may then arrive in either order, and once both sides are there an effect comes
 * out and the session ends. A table pairs five starting states with five events, and checks both
 * the outcome and whether a session is left. The other tests cover results with a foreign id,
 * which controls are taken, the replacing of a control or a session, and comparison of effects.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/QuickLayoutContinuationReducer.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"

namespace torvane::quick_layout_continuation_reducer_tests {
namespace {

using Reducer = QuickLayoutContinuationReducer<std::string>;
using Effect = Reducer::Effect;

// The two controls differ in direction and in mode, so an expected effect shows which of them the
// reducer kept.
const QuickLayoutControl left = QuickLayoutControl::move(LayoutPlacementDirection::left, LayoutPlacementMoveMode::moving);
const QuickLayoutControl up = QuickLayoutControl::move(LayoutPlacementDirection::up, LayoutPlacementMoveMode::combining);

// The trace messages print these as numbers, counted from 0: a failure in "state 2" is
// controlQueued.
enum class Start { none, waiting, controlQueued, deadlineReached, targetKnown };

// A reducer in the state `start`, with the session's id in `id`.
Reducer reducerIn(Start start, Uuid& id) {
    Reducer reducer;
    // Without a session `id` keeps the caller's value, so the "same id" events run here with an id
    // that no session was given.
    if (start == Start::none) return reducer;
    id = reducer.beginSession();
    std::optional<Effect> effect;
    if (start == Start::controlQueued) effect = reducer.receive(up);
    if (start == Start::deadlineReached) effect = reducer.revealDeadlineReached();
    if (start == Start::targetKnown) effect = reducer.resolveTarget("old", id);
    // One step on its own must not produce an effect yet. An effect here would mean that the
    // session has already ended and the state is not the one asked for.
    EXPECT_FALSE(effect);
    return reducer;
}

struct Event {
    const char* name;
    std::function<Reducer::SwitchOutcome(Reducer&, Uuid)> apply;
};

// Each event as a switch outcome, so that one table covers them all.
const Event controlTaken{"control taken", [](Reducer& r, Uuid) { return Reducer::SwitchOutcome{r.receive(left)}; }};
// The call returns just an effect. The outcome's second member keeps its default, so an empty
// effect compares equal to `nothing`.
const Event holdReached{"hold reached", [](Reducer& r, Uuid) { return Reducer::SwitchOutcome{r.revealDeadlineReached()}; }};
const Event focusedSameID{"focused, same id", [](Reducer& r, Uuid id) { return r.continueAfterSwitch("new", id); }};
// An empty target stands for a switch that focused no window. It ends the session, whatever was
// queued before it.
const Event otherResultSameID{"other result, same id",
                              [](Reducer& r, Uuid id) { return r.continueAfterSwitch(std::nullopt, id); }};
// A fresh random id cannot match the session's own, which makes this the result of some other
// switch.
const Event focusedOtherID{"focused, other id",
                           [](Reducer& r, Uuid) { return r.continueAfterSwitch("new", Uuid::random()); }};
const Event otherResultOtherID{"other result, other id",
                               [](Reducer& r, Uuid) { return r.continueAfterSwitch(std::nullopt, Uuid::random()); }};
// Cancelling without an id ends whichever session is running. The returned flag tells whether
// there was one, and becomes the outcome's second member.
const Event cancelWithoutID{"cancel without id", [](Reducer& r, Uuid) {
                                return Reducer::SwitchOutcome{std::nullopt, r.cancelSession()};
                            }};
const Event controlNotTaken{"release of the action key",
                            [](Reducer& r, Uuid) { return Reducer::SwitchOutcome{r.receive(QuickLayoutControl::actionModifierChanged(false))}; }};

TEST(QuickLayoutContinuationReducerTest, Transitions) {
    struct Case {
        Start start;
        const Event& event;
        Reducer::SwitchOutcome outcome;
        bool sessionRemains;
    };
    const Reducer::SwitchOutcome nothing;
    // The flag marks a session that ended without an effect. Where an effect ends the session, the
    // rows below leave the flag at its default.
    const Reducer::SwitchOutcome ended{std::nullopt, true};
    // Read a row as state, event, outcome, session left. With `up` queued, focusing "new" gives
    // handleControl("new", up) and no session remains; with "old" already known, taking `left`
    // acts on "old" at once.
    const std::vector<Case> cases{
        {Start::none, controlTaken, nothing, false},
        {Start::none, holdReached, nothing, false},
        {Start::none, focusedSameID, nothing, false},
        {Start::none, otherResultSameID, nothing, false},
        {Start::none, cancelWithoutID, nothing, false},

        {Start::waiting, controlTaken, nothing, true},
        {Start::waiting, holdReached, nothing, true},
        {Start::waiting, focusedSameID, nothing, true},
        {Start::waiting, otherResultSameID, ended, false},
        {Start::waiting, cancelWithoutID, ended, false},

        {Start::controlQueued, controlTaken, nothing, true},
        {Start::controlQueued, holdReached, nothing, true},
        {Start::controlQueued, focusedSameID, {Effect::handleControl("new", up)}, false},
        {Start::controlQueued, otherResultSameID, ended, false},
        {Start::controlQueued, cancelWithoutID, ended, false},

        {Start::deadlineReached, controlTaken, nothing, true},
        {Start::deadlineReached, holdReached, nothing, true},
        {Start::deadlineReached, focusedSameID, {Effect::reveal("new")}, false},
        {Start::deadlineReached, otherResultSameID, ended, false},
        {Start::deadlineReached, cancelWithoutID, ended, false},

        {Start::targetKnown, controlTaken, {Effect::handleControl("old", left)}, false},
        {Start::targetKnown, holdReached, {Effect::reveal("old")}, false},
        {Start::targetKnown, focusedSameID, nothing, true},
        {Start::targetKnown, otherResultSameID, ended, false},
        {Start::targetKnown, cancelWithoutID, ended, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(c.start) << ", " << c.event.name);
        Uuid id;
        // Built anew for each row, since the event before may have ended the session.
        auto reducer = reducerIn(c.start, id);
        EXPECT_EQ(c.event.apply(reducer, id), c.outcome);
        // The outcome cannot show this alone: `nothing` is expected both with no session at all
        // and with one that is still waiting.
        EXPECT_EQ(reducer.session().has_value(), c.sessionRemains);
    }
}

TEST(QuickLayoutContinuationReducerTest, ResultsOfOtherSwitchesAndUntakenControlsChangeNothing) {
    for (const auto start : {Start::waiting, Start::controlQueued, Start::deadlineReached, Start::targetKnown}) {
        for (const Event* event : {&focusedOtherID, &otherResultOtherID, &controlNotTaken}) {
            SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(start) << ", " << event->name);
            Uuid id;
            auto reducer = reducerIn(start, id);
            // Copies the whole reducer, so that a change to the queued control, the deadline or
            // the target would show as well, not just the loss of the session.
            const auto before = reducer;
            EXPECT_EQ(event->apply(reducer, id), Reducer::SwitchOutcome{});
            EXPECT_EQ(reducer, before);
        }
    }
}

TEST(QuickLayoutContinuationReducerTest, WhichControlsItTakes) {
    using Direction = LayoutPlacementDirection;
    struct Case {
        QuickLayoutControl control;
        bool taken;
    };
    // Pressing the action key is taken but letting it go is not, so the argument decides as well
    // as the kind of control.
    const std::vector<Case> cases{
        {QuickLayoutControl::move(Direction::right, LayoutPlacementMoveMode::moving), true},
        {QuickLayoutControl::move(Direction::down, LayoutPlacementMoveMode::combining), true},
        {QuickLayoutControl::adjustSize(QuickLayoutSizeAdjustment::larger), true},
        {QuickLayoutControl::actionModifierChanged(true), true},
        {QuickLayoutControl::actionModifierChanged(false), false},
        {QuickLayoutControl::centerWindow(), true},
        {QuickLayoutControl::advanceScreen(), true},
        {QuickLayoutControl::assignTemporaryShortcut(KeyBinding{40, "K"}), false},
        {QuickLayoutControl::actionModifierCancelled(), false},
        {QuickLayoutControl::actionModifierEnded(), false},
        {QuickLayoutControl::promoteToLayoutCreator(), false},
        {QuickLayoutControl::tidyUp(), false},
        {QuickLayoutControl::cancel(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.control));
        // The question is put to the type, not to an instance: the answer depends on the control
        // and not on the state of a session.
        EXPECT_EQ(Reducer::takes(c.control), c.taken);
    }
}

TEST(QuickLayoutContinuationReducerTest, TwoArrowsBeforeTheSwitchEndsLeaveTheSecond) {
    Reducer reducer;
    const Uuid id = reducer.beginSession();
    EXPECT_FALSE(reducer.receive(left));
    EXPECT_FALSE(reducer.receive(up));
    // There is room for one control. `up` overwrites `left`, and the effect for "new" carries
    // `up`.
    EXPECT_EQ(reducer.continueAfterSwitch("new", id).effect, Effect::handleControl("new", up));
}

TEST(QuickLayoutContinuationReducerTest, ANewSessionReplacesTheOldAndItsLateResultIsIgnored) {
    Reducer reducer;
    const Uuid first = reducer.beginSession();
    // Marks the first session, so that a flag carried over into the second would be caught below.
    EXPECT_FALSE(reducer.revealDeadlineReached());
    const Uuid second = reducer.beginSession();
    EXPECT_NE(first, second);
    EXPECT_EQ(reducer.session()->revealDeadlineReached, false);
    // The late result bears the first id. It must neither give an effect nor end the second
    // session, which the last line still finds running.
    EXPECT_EQ(reducer.continueAfterSwitch("late", first), Reducer::SwitchOutcome{});
    EXPECT_FALSE(reducer.cancelSession(first));
    EXPECT_TRUE(reducer.cancelSession(second));
}

TEST(QuickLayoutContinuationReducerTest, EffectsCompareByKindTargetAndControl) {
    EXPECT_EQ(Effect::reveal("a"), Effect::reveal("a"));
    EXPECT_NE(Effect::reveal("a"), Effect::reveal("b"));
    EXPECT_NE(Effect::reveal("a"), Effect::handleControl("a", left));
    EXPECT_NE(Effect::handleControl("a", left), Effect::handleControl("a", up));
    // The coordinator's own reducer, over selected windows, is a plain value too.
    static_assert(std::equality_comparable<QuickLayoutContinuationReducer<SelectedWindow>>);
}

}  // namespace
}  // namespace torvane::quick_layout_continuation_reducer_tests
