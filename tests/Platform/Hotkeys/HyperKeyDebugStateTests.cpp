/*
 * Checks how the debug state turns tap events and posted events into a short list of readable
 * records and a set of live values: flags, pressed keys and physical Shift keys. Tap events are
 * queued and applied when the manual executor runs, so the fixture's helper runs it after each
 * one. The sequence number, not the order of arrival, decides where a record stands in the list
 * and whether it may change the live values. The tests start with the recording gate open, because
 * a closed gate drops events before they draw a number.
 */
#include <gtest/gtest.h>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"

namespace torvane::hyper_key_debug_state_tests {
namespace {

using os::EventFlag::command;
using os::EventFlag::shift;
using os::EventType;
namespace vk = os::vk;

os::KeyEvent keyEvent(EventType type, os::KeyCode keyCode, os::EventFlags flags = 0, bool isAutorepeat = false) {
    return os::KeyEvent{.type = type, .flags = flags, .keyCode = keyCode, .isAutorepeat = isAutorepeat};
}

// Left up, right up, and the last field true: it is known which Shift keys are down. An unresolved
// snapshot has false there.
constexpr HyperKeyPhysicalShiftSnapshot noShift{false, false, true};

class HyperKeyDebugStateTest : public ::testing::Test {
protected:
    void SetUp() override { state.recordingGate().setEnabled(true); }

    // Passes an empty note and then runs the executor, so the effect of the event can be read as
    // soon as this returns.
    void record(EventType type, os::KeyCode keyCode, os::EventFlags flags = 0,
                HyperKeyPhysicalShiftSnapshot shifts = noShift, bool isAutorepeat = false) {
        state.recordTapEvent(type, keyEvent(type, keyCode, flags, isAutorepeat), shifts, "");
        executor.runUntilIdle();
    }

    // The numbers in list order, unsorted here, so the tests can check the order the state itself
    // keeps.
    std::vector<std::uint64_t> sequences() {
        std::vector<std::uint64_t> result;
        for (const auto& record : state.lastEvents().value()) result.push_back(record.sequence);
        return result;
    }

