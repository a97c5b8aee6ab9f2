/*
 * Checks the pure rules behind the interaction monitor, without a desktop. A table of events runs
 * through judgeWindowHistoryInteraction, with a stand-alone lookup that turns an event into a
 * window, to show which events end a history walk and why the others do not. Two further tests
 * cover finding the window of an event, by its own number or by its flipped location, and the bit
 * values of the event mask and modifier flags.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/WindowHistoryInteraction.hpp"

using namespace std::chrono_literals;

namespace torvane::window_history_interaction_tests {
namespace {

namespace EventFlag = os::EventFlag;
using os::EventType;
using os::KeyEvent;
using Verdict = WindowHistoryInteractionVerdict;

constexpr os::WindowID target = 42;
constexpr os::EventFlags hyper = EventFlag::command | EventFlag::control | EventFlag::option;

// The default time of 10 s lies after the 5 s start used for the watches, so an event is late
// enough unless a case sets another time.
KeyEvent event(EventType type, Duration at = 10s) { return KeyEvent{.type = type, .timestamp = at}; }

KeyEvent over(EventType type, os::WindowID window) {
    auto e = event(type);
    e.windowNumber = window;
    return e;
}

TEST(WindowHistoryInteractionTest, WhichEventsEndAWalk) {
    // One row gives the event, the watch's target and Hyper modifiers, and the verdict expected
    // from them.
    struct Case {
        const char* name;
        KeyEvent event;
        std::optional<os::WindowID> target;
        ShortcutModifierSet hyperModifiers;
        Verdict verdict;
    };
    const ShortcutModifierSet defaultHyper{.command = true, .control = true, .option = true};
    // Takes the event by value and returns the changed copy, so it can wrap the result of the
    // other helpers.
    const auto withFlags = [](KeyEvent e, os::EventFlags flags) {
        e.flags = flags;
        return e;
    };
    const auto key = [](os::KeyCode code, bool repeat = false) {
        auto e = event(EventType::keyDown);
        e.keyCode = code;
        e.isAutorepeat = repeat;
        return e;
    };
    const auto scroll = [](os::ScrollMomentumPhase phase, os::WindowID window) {
        auto e = over(EventType::scrollWheel, window);
        e.momentumPhase = phase;
        return e;
    };
    // Some rows fix the order of the rules. An inertial scroll without a target is judged
    // inertialScroll, not noTargetWindow. Modifiers count as held when all the Hyper ones are
    // down, even with others: command, control, option and shift match the default set, while
    // command alone does not. If the set also includes Shift, the three others are too few and the
    // key qualifies. An empty set is contained in every combination, so even a plain key gives
    // shortcutModifiersHeld.
    const std::vector<Case> cases{
        {"left click in the target", over(EventType::leftMouseDown, target), target, defaultHyper, Verdict::qualifies},
        {"right click in the target", over(EventType::rightMouseDown, target), target, defaultHyper,
         Verdict::qualifies},
        {"other button in the target", over(EventType::otherMouseDown, target), target, defaultHyper,
         Verdict::qualifies},
        {"click in another window", over(EventType::leftMouseDown, 7), target, defaultHyper,
         Verdict::outsideTargetWindow},
        {"click over no window", over(EventType::leftMouseDown, 0), target, defaultHyper,
         Verdict::outsideTargetWindow},
        {"click without a target", over(EventType::leftMouseDown, target), std::nullopt, defaultHyper,
         Verdict::noTargetWindow},
        {"click before the step", KeyEvent{.type = EventType::leftMouseDown, .timestamp = 4s, .windowNumber = target},
         target, defaultHyper, Verdict::beforeStart},
        {"click with the Hyper modifiers", withFlags(over(EventType::leftMouseDown, target), hyper | EventFlag::shift),
         target, defaultHyper, Verdict::shortcutModifiersHeld},
        {"click with only some of them", withFlags(over(EventType::leftMouseDown, target), EventFlag::command),
         target, defaultHyper, Verdict::qualifies},
        {"scroll over the target", scroll(os::ScrollPhase::none, target), target, defaultHyper, Verdict::qualifies},
        {"inertial scroll over the target", scroll(os::ScrollPhase::changed, target), target, defaultHyper,
         Verdict::inertialScroll},
        {"inertial scroll without a target", scroll(os::ScrollPhase::began, 0), std::nullopt, defaultHyper,
         Verdict::inertialScroll},
        {"scroll over another window", scroll(os::ScrollPhase::none, 7), target, defaultHyper,
         Verdict::outsideTargetWindow},
        {"key press anywhere", key(os::vk::a), target, defaultHyper, Verdict::qualifies},
        {"key press without a target", key(os::vk::a), std::nullopt, defaultHyper, Verdict::qualifies},
        {"repeated key", key(os::vk::a, true), target, defaultHyper, Verdict::keyRepeat},
        {"F18", key(os::vk::f18), target, defaultHyper, Verdict::hyperKey},
        {"Hyper chord", withFlags(key(os::vk::j), hyper), target, defaultHyper, Verdict::shortcutModifiersHeld},
        {"Hyper chord of a Shift-including Hyper", withFlags(key(os::vk::j), hyper), target,
         ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = true}, Verdict::qualifies},
        {"no Hyper modifiers at all", key(os::vk::a), target, ShortcutModifierSet{}, Verdict::shortcutModifiersHeld},
        {"key up", event(EventType::keyUp), target, defaultHyper, Verdict::unwatchedEvent},
        {"mouse up", over(EventType::leftMouseUp, target), target, defaultHyper, Verdict::unwatchedEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int lookups = 0;
        // With the start at 5 s, only the click stamped 4 s comes too early.
        const WindowHistoryInteractionWatch watch{c.target, c.hyperModifiers, 5s};
        // Window number 0 stands for no window here. With a target set, that yields
        // outsideTargetWindow, the same verdict as for window 7.
        const auto verdict = judgeWindowHistoryInteraction(c.event, watch, [&](const KeyEvent& e) {
            ++lookups;
            return e.windowNumber == 0 ? std::nullopt : std::optional<os::WindowID>(e.windowNumber);
        });
        EXPECT_EQ(rawValue(verdict), rawValue(c.verdict));
        // A key qualifies without regard to the pointer, so a lookup would be wasted work.
        if (c.event.type == EventType::keyDown) {
            EXPECT_EQ(lookups, 0) << "key presses never look for a window";
        }
    }
}

TEST(WindowHistoryInteractionTest, WindowNumberOfAnEvent) {
    // A 1440 x 900 primary screen: (300, 200) in the window server's space is (300, 700) on screen.
    const Rect primary(0, 0, 1440, 900);
    std::vector<Point> asked;
    // Records the points it is asked about, so the test can tell both that a lookup happened and
    // in which coordinate space.
    const auto atPoint = [&](Point point) -> std::optional<os::WindowID> {
        asked.push_back(point);
        return point == Point{300, 700} ? std::optional<os::WindowID>(9) : std::nullopt;
    };

    // An event with its own window number is answered from that number. The location is set as
    // well, to show that it is not consulted.
    auto own = event(EventType::leftMouseDown);
    own.windowNumber = 5;
    own.location = Point{300, 200};
    EXPECT_EQ(windowNumberOfEvent(own, primary, atPoint), 5u);
    EXPECT_TRUE(asked.empty());

    // Without a window number the location decides: y 200 from the top of a 900 high screen
    // becomes 900 - 200 = 700 from the bottom, where the lookup finds window 9.
    auto located = event(EventType::leftMouseDown);
    located.location = Point{300, 200};
    EXPECT_EQ(windowNumberOfEvent(located, primary, atPoint), 9u);
    EXPECT_EQ(asked, (std::vector<Point>{{300, 700}}));

    EXPECT_EQ(windowNumberOfEvent(located, std::nullopt, atPoint), std::nullopt) << "no screen";
    EXPECT_EQ(windowNumberOfEvent(event(EventType::leftMouseDown), primary, atPoint), std::nullopt)
        << "no location";
    // The size is still 1 from the lookup before, so neither a lack of screen nor a lack of
    // location led to a query.
    EXPECT_EQ(asked.size(), 1u);
}

TEST(WindowHistoryInteractionTest, TheWatchedEventMaskIsThePlatformsOne) {
    // The set bits are 1, 3, 10, 22 and 25: left mouse down, right mouse down, key down, scroll
    // wheel and other mouse down in the platform's event numbering.
    EXPECT_EQ(windowHistoryInteractionEventMask, 0x240040Au);
    // The sum of shift 0x20000, control 0x40000, option 0x80000 and command 0x100000.
    EXPECT_EQ(eventFlags(ShortcutModifierSet{.command = true, .control = true, .option = true, .shift = true}),
              0x1E0000u);
}

}  // namespace
}  // namespace torvane::window_history_interaction_tests
