/*
 * Checks the reducer that holds one waiting Quick Layout opening and answers events with plain
 * effects values, so no executor, window or clock is needed. Beginning stores the opening and
 * returns the id its task must later present; requests, controls and the hold's release then
 * change the stored opening or end it. Running with that id and the current placement task turns
 * what was collected into a replay. The tests follow that path from beginning through single
 * events and dropping to the replay.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/DeferredQuickLayoutOpening.hpp"

namespace torvane::deferred_quick_layout_opening_tests {
namespace {

using Effects = DeferredQuickLayoutEffects;
using Reducer = DeferredQuickLayoutOpeningReducer;

// Selections made here differ in their title alone, since the process 501 and the owner stay the
// same, so comparing two openings turns on the title.
SelectedWindow windowTitled(const std::string& title) {
    SelectedWindow selected;
    selected.window.title = title;
    selected.window.ownerPID = 501;
    selected.owner.localizedName = "Editor";
    selected.owner.processIdentifier = 501;
    return selected;
}

// The replay table relies on a difference among these three: a move or a size change at the head
// of the queue is handed over with the opening, while tidying up is not.
const QuickLayoutControl left = QuickLayoutControl::move(LayoutPlacementDirection::left, LayoutPlacementMoveMode::moving);
const QuickLayoutControl larger = QuickLayoutControl::adjustSize(QuickLayoutSizeAdjustment::larger);
const QuickLayoutControl tidyUp = QuickLayoutControl::tidyUp();

enum class Start { none, pending, pendingWithControl, releasePending };

// Reaches a state through the reducer's own events instead of setting fields. The release needs
// the queued control before it: a release with an empty queue ends the opening, and no pending
// state would be left.
Reducer reducerIn(Start start) {
    Reducer reducer;
    if (start == Start::none) return reducer;
    reducer.begin(windowTitled("First"), false);
    if (start != Start::pending) reducer.control(left);
    if (start == Start::releasePending) reducer.holdReleased();
    return reducer;
}

TEST(DeferredQuickLayoutOpeningTest, BeginningStoresANewOpeningAndSchedulesItsTask) {
    Reducer reducer;
    const auto first = reducer.begin(windowTitled("First"), true);
    ASSERT_TRUE(reducer.opening());
    EXPECT_EQ(first, Effects{.scheduledOpeningID = reducer.opening()->id});
    EXPECT_EQ(*reducer.opening(), (DeferredQuickLayoutOpening{reducer.opening()->id, windowTitled("First"), true, {}, false}));

    // The queued control is there to be lost: the second beginning must start with an empty queue
    // and must not inherit the first one's target or reveal.
    reducer.control(left);
    const auto second = reducer.begin(std::nullopt, false);
    EXPECT_NE(second.scheduledOpeningID, first.scheduledOpeningID) << "each deferral has its own id";
    EXPECT_EQ(*reducer.opening(), (DeferredQuickLayoutOpening{*second.scheduledOpeningID, std::nullopt, false, {}, false}));
}

// Each row: a start state, one event, the effects and the opening afterwards (as a change of the
// start's opening).
TEST(DeferredQuickLayoutOpeningTest, StateTable) {
    using Change = std::function<void(DeferredQuickLayoutOpening&)>;
    // The change in after is applied to a copy of the start's opening, so a row names just the
    // fields that differ and the comparison still covers the rest, the id included.
    struct Case {
        const char* name;
        Start start;
        std::function<Effects(Reducer&)> event;
        Effects effects;
        // None: no opening afterwards.
        std::optional<Change> after;
    };
    const Effects handled{.handled = true};
    // Cancelling also reports a summary and telemetry, whereas a release with nothing queued stops
    // the placement task silently.
    const Effects cancelled{.handled = true,
                            .cancelsPlacementTask = true,
                            .summary = "Quick Layout cancelled",
                            .telemetry = TelemetrySignal{"layout.quick.cancelled", {{"clearedLayoutCreator", false}}}};
    const auto unchanged = [](DeferredQuickLayoutOpening&) {};
    const std::vector<Case> cases{
        {"nothing pending: open request", Start::none, [](Reducer& r) { return r.requestOpening(windowTitled("B"), true); },
         Effects{}, std::nullopt},
        {"nothing pending: hold confirmed", Start::none, [](Reducer& r) { return r.holdConfirmed(); }, Effects{},
         std::nullopt},
        {"nothing pending: control", Start::none, [](Reducer& r) { return r.control(left); }, Effects{}, std::nullopt},
        {"nothing pending: cancel", Start::none, [](Reducer& r) { return r.control(QuickLayoutControl::cancel()); },
         Effects{}, std::nullopt},
        {"nothing pending: release", Start::none, [](Reducer& r) { return r.holdReleased(); }, Effects{},
         std::nullopt},

        {"open request with a target that reveals", Start::pending,
         [](Reducer& r) { return r.requestOpening(windowTitled("Second"), true); }, handled,
         Change{[](DeferredQuickLayoutOpening& o) {
             o.target = windowTitled("Second");
             o.revealsImmediately = true;
         }}},
        {"open request without a target, hidden", Start::pending,
         [](Reducer& r) { return r.requestOpening(std::nullopt, false); }, handled, Change{unchanged}},
        {"revealing open request after the release", Start::releasePending,
         [](Reducer& r) { return r.requestOpening(std::nullopt, true); }, handled, Change{unchanged}},
        {"hold confirmed", Start::pending, [](Reducer& r) { return r.holdConfirmed(); }, handled,
         Change{[](DeferredQuickLayoutOpening& o) { o.revealsImmediately = true; }}},
        {"hold confirmed after the release", Start::releasePending, [](Reducer& r) { return r.holdConfirmed(); },
         handled, Change{unchanged}},
        {"a control is queued", Start::pendingWithControl, [](Reducer& r) { return r.control(tidyUp); }, handled,
         Change{[](DeferredQuickLayoutOpening& o) { o.controls.push_back(tidyUp); }}},
        {"a control after the release is queued too", Start::releasePending,
         [](Reducer& r) { return r.control(larger); }, handled,
         Change{[](DeferredQuickLayoutOpening& o) { o.controls.push_back(larger); }}},
        {"cancel", Start::pendingWithControl, [](Reducer& r) { return r.control(QuickLayoutControl::cancel()); },
         cancelled, std::nullopt},
        {"release with nothing queued", Start::pending, [](Reducer& r) { return r.holdReleased(); },
         Effects{.handled = true, .cancelsPlacementTask = true}, std::nullopt},
        {"release with controls queued", Start::pendingWithControl, [](Reducer& r) { return r.holdReleased(); },
         handled, Change{[](DeferredQuickLayoutOpening& o) {
             // The release keeps the opening because the queued control still has to be delivered.
             // The reveal flag is already false in this start state; the replay table covers a
             // confirmed hold that its release hides again.
             o.releasePending = true;
             o.revealsImmediately = false;
         }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reducer = reducerIn(c.start);
        // Copied before the event runs, so that it can serve as the baseline for the row's change.
        auto expected = reducer.opening();
        EXPECT_EQ(c.event(reducer), c.effects);
        if (c.after) {
            ASSERT_TRUE(expected);
            (*c.after)(*expected);
            EXPECT_EQ(reducer.opening(), expected);
        } else {
            EXPECT_EQ(reducer.opening(), std::nullopt);
        }
    }
}

// Dropping reports whether there was anything to drop, so a second call returns false.
TEST(DeferredQuickLayoutOpeningTest, CancellingThePlacementTaskElsewhereDropsTheOpening) {
    auto reducer = reducerIn(Start::pendingWithControl);
    EXPECT_TRUE(reducer.drop());
    EXPECT_FALSE(reducer.isPending());
    EXPECT_FALSE(reducer.drop());
}

// An opening runs when two identities match: the id returned by beginning, and the placement task
// that ran against the one now current. A stale task that fails either check must leave the
// waiting opening in place.
TEST(DeferredQuickLayoutOpeningTest, RunningOpensOnlyForTheCurrentOpeningAndTask) {
    const Uuid placement = Uuid::random();
    struct Case {
        const char* name;
        bool sameOpening;
        std::optional<Uuid> currentPlacement;
        bool opens;
    };
    const std::vector<Case> cases{
        {"current", true, placement, true},
        {"the opening was replaced", false, placement, false},
        {"another task is current", true, Uuid::random(), false},
        {"no task is current", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reducer reducer;
        const Uuid id = *reducer.begin(std::nullopt, true).scheduledOpeningID;
        const auto effects = reducer.run(c.sameOpening ? id : Uuid::random(), placement, c.currentPlacement);
        EXPECT_EQ(effects.opening.has_value(), c.opens);
        EXPECT_EQ(effects.clearsPlacementTask, c.opens);
        EXPECT_EQ(reducer.isPending(), !c.opens);
    }

    // With the opening dropped, matching placement ids are not enough: running yields empty
    // effects, without even handled or the clearing of the task.
    Reducer dropped;
    const Uuid id = *dropped.begin(std::nullopt, true).scheduledOpeningID;
    dropped.drop();
    EXPECT_EQ(dropped.run(id, placement, placement), Effects{});
}

// What arrived while the opening waited, and how it is replayed.
TEST(DeferredQuickLayoutOpeningTest, ReplayOfWhatArrivedWhileWaiting) {
    // The replay's values are, in order, the target, whether to reveal, the control passed along
    // with the opening, the controls left to handle afterwards, and whether the release follows.
    struct Case {
        const char* name;
        std::function<void(Reducer&)> meanwhile;
        DeferredQuickLayoutReplay replay;
    };
    const std::vector<Case> cases{
        {"confirmed meanwhile: opens revealed", [](Reducer& r) { r.holdConfirmed(); },
         {std::nullopt, true, std::nullopt, {}, false}},
        {"hold, arrow, release: opens hidden, the arrow goes straight to it, then the release",
         [](Reducer& r) {
             // Confirming sets the reveal and the release takes it away again, so the three events
             // end as hidden, with left passed along and no controls left over.
             r.holdConfirmed();
             r.control(left);
             r.holdReleased();
         },
         {std::nullopt, false, left, {}, true}},
        {"confirmation after the release stays hidden",
         [](Reducer& r) {
             r.control(left);
             r.holdReleased();
             r.holdConfirmed();
         },
         {std::nullopt, false, left, {}, true}},
        {"only the first control goes straight", [](Reducer& r) {
             // larger comes first and takes the direct place; left could take it too but waits
             // behind, so the order larger, left, tidyUp is kept.
             r.control(larger);
             r.control(left);
             r.control(tidyUp);
         },
         {std::nullopt, false, larger, {left, tidyUp}, false}},
        {"a first control that does not open Quick Layout is handled like the rest", [](Reducer& r) {
             // left would qualify but comes second. Passing it along directly would let it
             // overtake tidyUp, so the direct place stays empty.
             r.control(tidyUp);
             r.control(left);
         },
         {std::nullopt, false, std::nullopt, {tidyUp, left}, false}},
        {"the action key going up is not a direct control", [](Reducer& r) {
             r.control(QuickLayoutControl::actionModifierChanged(false));
         },
         {std::nullopt, false, std::nullopt, {QuickLayoutControl::actionModifierChanged(false)}, false}},
        {"two open requests: the second's target wins", [](Reducer& r) {
             // The later request has no target, and that does not erase the one given before it.
             r.requestOpening(windowTitled("Second"), false);
             r.requestOpening(std::nullopt, false);
         },
         {windowTitled("Second"), false, std::nullopt, {}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reducer reducer;
        const Uuid id = *reducer.begin(std::nullopt, false).scheduledOpeningID;
        c.meanwhile(reducer);
        const Uuid placement = Uuid::random();
        const auto effects = reducer.run(id, placement, placement);
        EXPECT_EQ(effects, (Effects{.handled = true, .clearsPlacementTask = true, .opening = c.replay}));
        EXPECT_FALSE(reducer.isPending());
    }
}

}  // namespace
}  // namespace torvane::deferred_quick_layout_opening_tests
