/*
 * Follows events through a simulated keyboard from the physical key to the app: key remapping,
 * event taps, hot keys, monitors and delivery, along with the key and modifier state kept on the
 * way. Synthetic events join through post(), which goes through the taps, or through
 * postToProcess(), which goes around them. Delivery waits for the manual executor, so tests call
 * settle() before they read delivered events, whereas key state is in places checked right after
 * the call that changes it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"

namespace torvane::os::simulated_keyboard_tests {
namespace {

using namespace std::chrono_literals;

constexpr EventFlags hyperFlags = EventFlag::command | EventFlag::option | EventFlag::control;
// Event flags and Carbon modifiers are separate bit sets for the same keys: the tap writes the
// first into events, while hot keys are registered with the second.
constexpr CarbonModifiers hyperCarbon =
    CarbonModifier::cmdKey | CarbonModifier::optionKey | CarbonModifier::controlKey;
constexpr std::int64_t replayMarker = 0x5456'5250'4C41'5901;

class SimulatedKeyboardTest : public ::testing::Test {
protected:
    void settle() { executor.runUntilIdle(); }

    // Writes a mapping list with one entry, from the given key to F18. The ASSERT returns from
    // this helper alone, so a failed write marks the test as failed but lets it go on.
    void mapToF18(HIDUsage source) {
        ASSERT_TRUE(keyboard.hidEventSystem().setProperty(
            userKeyMappingProperty,
            nlohmann::json::array({{{keyMappingSourceKey, source},
                                    {keyMappingDestinationKey, HIDKeyboardUsage::f18}}})));
    }

    EventTapID makeTap(EventTapPlacement placement, EventTapOptions options,
                       EventTapCallback callback, EventMask mask = keyboardEventMask) {
        auto tap = keyboard.eventTaps().createSessionEventTap(placement, options, mask,
                                                              std::move(callback));
        EXPECT_TRUE(tap.has_value());
        return tap.value_or(EventTapID{});
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    // Shared by taps and the hot key handler so that one comparison covers the order between them.
    std::vector<std::string> trace;
};

// Key codes print in decimal and flags in hexadecimal with the device bits removed, so left and
// right modifiers look alike. K with Hyper reads "listener keyDown 40 0x1C0000".
std::string describe(std::string_view who, const KeyEvent& event) {
    return fmt::format("{} {} {} 0x{:X}", who, eventTypeName(event.type), event.keyCode,
                       deviceIndependentFlags(event.flags));
}

// The built-in Hyper key in miniature: the remapped Caps Lock arrives as F18, an active head tap
// swallows it and re-flags the keys typed meanwhile, a listen-only tail tap sees the re-flagged
// keys, and the hot key for Hyper+K takes the key from the stream.
TEST_F(SimulatedKeyboardTest, RemappedCapsLockFlowsThroughActiveTapListenerAndHotKey) {
    mapToF18(HIDKeyboardUsage::capsLock);
    bool hyperDown = false;
    makeTap(EventTapPlacement::headInsert, EventTapOptions::active,
            [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                trace.push_back(describe("hyper", event));
                if (event.keyCode == vk::f18) {
                    // Follows F18 itself: true from its key down, false from its key up. Keys
                    // between the two get the flags.
                    hyperDown = event.type == EventType::keyDown;
                    return std::nullopt;
                }
                // The event is noted before this change, so the hyper lines show 0x0 where the
                // listener shows 0x1C0000.
                auto changed = event;
                if (hyperDown) changed.flags |= hyperFlags;
                return changed;
            });
    makeTap(EventTapPlacement::tailAppend, EventTapOptions::listenOnly,
            [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                trace.push_back(describe("listener", event));
                return std::nullopt;  // ignored: listen-only taps cannot drop
            });
    auto handler = keyboard.hotKeys().installHotKeyHandler([&](const HotKeyEvent& event) {
        trace.push_back(fmt::format("hotkey {} {}",
                                    event.kind == HotKeyEventKind::pressed ? "pressed" : "released",
                                    event.hotKeyID.id));
        return noErr;
    });
    ASSERT_TRUE(handler.has_value());
    // Matched against the flags the tap added, since no modifier is physically held. Only the 7 of
    // the ID pair appears in the trace.
    ASSERT_TRUE(keyboard.hotKeys().registerHotKey(vk::k, hyperCarbon, {0x546F7276, 7}));

    keyboard.pressKey(vk::capsLock);
    settle();
    EXPECT_TRUE(keyboard.keyState(EventSourceStateID::hidSystemState, vk::f18));
    EXPECT_FALSE(keyboard.keyState(EventSourceStateID::hidSystemState, vk::capsLock));
    keyboard.tapKey(vk::k);
    keyboard.releaseKey(vk::capsLock);
    settle();

    // F18 leaves one line per event because the tap swallows it. K leaves three per event: hyper,
    // listener, then the hot key, which comes after the taps.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "hyper keyDown 79 0x0",
                         "hyper keyDown 40 0x0",
                         "listener keyDown 40 0x1C0000",
                         "hotkey pressed 7",
                         "hyper keyUp 40 0x0",
                         "listener keyUp 40 0x1C0000",
                         "hotkey released 7",
                         "hyper keyUp 79 0x0",
                     }));
    EXPECT_TRUE(keyboard.deliveredEvents().empty());
    EXPECT_EQ(keyboard.flagsState(EventSourceStateID::hidSystemState), 0u)
        << "a remapped Caps Lock never toggles the Caps Lock state";
}

TEST_F(SimulatedKeyboardTest, RightCommandRemappedToF18ArrivesAsAPlainKey) {
    // Without the mapping this key would send flagsChanged with Command flags, as the step table
    // in the next test shows.
    mapToF18(HIDKeyboardUsage::rightCommand);
    keyboard.pressKey(vk::rightCommand);
    keyboard.releaseKey(vk::rightCommand);
    settle();
    const auto delivered = keyboard.deliveredEvents();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].type, EventType::keyDown);
    EXPECT_EQ(delivered[0].keyCode, vk::f18);
    EXPECT_EQ(delivered[0].flags, 0u) << "the remapped key no longer counts as Command";
    EXPECT_EQ(delivered[1].type, EventType::keyUp);
}

TEST_F(SimulatedKeyboardTest, PhysicalModifiersProduceFlagsChangedWithDeviceBits) {
    struct Step {
        bool press;
        KeyCode key;
        EventType type;
        EventFlags flags;
    };
    // The steps build on each other and cannot be reordered. Letting go of the left Shift keeps
    // the common shift bit because the right one is still down. Caps Lock toggles on press: the
    // first press sets its flag, which lasts through the steps of the function key, and the second
    // clears it.
    const Step steps[] = {
        {true, vk::shift, EventType::flagsChanged, EventFlag::shift | EventFlag::leftShift},
        {true, vk::rightShift, EventType::flagsChanged,
         EventFlag::shift | EventFlag::leftShift | EventFlag::rightShift},
        {false, vk::shift, EventType::flagsChanged, EventFlag::shift | EventFlag::rightShift},
        {true, vk::a, EventType::keyDown, EventFlag::shift | EventFlag::rightShift},
        {false, vk::a, EventType::keyUp, EventFlag::shift | EventFlag::rightShift},
        {false, vk::rightShift, EventType::flagsChanged, 0},
        {true, vk::capsLock, EventType::flagsChanged, EventFlag::capsLock},
        {false, vk::capsLock, EventType::null, 0},  // letting go reports nothing
        {true, vk::function, EventType::flagsChanged, EventFlag::capsLock | EventFlag::function},
        {false, vk::function, EventType::flagsChanged, EventFlag::capsLock},
        {true, vk::capsLock, EventType::flagsChanged, 0},
        {true, vk::rightCommand, EventType::flagsChanged,
         EventFlag::command | EventFlag::rightCommand},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(fmt::format("{} key {}", step.press ? "press" : "release", step.key));
        // Empties the record of delivered events so that this step's event stands alone; held keys
        // and flags stay as they are.
        keyboard.clearJournal();
        step.press ? keyboard.pressKey(step.key) : keyboard.releaseKey(step.key);
        settle();
        const auto delivered = keyboard.deliveredEvents();
        // In this table null means that no event is expected. The flag check is skipped then, as
        // the row says 0 while Caps Lock is still on.
        if (step.type == EventType::null) {
            EXPECT_TRUE(delivered.empty());
            continue;
        }
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].type, step.type);
        EXPECT_EQ(delivered[0].keyCode, step.key);
        EXPECT_EQ(delivered[0].flags, step.flags);
        EXPECT_EQ(keyboard.flagsState(EventSourceStateID::hidSystemState), step.flags);
    }
}

TEST_F(SimulatedKeyboardTest, EventsCarryUptimeAndAutorepeat) {
    // The clock starts at zero, so the press is stamped 1500 ms and the repeat 1500 + 500 = 2000
    // ms.
    clock.advance(1500ms);
    keyboard.pressKey(vk::j);
    clock.advance(500ms);
    keyboard.repeatKey(vk::j);
    keyboard.releaseKey(vk::j);
    settle();
    const auto delivered = keyboard.deliveredEvents();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].timestamp, 1500ms);
    EXPECT_FALSE(delivered[0].isAutorepeat);
    EXPECT_EQ(delivered[1].timestamp, 2000ms);
    EXPECT_TRUE(delivered[1].isAutorepeat);
    EXPECT_EQ(delivered[1].type, EventType::keyDown);
}

TEST_F(SimulatedKeyboardTest, MisusedPhysicalKeysAreRefused) {
    keyboard.pressKey(vk::a);
    // A press needs the key to be up; release and repeat need it to be down. B is not held, so
    // both fail for it.
    EXPECT_THROW(keyboard.pressKey(vk::a), std::invalid_argument);
    EXPECT_THROW(keyboard.releaseKey(vk::b), std::invalid_argument);
    EXPECT_THROW(keyboard.repeatKey(vk::b), std::invalid_argument);
    keyboard.pressMouseButton(0);
    EXPECT_THROW(keyboard.pressMouseButton(0), std::invalid_argument);
    EXPECT_THROW(keyboard.releaseMouseButton(1), std::invalid_argument);
}

// The regression guard's shape: an active tap lets through only events marked with the replay
// poster's user data.
TEST_F(SimulatedKeyboardTest, SyntheticEventsCarryTheirSourceMarkerAndTapsCanTellThemApart) {
    // Mouse buttons are added to the mask because a tap cannot drop what it is not shown;
    // otherwise the click below would be delivered.
    makeTap(
        EventTapPlacement::headInsert, EventTapOptions::active,
        [](const KeyEvent& event) -> std::optional<KeyEvent> {
            if (event.sourceUserData == replayMarker) return event;
            return std::nullopt;
        },
        keyboardEventMask | eventMask({EventType::leftMouseDown, EventType::leftMouseUp}));

    auto source = keyboard.createEventSource(EventSourceStateID::hidSystemState);
    ASSERT_TRUE(source);
    // Must be set before the event is created, since the event takes the marker from its source at
    // that moment.
    source->userData = replayMarker;
    auto synthetic = keyboard.createKeyboardEvent(source, vk::a, true);
    ASSERT_TRUE(synthetic);
    EXPECT_EQ(synthetic->sourceUserData, replayMarker);
    synthetic->flags = EventFlag::shift;
    keyboard.post(*synthetic);
    auto unmarked = keyboard.createKeyboardEvent(std::nullopt, vk::b, true);
    ASSERT_TRUE(unmarked);
    keyboard.post(*unmarked);
    keyboard.tapKey(vk::c);
    keyboard.pressMouseButton(0);
    settle();

    EXPECT_EQ(keyboard.deliveredEvents(), std::vector<KeyEvent>{*synthetic});
    // The record of posts includes the event that the tap dropped, but not the typed C or the
    // click. The second field is the target process, empty for a post to the whole session.
    EXPECT_EQ(keyboard.postedEvents(),
              (std::vector<PostedKeyEvent>{{*synthetic, std::nullopt}, {*unmarked, std::nullopt}}));
    // Dropping the click does not undo the button state.
    EXPECT_TRUE(keyboard.buttonState(EventSourceStateID::combinedSessionState, 0));
}

TEST_F(SimulatedKeyboardTest, PostedModifierStaysInTheSessionStateUntilReleased) {
    auto source = keyboard.createEventSource(EventSourceStateID::hidSystemState);
    auto commandDown = keyboard.createKeyboardEvent(source, vk::command, true);
    ASSERT_TRUE(commandDown);
    // Created as a key event and turned into a modifier change by hand. For flagsChanged, the
    // flags tell whether the modifier goes down or up.
    commandDown->type = EventType::flagsChanged;
    commandDown->flags = EventFlag::command;
    keyboard.post(*commandDown);

    // Checked before settle(): posting updates the session state at once. The hardware state stays
    // untouched even though the source was created with hidSystemState.
    EXPECT_TRUE(keyboard.keyState(EventSourceStateID::combinedSessionState, vk::command));
    EXPECT_FALSE(keyboard.keyState(EventSourceStateID::hidSystemState, vk::command));
    EXPECT_EQ(keyboard.flagsState(EventSourceStateID::hidSystemState), 0u);
    keyboard.tapKey(vk::v);
    settle();
    ASSERT_EQ(keyboard.deliveredEvents().size(), 3u);
    EXPECT_TRUE(keyboard.deliveredEvents()[1].flags & EventFlag::command)
        << "a synthetic modifier left down holds for typed keys";

    // The same flagsChanged event with its flags cleared counts as the release, so the key code
    // and type are kept.
    auto commandUp = *commandDown;
    commandUp.flags = 0;
    keyboard.post(commandUp);
    EXPECT_FALSE(keyboard.keyState(EventSourceStateID::combinedSessionState, vk::command));
}

TEST_F(SimulatedKeyboardTest, EventsPostedToAProcessSkipTapsAndReachOnlyThatProcess) {
    // Placed to see a key event that takes the normal route, so an empty trace proves the detour.
    makeTap(EventTapPlacement::headInsert, EventTapOptions::listenOnly,
            [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                trace.push_back(describe("tap", event));
                return event;
            });
    std::vector<std::pair<ProcessID, KeyCode>> received;
    keyboard.setProcessDeliveryHook([&](ProcessID process, const KeyEvent& event) {
        received.emplace_back(process, event.keyCode);
    });

    const auto down = keyboard.createKeyboardEvent(std::nullopt, vk::x, true);
    ASSERT_TRUE(down);
    keyboard.postToProcess(4242, *down);
    EXPECT_TRUE(keyboard.eventsPostedToProcess(4242).empty())
        << "delivery waits for the main thread";
    settle();

    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(keyboard.deliveredEvents().empty());
    EXPECT_EQ(keyboard.eventsPostedToProcess(4242), std::vector<KeyEvent>{*down});
    EXPECT_TRUE(keyboard.eventsPostedToProcess(1).empty());
    EXPECT_EQ(received, (std::vector<std::pair<ProcessID, KeyCode>>{{4242, vk::x}}));
    EXPECT_EQ(keyboard.postedEvents(), (std::vector<PostedKeyEvent>{{*down, 4242}}));
}

// Records of processes nobody said quit stay bounded: the one posted to longest ago makes room.
TEST_F(SimulatedKeyboardTest, RecordsOfEventsPostedToProcessesAreBoundedInProcesses) {
    const auto down = keyboard.createKeyboardEvent(std::nullopt, vk::x, true);
    ASSERT_TRUE(down);
    constexpr auto capacity = static_cast<ProcessID>(SimulatedKeyboard::recordedProcessCapacity);
    for (ProcessID process = 1; process <= capacity; ++process) keyboard.postToProcess(process, *down);
    // Posting again makes process 1 the most recent and leaves 2 as the oldest. The next post is
    // to one process more than fits, so 2 is dropped while 1 keeps both its events.
    keyboard.postToProcess(1, *down);
    keyboard.postToProcess(capacity + 1, *down);
    settle();

    EXPECT_EQ(keyboard.eventsPostedToProcess(1).size(), 2U) << "posted to again, so kept";
    EXPECT_TRUE(keyboard.eventsPostedToProcess(2).empty()) << "posted to longest ago";
    EXPECT_EQ(keyboard.eventsPostedToProcess(3).size(), 1U);
    EXPECT_EQ(keyboard.eventsPostedToProcess(capacity + 1).size(), 1U);

    keyboard.forgetProcess(1);
    EXPECT_TRUE(keyboard.eventsPostedToProcess(1).empty());
}

TEST_F(SimulatedKeyboardTest, FailedSourcesAndEventsAreReported) {
    keyboard.setRefusesEventSources(true);
    EXPECT_FALSE(keyboard.createEventSource(EventSourceStateID::hidSystemState));
    keyboard.setRefusesKeyboardEvents(true);
    // A source is optional for this call, so the failure comes from the second switch and not from
    // the refused source.
    EXPECT_FALSE(keyboard.createKeyboardEvent(std::nullopt, vk::a, true));
}

TEST_F(SimulatedKeyboardTest, MonitorsSeeWhatReachesAnAppAfterHotKeys) {
    ASSERT_TRUE(keyboard.hotKeys().registerHotKey(vk::k, CarbonModifier::cmdKey, {1, 1}));
    std::vector<KeyCode> globalSeen;
    std::vector<KeyCode> localSeen;
    ASSERT_TRUE(keyboard.eventMonitors().addGlobalMonitor(
        eventMaskBit(EventType::keyDown),
        [&](const KeyEvent& event) { globalSeen.push_back(event.keyCode); }));
    ASSERT_TRUE(keyboard.eventMonitors().addLocalMonitor(
        eventMaskBit(EventType::keyDown), [&](const KeyEvent& event) -> std::optional<KeyEvent> {
            localSeen.push_back(event.keyCode);
            if (event.keyCode == vk::q) return std::nullopt;
            return event;
        }));

    keyboard.typeChord({vk::command}, vk::k);  // taken by the hot key
    keyboard.tapKey(vk::a);
    settle();
    // The own process is not frontmost yet, so key downs go to the global monitor and the local
    // one hears nothing. Command itself is a flagsChanged event and outside the mask.
    EXPECT_EQ(globalSeen, std::vector<KeyCode>{vk::a});
    EXPECT_TRUE(localSeen.empty());

    bool ownProcessFrontmost = true;
    keyboard.setOwnProcessFrontmost([&] { return ownProcessFrontmost; });
    // Clears the earlier keys out of the record; otherwise the count below would include them.
    keyboard.clearJournal();
    keyboard.tapKey(vk::q);
    keyboard.tapKey(vk::w);
    settle();
    EXPECT_EQ(localSeen, (std::vector<KeyCode>{vk::q, vk::w}));
    EXPECT_EQ(globalSeen, std::vector<KeyCode>{vk::a});
    const auto delivered = keyboard.deliveredEvents();
    // Q up, Q down having been consumed, then W down and W up. The monitor's mask holds key downs
    // only, so it is not asked about the release of Q.
    ASSERT_EQ(delivered.size(), 3u) << "the local monitor consumed the key down of Q";
    EXPECT_EQ(delivered[0].keyCode, vk::q);
    EXPECT_EQ(delivered[0].type, EventType::keyUp);
}

TEST_F(SimulatedKeyboardTest, GlobalMonitorsHearKeysOnlyWithInputMonitoringAndTrust) {
    bool inputMonitoring = true;
    bool trusted = true;
    // A keyboard of its own, because the fixture's permission is fixed to true. It shares the
    // executor, so settle() drives it too.
    SimulatedKeyboard guarded{clock, executor, [&] { return inputMonitoring; }};
    guarded.setAccessibilityTrustCheck([&] { return trusted; });
    std::vector<EventType> heard;
    ASSERT_TRUE(guarded.eventMonitors().addGlobalMonitor(
        eventMask({EventType::keyDown, EventType::leftMouseDown}),
        [&](const KeyEvent& event) { heard.push_back(event.type); }));

    struct Case {
        bool inputMonitoring;
        bool trusted;
        std::vector<EventType> heard;
    };
    // Keys need both conditions: taking away either one silences the key down, while the mouse
    // press still arrives.
    const Case cases[] = {
        {true, true, {EventType::keyDown, EventType::leftMouseDown}},
        {false, true, {EventType::leftMouseDown}},
        {true, false, {EventType::leftMouseDown}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::Message() << "input monitoring " << testCase.inputMonitoring
                                          << " trusted " << testCase.trusted);
        heard.clear();
        inputMonitoring = testCase.inputMonitoring;
        trusted = testCase.trusted;
        guarded.tapKey(vk::a);
        guarded.pressMouseButton(0);
        // The button has to be let go, or the next case would throw on pressing it again.
        guarded.releaseMouseButton(0);
        settle();
        EXPECT_EQ(heard, testCase.heard);
    }
}

TEST_F(SimulatedKeyboardTest, NothingIsDeliveredAfterTheKeyboardIsGone) {
    auto doomed = std::make_unique<SimulatedKeyboard>(clock, executor, [] { return true; });
    int seen = 0;
    ASSERT_TRUE(doomed->eventTaps().createSessionEventTap(
        EventTapPlacement::headInsert, EventTapOptions::listenOnly, keyboardEventMask,
        [&](const KeyEvent& event) -> std::optional<KeyEvent> {
            ++seen;
            return event;
        }));
    doomed->tapKey(vk::a);
    // The events of A have not been delivered at this point. Running the executor afterwards must
    // neither call the tap nor touch the destroyed keyboard.
    doomed.reset();
    settle();
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace torvane::os::simulated_keyboard_tests
