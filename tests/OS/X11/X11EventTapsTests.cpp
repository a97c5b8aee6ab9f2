#include "OS/X11/X11EventTaps.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace torvane::os::x11_event_taps_tests {
namespace {

KeyEvent keyDown(KeyCode keyCode) { return KeyEvent{.type = EventType::keyDown, .keyCode = keyCode}; }

std::string describe(const KeyEvent& event) {
    return std::to_string(static_cast<std::uint32_t>(event.type)) + "/" + std::to_string(event.keyCode);
}

struct TapsFixture {
    std::vector<bool> activeChanges;
    X11EventTaps taps{[this](bool hasActiveTap) { activeChanges.push_back(hasActiveTap); }};
    std::vector<std::string> log;

    // A tap that logs what it saw under `name` and answers with `answer` of it.
    EventTapID add(std::string name, EventTapPlacement placement, EventTapOptions options, EventMask mask,
                   std::function<std::optional<KeyEvent>(const KeyEvent&)> answer) {
        const auto tap = taps.createSessionEventTap(placement, options, mask, [this, name, answer](const KeyEvent& event) {
            log.push_back(name + " " + describe(event));
            return answer(event);
        });
        EXPECT_TRUE(tap);
        return *tap;
    }
    EventTapID listener(std::string name, EventMask mask = keyboardEventMask) {
        return add(std::move(name), EventTapPlacement::tailAppend, EventTapOptions::listenOnly, mask,
                   [](const KeyEvent&) { return std::nullopt; });
    }
};

// Each tap sees the event as the active taps before it in the chain left it: a head-inserted tap
// first, a listen-only tap's answer ignored, the mask read against the event's type as changed.
// An active tap that drops the event ends the chain, and nothing passes on.
TEST(X11EventTapsTest, EachTapSeesTheEventAsTheActiveTapsBeforeItLeftIt) {
    TapsFixture fixture;
    fixture.listener("listener");
    fixture.add("retyper", EventTapPlacement::tailAppend, EventTapOptions::active, keyboardEventMask, [](KeyEvent event) {
        event.type = EventType::flagsChanged;
        return std::optional(event);
    });
    fixture.listener("keyDownOnly", eventMaskBit(EventType::keyDown));
    fixture.listener("flagsOnly", eventMaskBit(EventType::flagsChanged));
    fixture.add("first", EventTapPlacement::headInsert, EventTapOptions::active, keyboardEventMask, [](KeyEvent event) {
        ++event.keyCode;
        return std::optional(event);
    });
    const auto passed = fixture.taps.dispatch(keyDown(5));
    ASSERT_TRUE(passed);
    EXPECT_EQ(describe(*passed), "12/6");
    EXPECT_EQ(fixture.log, (std::vector<std::string>{"first 10/5", "listener 10/6", "retyper 10/6", "flagsOnly 12/6"}));

    fixture.log.clear();
    fixture.add("dropper", EventTapPlacement::headInsert, EventTapOptions::active, keyboardEventMask,
                [](const KeyEvent&) { return std::nullopt; });
    EXPECT_FALSE(fixture.taps.dispatch(keyDown(5)));
    EXPECT_EQ(fixture.log, std::vector<std::string>{"dropper 10/5"});
}

// What a tap's callback does to the taps while an event passes them holds for the rest of that
// event: a tap invalidated or switched off after it is skipped, one it created waits for the
// next event, and one that invalidates itself still lets the event on.
TEST(X11EventTapsTest, ChangesACallbackMakesToTheTapsHoldForTheRestOfTheSameEvent) {
    struct Case {
        std::string name;
        std::function<void(TapsFixture&, EventTapID self, EventTapID second)> change;
        std::vector<std::string> firstEvent;
        std::vector<std::string> secondEvent;
    };
    const std::vector<Case> cases{
        {"InvalidatesTheNext", [](TapsFixture& fixture, EventTapID, EventTapID second) { fixture.taps.invalidate(second); },
         {"changer 10/1"}, {"changer 10/2"}},
        {"SwitchesOffTheNext",
         [](TapsFixture& fixture, EventTapID, EventTapID second) { fixture.taps.setEnabled(second, false); },
         {"changer 10/1"}, {"changer 10/2"}},
        {"CreatesOneAtTheEnd", [](TapsFixture& fixture, EventTapID, EventTapID) { fixture.listener("late"); },
         {"changer 10/1", "second 10/1"}, {"changer 10/2", "second 10/2", "late 10/2"}},
        {"InvalidatesItself", [](TapsFixture& fixture, EventTapID self, EventTapID) { fixture.taps.invalidate(self); },
         {"changer 10/1", "second 10/1"}, {"second 10/2"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TapsFixture fixture;
        EventTapID self{}, second{};
        bool changed = false;
        self = fixture.add("changer", EventTapPlacement::tailAppend, EventTapOptions::listenOnly, keyboardEventMask,
                           [&](const KeyEvent& event) {
                               if (!std::exchange(changed, true)) testCase.change(fixture, self, second);
                               return std::optional(event);
                           });
        second = fixture.listener("second");
        EXPECT_TRUE(fixture.taps.dispatch(keyDown(1)));
        EXPECT_EQ(fixture.log, testCase.firstEvent);
        fixture.log.clear();
        EXPECT_TRUE(fixture.taps.dispatch(keyDown(2)));
        EXPECT_EQ(fixture.log, testCase.secondEvent);
    }
}

// The keyboard grabs the Hyper key while an active tap is enabled: it is told each time that
// changes, and only then. When the server stops delivering, every enabled tap hears why and is off.
TEST(X11EventTapsTest, TheKeyboardHearsWhenAnActiveTapIsEnabledOrNoLonger) {
    TapsFixture fixture;
    const auto listener = fixture.listener("listener");
    EXPECT_TRUE(fixture.activeChanges.empty());
    const auto active = fixture.add("active", EventTapPlacement::tailAppend, EventTapOptions::active, keyboardEventMask,
                                    [](const KeyEvent& event) { return std::optional(event); });
    const auto other = fixture.add("other", EventTapPlacement::headInsert, EventTapOptions::active, keyboardEventMask,
                                   [](const KeyEvent& event) { return std::optional(event); });
    fixture.taps.setEnabled(active, false);
    fixture.taps.invalidate(other);
    EXPECT_FALSE(fixture.taps.isEnabled(active));
    EXPECT_FALSE(fixture.taps.isEnabled(other));
    fixture.taps.setEnabled(active, true);
    EXPECT_EQ(fixture.activeChanges, (std::vector<bool>{true, false, true}));

    fixture.taps.setEnabled(listener, false);
    fixture.log.clear();
    fixture.taps.disableAll(EventType::tapDisabledByUserInput);
    EXPECT_EQ(fixture.log, std::vector<std::string>{"active " + describe(KeyEvent{.type = EventType::tapDisabledByUserInput})});
    EXPECT_FALSE(fixture.taps.isEnabled(active));
    EXPECT_EQ(fixture.activeChanges, (std::vector<bool>{true, false, true, false}));
    fixture.log.clear();
    fixture.taps.dispatch(keyDown(1));
    EXPECT_TRUE(fixture.log.empty());
}

}  // namespace
}  // namespace torvane::os::x11_event_taps_tests
