/*
 * Sends physical key and pointer events through a simulated keyboard and checks which event taps
 * see them, in what order, and what still gets delivered. Where input is injected, settle() must
 * run before results are read, because tap callbacks run from the manual executor and not inside
 * the injecting call. Results come from the names or types that callbacks note, and from the
 * keyboard's own records of delivered events and of events a tap saw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"

namespace torvane::os::simulated_keyboard_tap_tests {
namespace {

class SimulatedKeyboardTapTest : public ::testing::Test {
protected:
    void settle() { executor.runUntilIdle(); }

    // ASSERT macros cannot be used in a function that returns a value, so a refused tap is
    // recorded as a failure and a default ID is returned instead of reading an empty optional.
    EventTapID makeTap(EventTapPlacement placement, EventTapOptions options,
                       EventTapCallback callback, EventMask mask = keyboardEventMask) {
        auto tap = taps().createSessionEventTap(placement, options, mask, std::move(callback));
        EXPECT_TRUE(tap.has_value());
        return tap.value_or(EventTapID{});
    }

    // A tap that notes its name for every event it sees and passes the event on.
    EventTapID makeNamedTap(std::string name, EventTapPlacement placement,
                            EventTapOptions options = EventTapOptions::listenOnly) {
        return makeTap(placement, options,
                       [this, name](const KeyEvent& event) -> std::optional<KeyEvent> {
                           seenBy.push_back(name);
                           return event;
                       });
    }

    SimulatedEventTaps& taps() { return keyboard.eventTaps(); }

    // Order matters here: the clock is built on the executor, and the keyboard on both, so they
    // must be constructed in this sequence and are destroyed in reverse.
    ManualExecutor executor;
    ManualClock clock{executor};
    // The keyboard gets a function that reads this flag, not its value, so a test can grant or
    // withdraw the permission after construction.
    bool inputMonitoringGranted = true;
    SimulatedKeyboard keyboard{clock, executor, [this] { return inputMonitoringGranted; }};
    std::vector<std::string> seenBy;
};

TEST_F(SimulatedKeyboardTapTest, HeadTapsGoFirstNewestFirstAndTailTapsLastOldestFirst) {
    // The chain grows as a; then b, a; then b, a, c; then d, b, a, c. A head insert goes in front
    // of what is there, a tail append behind it.
    const auto a = makeNamedTap("a", EventTapPlacement::tailAppend);
    const auto b = makeNamedTap("b", EventTapPlacement::headInsert, EventTapOptions::active);
    const auto c = makeNamedTap("c", EventTapPlacement::tailAppend, EventTapOptions::active);
    const auto d = makeNamedTap("d", EventTapPlacement::headInsert);

    keyboard.pressKey(vk::a);
    settle();

    // Active and listen-only taps share one chain: d and a only listen, b and c are active, and
    // neither kind is sorted ahead of the other.
    EXPECT_EQ(taps().chain(), (std::vector<EventTapID>{d, b, a, c}));
    EXPECT_EQ(seenBy, (std::vector<std::string>{"d", "b", "a", "c"}));
}

TEST_F(SimulatedKeyboardTapTest, AnActiveTapDropsAndLaterTapsNeverSeeTheEvent) {
    makeNamedTap("first", EventTapPlacement::tailAppend);
    makeTap(EventTapPlacement::tailAppend, EventTapOptions::active,
            [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                seenBy.push_back("dropper");
                if (event.keyCode == vk::escape) return std::nullopt;
                return event;
            });
    makeNamedTap("last", EventTapPlacement::tailAppend);

    keyboard.pressKey(vk::escape);
    keyboard.pressKey(vk::a);
    settle();

    // Escape gives the first two names and stops there; A gives the next three. Only presses are
    // sent, so there are no key-up rounds to count.
    EXPECT_EQ(seenBy, (std::vector<std::string>{"first", "dropper", "first", "dropper", "last"}));
    ASSERT_EQ(keyboard.deliveredEvents().size(), 1u);
    EXPECT_EQ(keyboard.deliveredEvents()[0].keyCode, vk::a);
}

TEST_F(SimulatedKeyboardTapTest, TheMaskAndTheEnabledStateDecideWhatATapSees) {
    const auto keyDownsOnly = makeTap(
        EventTapPlacement::headInsert, EventTapOptions::listenOnly,
        [](const KeyEvent& event) -> std::optional<KeyEvent> { return event; },
        eventMaskBit(EventType::keyDown));

    // Shift gives a flagsChanged event and the tap of A a key down and a key up. Only the key down
    // is in the mask, so one of three events is recorded.
    keyboard.pressKey(vk::shift);
    keyboard.tapKey(vk::a);
    settle();
    ASSERT_EQ(taps().eventsSeen(keyDownsOnly).size(), 1u);
    EXPECT_EQ(taps().eventsSeen(keyDownsOnly)[0].type, EventType::keyDown);

    taps().setEnabled(keyDownsOnly, false);
    EXPECT_FALSE(taps().isEnabled(keyDownsOnly));
    keyboard.tapKey(vk::b);
    settle();
    EXPECT_EQ(taps().eventsSeen(keyDownsOnly).size(), 1u);
}

TEST_F(SimulatedKeyboardTapTest, CreationNeedsInputMonitoringAndCanBeRefused) {
    struct Case {
        bool granted;
        bool refused;
        bool created;
    };
    // Each failing case has a single cause: the second lacks the permission, the third has it but
    // refusal is switched on.
    for (const auto& [granted, refused, created] :
         {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "granted " << granted << " refused " << refused);
        inputMonitoringGranted = granted;
        taps().setRefusesCreation(refused);
        for (const auto options : {EventTapOptions::active, EventTapOptions::listenOnly}) {
            const auto tap = taps().createSessionEventTap(
                EventTapPlacement::headInsert, options, keyboardEventMask,
                [](const KeyEvent& event) -> std::optional<KeyEvent> { return event; });
            EXPECT_EQ(tap.has_value(), created);
        }
    }
}

TEST_F(SimulatedKeyboardTapTest, ActiveTapsNeedTrustAndAreSkippedWhileItIsWithdrawn) {
    bool trusted = false;
    taps().setAccessibilityTrustCheck([&] { return trusted; });
    const auto passThrough = [](const KeyEvent& event) -> std::optional<KeyEvent> { return event; };
    EXPECT_FALSE(taps().createSessionEventTap(EventTapPlacement::headInsert, EventTapOptions::active,
                                              keyboardEventMask, passThrough));
    // Listening needs no trust: this tap is created while the check still answers false.
    makeNamedTap("listener", EventTapPlacement::tailAppend);

    trusted = true;
    makeTap(EventTapPlacement::headInsert, EventTapOptions::active,
            [this](const KeyEvent& event) -> std::optional<KeyEvent> {
                seenBy.push_back("active");
                // Tests the key code and not the event type, so it would drop the release of A
                // too. That is what makes the later release a proof that the tap was skipped.
                if (event.keyCode == vk::a) return std::nullopt;
                return event;
            });
    keyboard.pressKey(vk::a);
    settle();
    EXPECT_EQ(seenBy, std::vector<std::string>{"active"});
    EXPECT_TRUE(keyboard.deliveredEvents().empty());

    // Trust withdrawn while the tap runs: it hears nothing, so it can no longer drop the key.
    seenBy.clear();
    trusted = false;
    keyboard.releaseKey(vk::a);
    settle();
    EXPECT_EQ(seenBy, std::vector<std::string>{"listener"});
    ASSERT_EQ(keyboard.deliveredEvents().size(), 1u);

    seenBy.clear();
    trusted = true;
    keyboard.tapKey(vk::b);
    settle();
    EXPECT_EQ(seenBy, (std::vector<std::string>{"active", "listener", "active", "listener"}));
}

// The system switches a tap off and tells it so; the tap's owner enables it again from the
// notification, as the program's taps do.
TEST_F(SimulatedKeyboardTapTest, ASwitchedOffTapIsToldWhyAndCanEnableItselfAgain) {
    // switchOff is run before the key press. receivedAfterPress lists what the callback sees, in
    // order, and deliveredAfterPress counts the keys that still get through.
    struct Case {
        const char* name;
        std::function<void(SimulatedEventTaps&, EventTapID)> switchOff;
        std::vector<EventType> receivedAfterPress;
        std::size_t deliveredAfterPress;
    };
    const Case cases[] = {
        // The slow callback's verdict is ignored, so the key reaches the app.
        {"time-out",
         [](SimulatedEventTaps& taps, EventTapID tap) { taps.injectTimeoutOnNextCallback(tap); },
         {EventType::keyDown, EventType::tapDisabledByTimeout},
         1},
        // The notification is already on its way, so the tap is back before the key arrives.
        {"user input",
         [](SimulatedEventTaps& taps, EventTapID tap) { taps.disableByUserInput(tap); },
         {EventType::tapDisabledByUserInput, EventType::keyDown},
         0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Declared before the tap exists so that the callback can refer to its own ID. It is
        // filled in before settle() lets the callback run.
        std::optional<EventTapID> tap;
        std::vector<EventType> received;
        tap = makeTap(EventTapPlacement::headInsert, EventTapOptions::active,
                      [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                          received.push_back(event.type);
                          if (event.type == EventType::tapDisabledByTimeout ||
                              event.type == EventType::tapDisabledByUserInput) {
                              taps().setEnabled(*tap, true);
                          }
                          return std::nullopt;  // swallows every key
                      });
        // The journal outlives a case, and the time-out case leaves a delivered key in it that
        // would spoil the next count.
        keyboard.clearJournal();

        testCase.switchOff(taps(), *tap);
        keyboard.pressKey(vk::a);
        settle();
        EXPECT_EQ(received, testCase.receivedAfterPress);
        EXPECT_EQ(keyboard.deliveredEvents().size(), testCase.deliveredAfterPress);
        EXPECT_TRUE(taps().isEnabled(*tap));

        // The release reaches the callback only if the tap really came back on, and the unchanged
        // count shows its verdict is honoured again.
        keyboard.releaseKey(vk::a);
        settle();
        EXPECT_EQ(received.back(), EventType::keyUp);
        EXPECT_EQ(keyboard.deliveredEvents().size(), testCase.deliveredAfterPress)
            << "the re-enabled tap swallows again";
        // The callback refers to locals of this round, so the tap must be gone before they are
        // destroyed and the next round sends keys.
        taps().invalidate(*tap);
    }
}

TEST_F(SimulatedKeyboardTapTest, NotificationsArriveWhateverTheMaskAndStopWithInvalidation) {
    std::vector<EventType> received;
    // The mask asks for left mouse presses only, and none is sent, so whatever the callback
    // receives came in spite of the mask.
    const auto tap = makeTap(
        EventTapPlacement::headInsert, EventTapOptions::listenOnly,
        [&](const KeyEvent& event) -> std::optional<KeyEvent> {
            received.push_back(event.type);
            return event;
        },
        eventMaskBit(EventType::leftMouseDown));

    taps().disableByUserInput(tap);
    settle();
    EXPECT_EQ(received, std::vector<EventType>{EventType::tapDisabledByUserInput});
    EXPECT_FALSE(taps().isEnabled(tap));

    taps().disableByUserInput(tap);
    // Invalidated before settle(), so a notification still waiting at this point must be
    // discarded.
    taps().invalidate(tap);
    settle();
    EXPECT_EQ(received.size(), 1u) << "an invalidated tap hears nothing more";
    EXPECT_FALSE(taps().exists(tap));
}

TEST_F(SimulatedKeyboardTapTest, ATapMayRemoveItselfOrPostFromItsCallback) {
    std::optional<EventTapID> self;
    int calls = 0;
    self = makeTap(EventTapPlacement::headInsert, EventTapOptions::active,
                   [&](const KeyEvent& event) -> std::optional<KeyEvent> {
                       ++calls;
                       // Removing the tap from inside its own callback does not cancel the call:
                       // the event it returns is still delivered. It also keeps the posted Z from
                       // coming back here, where each call would post another one and settle()
                       // would not finish.
                       taps().invalidate(*self);
                       auto echo = keyboard.createKeyboardEvent(std::nullopt, vk::z, true);
                       keyboard.post(*echo);
                       return event;
                   });
    keyboard.pressKey(vk::a);
    settle();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(keyboard.deliveredEvents().size(), 2u);
    EXPECT_EQ(keyboard.deliveredEvents()[0].keyCode, vk::a);
    EXPECT_EQ(keyboard.deliveredEvents()[1].keyCode, vk::z) << "a posted event comes later";
}

TEST_F(SimulatedKeyboardTapTest, PointerEventsReachTapsThatAskForThem) {
    const auto tap = makeTap(
        EventTapPlacement::headInsert, EventTapOptions::listenOnly,
        [](const KeyEvent& event) -> std::optional<KeyEvent> { return event; },
        eventMask({EventType::rightMouseDown, EventType::scrollWheel}));
    keyboard.pressMouseButton(1);
    // The release of the button is not in the mask, so three events are injected and two are seen.
    // Button 1 is the right one, as the expected rightMouseDown shows.
    keyboard.releaseMouseButton(1);
    keyboard.scrollWheel();
    settle();
    const auto seen = taps().eventsSeen(tap);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, EventType::rightMouseDown);
    EXPECT_EQ(seen[0].mouseButton, 1u);
    EXPECT_EQ(seen[1].type, EventType::scrollWheel);
}

}  // namespace
}  // namespace torvane::os::simulated_keyboard_tap_tests
