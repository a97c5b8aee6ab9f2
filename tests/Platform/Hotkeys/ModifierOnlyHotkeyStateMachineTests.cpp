/*
 * Drives the modifier-only hotkey state machine directly, with no timer, clock or keyboard. The
 * machine takes flag changes, key events and timer reports, and returns a list of effects for its
 * owner to carry out, so the tests compare those lists together with the phase, the candidate and
 * the remembered tap. A table covers the events against the four phases, and the later tests
 * follow whole sequences such as taps, double taps and keys held past the deadline. Time and
 * key-event sequence numbers are passed in as plain values, which makes each limit exactly
 * reproducible.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/Hotkeys/ModifierOnlyHotkeyStateMachine.hpp"

namespace torvane::modifier_only_hotkey_state_machine_tests {
namespace {

using Machine = ModifierOnlyHotkeyStateMachine;
using Phase = Machine::Phase;
using Effect = Machine::Effect;
using Kind = Effect::Kind;
using Policy = ModifierOnlyInterveningKeyPolicy;
using Input = Machine::ModifierFlagsInput;

constexpr std::uint32_t keyK = 40;

// Seconds as the engine makes them from a nanosecond clock.
double at(std::chrono::milliseconds time) { return std::chrono::duration<double>(time).count(); }

// The start sequence is 0, so a later timer report carrying 0 means that no key event came in
// between, while one carrying 1 or 9 means that some did. The modifiers match exactly, and keyDown
// decides whether another key blocks the start.
Input exactHyper(double now, WindowHistoryDirection direction = WindowHistoryDirection::back, bool keyDown = false) {
    return Input{.matchesHyperOnly = true,
                 .containsHyperLayer = true,
                 .startKeyEventSequence = 0,
                 .isAnyNonModifierKeyPressed = [keyDown] { return keyDown; },
                 .source = "CGEvent tap",
                 .now = now,
                 .historyDirection = direction};
}

// The layer is held but the exact combination is not. The flag tells whether the Shift key itself
// caused the change, which a pending hold survives, or another modifier did, which interrupts it.
Input layerWithWrongShift(bool isShiftChange) {
    return Input{.matchesHyperOnly = false, .containsHyperLayer = true, .isShiftModifierChange = isShiftChange, .source = "CGEvent tap"};
}

// Leaves both layer flags at their defaults, which the machine takes as the layer having been let
// go.
Input layerReleased(double now) { return Input{.source = "CGEvent tap", .now = now}; }

// Drops ids and texts, because candidate ids are random; tests that care about them compare whole
// effects instead.
std::vector<Kind> kinds(const Machine::Effects& effects) {
    std::vector<Kind> result;
    for (const auto& effect : effects) result.push_back(effect.kind);
    return result;
}

// Reaches the phase through real events instead of setting it: a press gives pending, then the
// candidate's own timer report gives holding, or a cancel gives interrupted. The check at the end
// keeps a broken setup from passing as a result of the event under test.
Machine inPhase(Phase phase) {
    Machine machine;
    if (phase == Phase::idle) return machine;
    (void)machine.handleModifierFlags(exactHyper(0));
    if (phase == Phase::holding) (void)machine.holdTimerFired(machine.candidate()->id, 0, false);
    if (phase == Phase::interrupted) (void)machine.cancel();
    EXPECT_EQ(machine.phase(), phase);
    return machine;
}

// A pending machine whose one continuing key is down and whose timer has expired.
Machine::Effects reachDeadlineWithContinuingKey(Machine& machine) {
    (void)machine.handleInterveningKeyDown(keyK, Policy::continueQuickLayoutAfterFocus, true, 0);
    // The id is read after the key down, because that event replaced the candidate and a report
    // with the earlier id would be ignored. The sequence 0 matches the one given with the key, so
    // only the held key delays the hold.
    return machine.holdTimerFired(machine.candidate()->id, 0, false);
}

// Applies each event to a new machine in each phase where it can happen, and compares both the
// effects and the resulting phase.
TEST(ModifierOnlyHotkeyStateMachineTests, FollowsItsTransitionTable) {
    struct Outcome {
        Phase phase;
        std::vector<Kind> effects;
    };
    using Cell = std::optional<Outcome>;  // nothing: the event cannot happen in that state
    struct Row {
        const char* event;
        // Receives the machine rather than a ready-made input, since timer rows must read the
        // current candidate's random id when they run.
        std::function<Machine::Effects(Machine&)> apply;
        // idle, pending, holding, interrupted
        std::array<Cell, 4> outcomes;
    };
    // The four unchanged outcomes expect no effects at all, so an event that is ignored must not
    // touch the timer either.
    const Outcome sameIdle{Phase::idle, {}};
    const Outcome samePending{Phase::pending, {}};
    const Outcome sameHolding{Phase::holding, {}};
    const Outcome sameInterrupted{Phase::interrupted, {}};
    // Shared by an interrupting key and an explicit cancel. The timer is stopped before the owner
    // hears that the hold is over.
    const Outcome cancelled{Phase::interrupted, {Kind::cancelHoldTimer, Kind::emitHoldCancel}};
    const std::vector<Row> rows{
        {"exact Hyper, no other key down", [](Machine& m) { return m.handleModifierFlags(exactHyper(1)); },
         {Outcome{Phase::pending, {Kind::emitHoldStart, Kind::scheduleHold}}, samePending, sameHolding, sameInterrupted}},
        {"exact Hyper, a non-modifier key down",
         [](Machine& m) { return m.handleModifierFlags(exactHyper(1, WindowHistoryDirection::back, true)); },
         {Outcome{Phase::idle, {Kind::recordIgnored}}, samePending, sameHolding, sameInterrupted}},
        {"Shift key change", [](Machine& m) { return m.handleModifierFlags(layerWithWrongShift(true)); },
         {sameIdle, samePending, sameHolding, sameInterrupted}},
        {"layer held, Shift state wrong", [](Machine& m) { return m.handleModifierFlags(layerWithWrongShift(false)); },
         {sameIdle, Outcome{Phase::interrupted, {Kind::cancelHoldTimer}}, sameHolding, sameInterrupted}},
        {"layer released", [](Machine& m) { return m.handleModifierFlags(layerReleased(1)); },
         {sameIdle, Outcome{Phase::idle, {Kind::cancelHoldTimer, Kind::emitHoldRelease}},
          Outcome{Phase::idle, {Kind::cancelHoldTimer, Kind::emitHoldRelease}}, Outcome{Phase::idle, {Kind::cancelHoldTimer}}}},
        {"timer report with another id", [](Machine& m) { return m.holdTimerFired(Uuid::random(), 0, false); },
         {sameIdle, samePending, sameHolding, sameInterrupted}},
        {"timer, own id, no key event, no continuing key, no key down",
         [](Machine& m) { return m.holdTimerFired(m.candidate()->id, 0, false); },
         {std::nullopt, Outcome{Phase::holding, {Kind::emitHold}}, std::nullopt, std::nullopt}},
        {"timer, own id, no key event, continuing key down", reachDeadlineWithContinuingKey,
         {std::nullopt, samePending, std::nullopt, std::nullopt}},
        {"timer, own id, key event", [](Machine& m) { return m.holdTimerFired(m.candidate()->id, 1, false); },
         {std::nullopt, Outcome{Phase::interrupted, {Kind::recordIgnored}}, std::nullopt, std::nullopt}},
        {"timer, own id, key down", [](Machine& m) { return m.holdTimerFired(m.candidate()->id, 0, true); },
         {std::nullopt, Outcome{Phase::interrupted, {Kind::recordIgnored}}, std::nullopt, std::nullopt}},
        {"key down, layer not held", [](Machine& m) { return m.handleInterveningKeyDown(keyK, Policy::interrupt, false, 0); },
         {sameIdle, samePending, sameHolding, sameInterrupted}},
        {"key down, layer held, quickLayoutControl",
         [](Machine& m) { return m.handleInterveningKeyDown(keyK, Policy::quickLayoutControl, true, 3); },
         {sameInterrupted, Outcome{Phase::pending, {Kind::scheduleHold}}, sameHolding, sameInterrupted}},
        {"key down, layer held, continueQuickLayoutAfterFocus",
         [](Machine& m) { return m.handleInterveningKeyDown(keyK, Policy::continueQuickLayoutAfterFocus, true, 3); },
         {sameInterrupted, Outcome{Phase::pending, {Kind::scheduleHold}}, sameHolding, sameInterrupted}},
        {"key down, layer held, interrupt", [](Machine& m) { return m.handleInterveningKeyDown(keyK, Policy::interrupt, true, 3); },
         {sameInterrupted, cancelled, sameHolding, sameInterrupted}},
        {"last continuing key up after the deadline",
         [](Machine& m) {
             (void)reachDeadlineWithContinuingKey(m);
             // The key's release does what the timer could not: the deadline has already passed,
             // so the hold fires now without another timer.
             return m.continuingKeyReleased(keyK, Policy::continueQuickLayoutAfterFocus, 2);
         },
         {std::nullopt, Outcome{Phase::holding, {Kind::emitHold}}, std::nullopt, std::nullopt}},
        {"restartHold", [](Machine& m) { return m.restartHold(5); },
         {sameIdle, Outcome{Phase::pending, {Kind::scheduleHold}}, sameHolding, sameInterrupted}},
        // A hold under way is told its end: its owner may have opened Quick Layout for it.
        {"reset", [](Machine& m) { return m.reset(); },
         {Outcome{Phase::idle, {Kind::cancelHoldTimer}}, Outcome{Phase::idle, {Kind::cancelHoldTimer, Kind::emitHoldCancel}},
          Outcome{Phase::idle, {Kind::cancelHoldTimer, Kind::emitHoldCancel}}, Outcome{Phase::idle, {Kind::cancelHoldTimer}}}},
        {"cancel", [](Machine& m) { return m.cancel(); }, {sameIdle, cancelled, cancelled, cancelled}},
    };

    // Must keep the order of the outcomes columns, because the same index selects the start phase
    // and the expected cell.
    const std::array phases{Phase::idle, Phase::pending, Phase::holding, Phase::interrupted};
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < phases.size(); ++column) {
            const auto& expected = row.outcomes[column];
            // Skips before anything is applied, as these rows may read a candidate that the phase
            // does not have.
            if (!expected) continue;
            SCOPED_TRACE(::testing::Message() << row.event << " while " << rawValue(phases[column]));
            // A fresh machine for each cell keeps one row's changes out of the next.
            Machine machine = inPhase(phases[column]);
            // Copied before the event, so that the old id is still there to compare after the
            // machine has replaced its candidate.
            const auto candidateBefore = machine.candidate();
            const auto effects = row.apply(machine);
            EXPECT_EQ(kinds(effects), expected->effects);
            EXPECT_EQ(machine.phase(), expected->phase);
            // Looking at the last effect is enough, since every row that expects a scheduled hold
            // lists it last.
            if (!expected->effects.empty() && expected->effects.back() == Kind::scheduleHold) {
                // The timer scheduled belongs to a fresh candidate.
                ASSERT_TRUE(machine.candidate());
                EXPECT_EQ(effects.back().candidateID, machine.candidate()->id);
                // A press from idle has no earlier candidate to differ from. When one existed, its
                // id must change, so that a late report from the old timer is ignored.
                if (candidateBefore) {
                    EXPECT_NE(machine.candidate()->id, candidateBefore->id);
                }
            }
        }
    }
}

// Once the hold has fired, its release is no tap, so even the two tap modes neither navigate nor
// remember anything.
TEST(ModifierOnlyHotkeyStateMachineTests, APlainHoldFiresAndReleasesWithoutNavigatingInAnyMode) {
    for (const auto mode : {HyperHistoryNavigationMode::off, HyperHistoryNavigationMode::doubleTap, HyperHistoryNavigationMode::singleTap}) {
        SCOPED_TRACE(rawValue(mode));
        Machine machine;
        machine.historyNavigationMode = mode;
        const auto press = machine.handleModifierFlags(exactHyper(10));
        ASSERT_EQ(kinds(press), (std::vector{Kind::emitHoldStart, Kind::scheduleHold}));
        // The second effect of the press is the scheduled hold, and its id is the one that the
        // timer has to report back.
        EXPECT_EQ(machine.holdTimerFired(press[1].candidateID, 0, false), Machine::Effects{Effect::emitHold()});
        EXPECT_EQ(machine.handleModifierFlags(layerReleased(11)),
                  (Machine::Effects{Effect::cancelHoldTimer(), Effect::emitHoldRelease("CGEvent tap")}));
        EXPECT_FALSE(machine.lastTap());
    }
}

// A tap must be shorter than both the tap limit of 250 ms and the configured hold duration. A
// press from 1000 to 1200 ms with a 0.5 s hold passes both. Exactly 250 ms fails the first limit,
// and 220 ms against a 0.2 s hold fails the second.
TEST(ModifierOnlyHotkeyStateMachineTests, AQuickReleaseIsAHistoryTapOnlyWithinItsLimits) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        HyperHistoryNavigationMode mode;
        std::chrono::milliseconds heldFor;
        double holdDuration;
        WindowHistoryDirection direction;
        // Empty when the release must not navigate.
        std::optional<Kind> navigation;
    };
    const Case cases[] = {
        {"single tap", HyperHistoryNavigationMode::singleTap, 200ms, 0.5, WindowHistoryDirection::back, Kind::navigateHistoryBack},
        {"single tap with Shift", HyperHistoryNavigationMode::singleTap, 200ms, 0.5, WindowHistoryDirection::forward,
         Kind::navigateHistoryForward},
        {"held exactly the tap limit", HyperHistoryNavigationMode::singleTap, 250ms, 0.5, WindowHistoryDirection::back, std::nullopt},
        {"shorter than the limit but not than the hold", HyperHistoryNavigationMode::singleTap, 220ms, 0.2,
         WindowHistoryDirection::back, std::nullopt},
        {"history navigation off", HyperHistoryNavigationMode::off, 100ms, 0.5, WindowHistoryDirection::back, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Machine machine;
        machine.historyNavigationMode = testCase.mode;
        // The timer never fires in this test, so the machine is still pending at the release and
        // has to judge the press by its two time stamps alone.
        machine.holdDuration = testCase.holdDuration;
        (void)machine.handleModifierFlags(exactHyper(at(1000ms), testCase.direction));
        // The hold is released in every case; navigation comes on top of that and last.
        auto expected = std::vector{Kind::cancelHoldTimer, Kind::emitHoldRelease};
        if (testCase.navigation) expected.push_back(*testCase.navigation);
        EXPECT_EQ(kinds(machine.handleModifierFlags(layerReleased(at(1000ms + testCase.heldFor)))), expected);
        // Single taps act at once, so none is left waiting for a partner.
        EXPECT_FALSE(machine.lastTap());
    }
}

// The gap runs from the first release to the second press. With the release at 1100 ms, a press at
// 1400 ms pairs and one at 1410 ms does not.
TEST(ModifierOnlyHotkeyStateMachineTests, ADoubleTapPairsWithinItsWindowInTheFirstTapsDirection) {
    using namespace std::chrono_literals;
    const auto release = std::vector{Kind::cancelHoldTimer, Kind::emitHoldRelease};
    for (const auto& [gap, pairs] : {std::pair{300ms, true}, std::pair{310ms, false}}) {
        SCOPED_TRACE(::testing::Message() << "gap " << gap.count() << " ms");
        Machine machine;
        machine.historyNavigationMode = HyperHistoryNavigationMode::doubleTap;
        (void)machine.handleModifierFlags(exactHyper(at(1000ms), WindowHistoryDirection::forward));
        // The first tap alone does not navigate; it is only remembered, with its release time and
        // direction.
        EXPECT_EQ(kinds(machine.handleModifierFlags(layerReleased(at(1100ms)))), release);
        EXPECT_EQ(machine.lastTap(), (Machine::LastTap{at(1100ms), WindowHistoryDirection::forward}));

        const auto secondPress = at(1100ms + gap);
        (void)machine.handleModifierFlags(exactHyper(secondPress, WindowHistoryDirection::back));
        // Held for only 0.1 s, so the second press is itself a valid tap and the gap alone decides
        // the outcome.
        const auto effects = machine.handleModifierFlags(layerReleased(secondPress + 0.1));
        if (pairs) {
            // The second press asked for back, but the pair goes forward, as the first tap did.
            // The pair is then used up, so a third tap would start anew.
            EXPECT_EQ(kinds(effects), (std::vector{Kind::cancelHoldTimer, Kind::emitHoldRelease, Kind::navigateHistoryForward}));
            EXPECT_FALSE(machine.lastTap());
        } else {
            EXPECT_EQ(kinds(effects), release);
            // A tap that comes too late is not lost: it becomes the new first tap, with its own
            // time and direction.
            EXPECT_EQ(machine.lastTap(), (Machine::LastTap{secondPress + 0.1, WindowHistoryDirection::back}));
        }
    }
}

TEST(ModifierOnlyHotkeyStateMachineTests, ShiftDuringAHoldIsIgnoredUntilAnotherModifierChanges) {
    Machine machine;
    machine.historyNavigationMode = HyperHistoryNavigationMode::singleTap;
    (void)machine.handleModifierFlags(exactHyper(1));
    EXPECT_TRUE(machine.handleModifierFlags(layerWithWrongShift(true)).empty());
    EXPECT_EQ(machine.phase(), Phase::pending);
    // The same flags without a Shift change interrupt the hold. Only the timer is cancelled here,
    // with no cancel callback, unlike an intervening key.
    EXPECT_EQ(machine.handleModifierFlags(layerWithWrongShift(false)), Machine::Effects{Effect::cancelHoldTimer()});
    EXPECT_EQ(machine.phase(), Phase::interrupted);

    // Shift up and down again while the rest of the layer stays held starts nothing.
    Input shiftUp = exactHyper(1.1);
    // Shift going up makes the combination exact again, which would start a hold from idle but
    // must not restart an interrupted one.
    shiftUp.isShiftModifierChange = true;
    EXPECT_TRUE(machine.handleModifierFlags(shiftUp).empty());
    EXPECT_TRUE(machine.handleModifierFlags(layerWithWrongShift(true)).empty());
    EXPECT_EQ(machine.phase(), Phase::interrupted);
    // Only a complete release ends it, and without a release callback.
    EXPECT_EQ(machine.handleModifierFlags(layerReleased(1.2)), Machine::Effects{Effect::cancelHoldTimer()});
    EXPECT_EQ(machine.phase(), Phase::idle);
}

// The timer's report is only noted while the continuing key is down, and the hold is emitted once
// that key is let go.
TEST(ModifierOnlyHotkeyStateMachineTests, AContinuingKeyHeldPastTheDeadlineFiresTheHoldAtItsRelease) {
    Machine machine;
    (void)machine.handleModifierFlags(exactHyper(1));
    // The sequence 4 becomes the new candidate's starting point, so the key's own event does not
    // count as an interruption when the timer reports 4.
    const auto down = machine.handleInterveningKeyDown(keyK, Policy::continueQuickLayoutAfterFocus, true, 4);
    ASSERT_EQ(kinds(down), std::vector{Kind::scheduleHold});
    // An auto-repeat of the same key changes nothing.
    EXPECT_TRUE(machine.handleInterveningKeyDown(keyK, Policy::continueQuickLayoutAfterFocus, true, 4).empty());
    // An empty result means that the hold is put off, not dropped; the candidate stays and
    // remembers that its deadline was reached.
    EXPECT_TRUE(machine.holdTimerFired(down[0].candidateID, 4, false).empty());
    EXPECT_TRUE(machine.candidate()->revealDeadlineReached);
    EXPECT_EQ(machine.continuingKeyReleased(keyK, Policy::continueQuickLayoutAfterFocus, 5), Machine::Effects{Effect::emitHold()});
    EXPECT_EQ(machine.phase(), Phase::holding);

    // Released before the deadline, the key only moves the counter on.
    Machine early;
    (void)early.handleModifierFlags(exactHyper(1));
    (void)early.handleInterveningKeyDown(keyK, Policy::continueQuickLayoutAfterFocus, true, 4);
    // The release is itself a key event, so the candidate takes over its sequence 6. Otherwise the
    // timer's next report would look like an interruption. No hold fires, because the deadline has
    // not been reached.
    EXPECT_TRUE(early.continuingKeyReleased(keyK, Policy::continueQuickLayoutAfterFocus, 6).empty());
    EXPECT_EQ(early.phase(), Phase::pending);
    EXPECT_EQ(early.candidate()->startKeyEventSequence, 6u);
    EXPECT_TRUE(early.candidate()->continuingKeyCodes.empty());
    // A key up with another policy, or of a key that is not continuing, changes nothing.
    EXPECT_TRUE(early.continuingKeyReleased(keyK, Policy::interrupt, 7).empty());
    // Still 6, because the ignored key up must not hand over its own sequence 7.
    EXPECT_EQ(early.candidate()->startKeyEventSequence, 6u);
}

// Compares whole effects, since the table looks only at their kinds.
TEST(ModifierOnlyHotkeyStateMachineTests, IgnoredAndCancelledEffectsCarryTheirTexts) {
    Machine stillPressed;
    EXPECT_EQ(stillPressed.handleModifierFlags(exactHyper(1, WindowHistoryDirection::back, true)),
              Machine::Effects{Effect::recordIgnored("non-modifier key is still pressed", "CGEvent tap")});

    Machine spoiled;
    const auto press = spoiled.handleModifierFlags(exactHyper(1));
    // The press started at sequence 0 and the report carries 9, so keys came in between and the
    // hold is refused.
    EXPECT_EQ(spoiled.holdTimerFired(press[1].candidateID, 9, false),
              Machine::Effects{Effect::recordIgnored("hold candidate was interrupted before timer fired", "timer")});

    Machine interrupted;
    (void)interrupted.handleModifierFlags(exactHyper(1));
    EXPECT_EQ(interrupted.handleInterveningKeyDown(keyK, Policy::interrupt, true, 1),
              (Machine::Effects{Effect::cancelHoldTimer(), Effect::emitHoldCancel("interrupted")}));
    // An explicit cancel is reported even though the machine was already interrupted, with a text
    // of its own to tell the two apart.
    EXPECT_EQ(interrupted.cancel(), (Machine::Effects{Effect::cancelHoldTimer(), Effect::emitHoldCancel("cancelled")}));
}

// Each spoiler acts on an idle machine that remembers one tap, and must clear that tap whether or
// not it returns any effects. The key counts even though the layer is not held.
TEST(ModifierOnlyHotkeyStateMachineTests, AnythingButAQuickCleanPressForgetsTheWaitingFirstTap) {
    const std::vector<std::pair<const char*, std::function<void(Machine&)>>> spoilers{
        {"an intervening key", [](Machine& m) { (void)m.handleInterveningKeyDown(keyK, Policy::interrupt, false, 0); }},
        {"a change that disallows history taps",
         [](Machine& m) {
             // At 1.15 s only 50 ms have passed since the tap ended, well within the pairing
             // window, so it is the flag and not the elapsed time that clears the tap.
             Input input = layerReleased(1.15);
             input.allowsHistoryTap = false;
             (void)m.handleModifierFlags(input);
         }},
        {"restartHold", [](Machine& m) { (void)m.restartHold(0); }},
        {"reset", [](Machine& m) { (void)m.reset(); }},
        {"cancel", [](Machine& m) { (void)m.cancel(); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        SCOPED_TRACE(name);
        Machine machine;
        machine.historyNavigationMode = HyperHistoryNavigationMode::doubleTap;
        (void)machine.handleModifierFlags(exactHyper(1));
        (void)machine.handleModifierFlags(layerReleased(1.1));
        // Stops here if no tap is waiting, as the check after the spoiler would then prove
        // nothing.
        ASSERT_TRUE(machine.lastTap());
        spoil(machine);
        EXPECT_FALSE(machine.lastTap());
    }
}

}  // namespace
}  // namespace torvane::modifier_only_hotkey_state_machine_tests