    // The order matters: the clock is built on the executor and the state on both, and the state
    // is destroyed first.
    ManualExecutor executor;
    ManualClock clock{executor};
    HyperKeyDebugState state{executor, clock};
};

TEST_F(HyperKeyDebugStateTest, WithTheGateClosedNothingIsRecordedButTheTapFlagsStillFollow) {
    state.recordingGate().setEnabled(false);
    for (int i = 0; i < 20; ++i) record(EventType::keyDown, vk::a);
    state.setHyperDown(true);
    state.setEventTapInstalled(true);

    EXPECT_TRUE(state.lastEvents().value().empty());
    EXPECT_TRUE(state.pressedKeyCodes().value().empty());
    EXPECT_TRUE(state.isHyperDown().value());
    EXPECT_TRUE(state.isEventTapInstalled().value());

    state.recordingGate().setEnabled(true);
    record(EventType::keyDown, vk::a);
    // The twenty events before it left the counter alone; had they drawn numbers, this one would
    // be 21.
    EXPECT_EQ(sequences(), std::vector<std::uint64_t>{1}) << "closed-gate events drew no number";
}

// Eight events go in and five records come out: the F18 press, the F18 release and the auto-repeat
// are missing. An F18 event of the flags-changed type is still kept.
TEST_F(HyperKeyDebugStateTest, F18PressesAndAutoRepeatsAreLeftOutAndTheRestBecomesTexts) {
    record(EventType::keyDown, vk::f18);
    record(EventType::keyUp, vk::f18);
    record(EventType::keyDown, vk::a, 0, noShift, true);
    record(EventType::flagsChanged, vk::f18, command | shift);
    record(EventType::keyDown, 200);
    // A type without a text of its own is shown by its number, as an unknown key code is.
    record(static_cast<EventType>(14), vk::b);
    record(EventType::tapDisabledByTimeout, 0);
    record(EventType::tapDisabledByUserInput, 0);

    const auto& events = state.lastEvents().value();
    ASSERT_EQ(events.size(), 5u);
    // The three events left out came first and drew no number, so the first record kept is 1.
    EXPECT_EQ(events[0].sequence, 1u);
    EXPECT_EQ(events[0].eventType, "flags changed");
    EXPECT_EQ(events[0].keyName, "F18");
    EXPECT_EQ(events[0].flags, "Command Shift");
    EXPECT_EQ(events[0].note, "");
    EXPECT_EQ(events[0].physicalShifts, noShift);
    // The manual clock has not been moved since the record was made, so the two times are equal.
    EXPECT_EQ(events[0].timestamp, clock.wallNow());
    EXPECT_EQ(events[1].eventType, "key down");
    EXPECT_EQ(events[1].keyName, "Key 200");
    EXPECT_EQ(events[1].flags, "");
    EXPECT_EQ(events[2].eventType, "event 14");
    EXPECT_EQ(events[2].keyName, "B");
    EXPECT_EQ(events[3].eventType, "tap timeout");
    EXPECT_EQ(events[4].eventType, "tap disabled");
}

TEST_F(HyperKeyDebugStateTest, KeyNamesAndModifierNamesFollowTheirTables) {
    // Code 1 stands for the keys outside the table, which are named by their number.
    const std::pair<os::KeyCode, const char*> names[] = {
        {0, "A"},           {11, "B"},      {54, "Right Command"}, {55, "Command"},      {56, "Left Shift"},
        {57, "Caps Lock"},  {58, "Option"}, {59, "Control"},       {60, "Right Shift"},  {61, "Right Option"},
        {62, "Right Control"}, {79, "F18"}, {1, "Key 1"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(HyperKeyDebugState::keyName(code), name);
    // The five high bits each give a name, in a fixed order that does not follow their values; the
    // extra bit 0x2 adds nothing.
    EXPECT_EQ(HyperKeyDebugState::modifierNames(0x1F0000 | 0x2),
              (std::vector<std::string>{"Command", "Control", "Option", "Shift", "Caps Lock"}));
}

// The list holds 16 records. After 17 events number 1 is gone and 2 to 17 remain, oldest first.
TEST_F(HyperKeyDebugStateTest, TheSeventeenthRecordPushesOutTheOldest) {
    for (int i = 0; i < 17; ++i) record(EventType::keyDown, vk::a);
    const auto kept = sequences();
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept.front(), 2u);
    EXPECT_EQ(kept.back(), 17u);
    EXPECT_TRUE(std::ranges::is_sorted(kept));
}

TEST_F(HyperKeyDebugStateTest, AnOlderRecordAppliedLateKeepsItsPlaceButNotTheLiveFields) {
    // Number 5 is applied before number 3. The late one is sorted in ahead of it, but the flags
    // stay at Command and Option never joins the pressed keys, since 3 is older than the latest
    // number processed.
    state.recordPostedEvent(5, clock.wallNow(), "synthetic down", vk::command, "Command", command);
    state.recordPostedEvent(3, clock.wallNow(), "synthetic down", vk::option, "Option", os::EventFlag::option);

    EXPECT_EQ(sequences(), (std::vector<std::uint64_t>{3, 5}));
    EXPECT_EQ(state.lastEvents().value()[0].note, "posted");
    // A posted event has no snapshot of the physical keys, so the field is empty rather than all
    // false.
    EXPECT_EQ(state.lastEvents().value()[0].physicalShifts, std::nullopt);
    EXPECT_EQ(state.latestProcessedSequence(), 5u);
    EXPECT_EQ(state.currentFlags().value(), command);
    EXPECT_EQ(state.pressedKeyCodes().value(), std::vector<os::KeyCode>{vk::command});
}

// The steps build on each other: each one starts from the keys the step before left pressed, so
// they cannot be reordered or run alone.
TEST_F(HyperKeyDebugStateTest, PressedKeysFollowKeyEventsAndTheModifierRule) {
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<os::KeyCode> pressed;
    };
    const Step steps[] = {
        {"A down", [&] { record(EventType::keyDown, vk::a); }, {vk::a}},
        {"B down", [&] { record(EventType::keyDown, vk::b); }, {vk::a, vk::b}},
        {"A up", [&] { record(EventType::keyUp, vk::a); }, {vk::b}},
        {"B down again", [&] { record(EventType::keyDown, vk::b); }, {vk::b}},
        {"left Shift by the snapshot",
         [&] { record(EventType::flagsChanged, vk::shift, shift, {true, false, true}); }, {vk::shift, vk::b}},
        {"Shift flag set but the snapshot says left is up",
         [&] { record(EventType::flagsChanged, vk::shift, shift, {false, true, true}); }, {vk::b}},
        {"posted left Shift goes by the flag",
         [&] {
             // The number comes from the gate so that this record is newer than the steps before
             // it; an older one would leave the pressed keys alone. The gate is open, so there is
             // a number to take.
             state.recordPostedEvent(*state.recordingGate().nextSequenceIfEnabled(), clock.wallNow(), "synthetic down",
                                     vk::shift, "Left Shift", shift);
         },
         {vk::shift, vk::b}},
        {"Caps Lock by its flag",
         [&] { record(EventType::flagsChanged, vk::capsLock, os::EventFlag::capsLock); },
         {vk::shift, vk::b, vk::capsLock}},
        {"right Command up", [&] { record(EventType::flagsChanged, vk::rightCommand, 0); },
         {vk::shift, vk::b, vk::capsLock}},
        {"unknown key leaves the list", [&] { record(EventType::flagsChanged, 200, command); },
         {vk::shift, vk::b, vk::capsLock}},
        {"other event types leave the list", [&] { record(EventType::leftMouseDown, vk::c); },
         {vk::shift, vk::b, vk::capsLock}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The table lists keys in the order that reads best, while the state gives them sorted by
        // code.
        auto expected = step.pressed;
        std::ranges::sort(expected);
        EXPECT_EQ(state.pressedKeyCodes().value(), expected);
    }
    // The unknown key set the flags to Command although it left the pressed keys alone; the mouse
    // event after it carried none, so the end value is 0.
    EXPECT_EQ(state.currentFlags().value(), 0u) << "the newest applied record sets the flags";
}

// A reset clears what describes this moment. The records and the latest sequence number are
// history and stay, so later records go on from 2.
TEST_F(HyperKeyDebugStateTest, ResettingTheLiveStateKeepsTheEventList) {
    state.setHyperDown(true);
    record(EventType::flagsChanged, vk::shift, shift, {true, false, true});
    ASSERT_EQ(state.physicalShifts().value(), (HyperKeyPhysicalShiftSnapshot{true, false, true}));

    state.resetLiveState();

    EXPECT_FALSE(state.isHyperDown().value());
    EXPECT_TRUE(state.pressedKeyCodes().value().empty());
    EXPECT_EQ(state.currentFlags().value(), 0u);
    EXPECT_EQ(state.physicalShifts().value(), noShift);
    EXPECT_EQ(state.lastEvents().value().size(), 1u);
    EXPECT_EQ(state.latestProcessedSequence(), 1u);
}

TEST_F(HyperKeyDebugStateTest, RecordsQueuedForAStateThatIsGoneAreDropped) {
    auto transient = std::make_unique<HyperKeyDebugState>(executor, clock);
    transient->recordingGate().setEnabled(true);
    transient->recordTapEvent(EventType::keyDown, keyEvent(EventType::keyDown, vk::a), noShift, "");
    transient->onMainThread([](HyperKeyDebugState& state) { state.setHyperDown(true); });
    // Destroyed before the executor has run, so the work still queued must notice that its state
    // is gone instead of using it.
    transient.reset();
    EXPECT_NO_THROW(executor.runUntilIdle());
}

}  // namespace
}  // namespace torvane::hyper_key_debug_state_tests
