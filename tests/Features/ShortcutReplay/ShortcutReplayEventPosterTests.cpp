/*
 * Drives the poster against a simulated keyboard, a recording engine and a recording overlay, then
 * compares the exact sequences they saw. A key-down is posted unless the engine consumes it, while
 * Hyper goes to the engine and overlay and only lends its flags to posted keys. The poster
 * remembers pressed keys until keyUp or releaseAll, so the calls within a test build on one
 * another. Time moves only when a test advances the clock.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Foundation/ManualClock.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "ShortcutReplayTestSupport.hpp"

namespace torvane::shortcut_replay_event_poster_tests {
namespace {

using namespace std::chrono_literals;
using Key = ShortcutReplayPhysicalKey;
using Kind = ShortcutReplayKeystrokeKind;
using Strings = std::vector<std::string>;
using os::EventFlag::command;
using os::EventFlag::control;
using os::EventFlag::option;
using os::EventFlag::shift;

Key key(const char* token) { return Key::keys(token).at(0); }

// What was posted, one line an event: "down 0 flags 0x1C0000 to 7" (the process when posted to one).
std::string describe(const os::PostedKeyEvent& posted) {
    const auto& event = posted.event;
    const char* kind = event.type == os::EventType::flagsChanged ? "flags"
                       : event.type == os::EventType::keyDown    ? "down"
                                                                 : "up";
    // Room for "0x", the 16 hex digits of a 64-bit value and the terminating zero, 19 characters
    // in all.
    char flags[32];
    std::snprintf(flags, sizeof flags, "0x%llX", static_cast<unsigned long long>(event.flags));
    std::string line = std::string(kind) + " " + std::to_string(event.keyCode) + " " + flags;
    if (posted.processIdentifier) line += " to " + std::to_string(*posted.processIdentifier);
    // Only a missing marker is spelled out, so an expected line without "unmarked" also asserts
    // that the event carried replayEventMarker.
    if (event.sourceUserData != replayEventMarker) line += " unmarked";
    return line;
}

// Members are built in declaration order and destroyed in reverse. The poster refers to the
// keyboard, engine, overlay and frontmost, so it has to stay last. Its callback reads frontmost
// when called, which lets a test change the process in front between two key events.
class ShortcutReplayEventPosterTest : public ::testing::Test {
protected:
    Strings posted() const {
        Strings lines;
        for (const auto& event : keyboard.postedEvents()) lines.push_back(describe(event));
        return lines;
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    testing::RecordingHotkeyDriver engine;
    testing::RecordingKeystrokeVisualizer overlay;
    std::optional<os::ProcessID> frontmost;
    ShortcutReplayEventPoster poster{{.keyEvents = keyboard,
                                      .hotkeyDriver = &engine,
                                      .keystrokeVisualizer = &overlay,
                                      .frontmostProcessIdentifier = [this] { return frontmost; }}};
};

TEST_F(ShortcutReplayEventPosterTest, AHyperChordGoesToTheEngineAndTheKeyIsPostedWithHyperFlags) {
    auto press = spawn(context, [this, tokens = Strings{"hyper", "a"}]() -> Task<void> { co_await poster.press(tokens, 90); });
    // Advancing by zero runs the task up to its 90 ms hold. At 89 ms the key is still down, and
    // the last millisecond brings both releases, "a" before Hyper.
    clock.advance(0ms);
    // The engine's log has flags in decimal and posted() has them in hex: 1835008 is 0x1C0000, the
    // sum of command 0x100000, option 0x80000 and control 0x40000.
    EXPECT_EQ(engine.calls, (Strings{"hyper down", "down 0 flags 1835008"}));
    EXPECT_EQ(posted(), Strings{"down 0 0x1C0000"});
    clock.advance(89ms);
    EXPECT_EQ(posted().size(), 1u);
    clock.advance(1ms);
    EXPECT_TRUE(press.isDone());
    EXPECT_EQ(engine.calls, (Strings{"hyper down", "down 0 flags 1835008", "up 0 flags 1835008", "hyper up"}));
    EXPECT_EQ(posted(), (Strings{"down 0 0x1C0000", "up 0 0x1C0000"}));
    EXPECT_EQ(overlay.calls, (Strings{"keyDown transient Hyper a", "keyUp a", "keyUp Hyper"}));
    EXPECT_FALSE(poster.isHyperDown());
}

TEST_F(ShortcutReplayEventPosterTest, KeysTheEngineConsumesAreNeverPosted) {
    engine.consumedKeyCodes = {0};
    poster.keyDown({key("hyper")}, Kind::held);
    poster.keyDown({key("a")}, Kind::held);
    poster.keyUp({key("a")});
    EXPECT_TRUE(posted().empty());
    // The up of a consumed down goes to the engine whatever it answers.
    engine.consumedKeyCodes.clear();
    // Hyper was never released, so this second press of "a" still carries 0x1C0000 although it now
    // reaches the keyboard.
    poster.keyDown({key("a")}, Kind::held);
    EXPECT_EQ(posted(), Strings{"down 0 0x1C0000"});
    EXPECT_EQ(engine.calls.back(), "down 0 flags 1835008");
}

TEST_F(ShortcutReplayEventPosterTest, ModifiersPostFlagsChangesAndShiftCountsOnlyItsOwnKeys) {
    poster.keyDown({key("hyper"), key("lshift"), key("rshift")}, Kind::held);
    poster.keyDown({key("b")}, Kind::held);
    poster.keyUp({key("rshift")});
    poster.keyDown({key("c")}, Kind::held);
    poster.releaseAll();
    // Shift adds 0x20000 to Hyper's 0x1C0000, giving 0x1E0000. The last three entries come from
    // releaseAll, which lets go of the latest key first: c (8), b (11), left Shift (56), then
    // Hyper, which shows only in the engine's calls.
    EXPECT_EQ(posted(), (Strings{"flags 56 0x1E0000", "flags 60 0x1E0000", "down 11 0x1E0000", "flags 60 0x1C0000",
                                 "down 8 0x1C0000", "up 8 0x1C0000", "up 11 0x1C0000", "flags 56 0x1C0000"}));
    // The engine learns which Shift keys are down; the keys of one key-down count together.
    EXPECT_EQ(engine.calls[1], "down 56 flags 1966080 L R");
    EXPECT_EQ(engine.calls[2], "down 60 flags 1966080 L R");
    EXPECT_EQ(engine.calls.back(), "hyper up");
    EXPECT_TRUE(poster.pressedKeys().empty());
    EXPECT_EQ(overlay.calls.back(), "clear");
}

TEST_F(ShortcutReplayEventPosterTest, RepeatedAndUnheldKeysChangeNothing) {
    // The doubled "a" counts once. Keys go down in list order, so "a" is posted with flags 0x0
    // before Command adds 0x100000.
    poster.keyDown({key("a"), key("a"), key("cmd")}, Kind::held);
    EXPECT_EQ(overlay.calls, Strings{"keyDown held a Command"});
    poster.keyDown({key("a")}, Kind::held);
    poster.keyUp({key("b")});
    poster.keyDown({key("hyper")}, Kind::held);
    poster.keyDown({key("hyper")}, Kind::held);
    EXPECT_EQ(std::ranges::count(engine.calls, std::string("hyper down")), 1);
    EXPECT_EQ(posted(), (Strings{"down 0 0x0", "flags 55 0x100000"}));
    // Two calls are the first combination and the first Hyper; the repeated downs and the up of
    // the unheld "b" never reach the overlay.
    EXPECT_EQ(overlay.calls.size(), 2u);
    // A combination goes up last first.
    poster.keyUp({key("a"), key("cmd")});
    EXPECT_EQ(posted().back(), "up 0 0x1C0000");
    // Command's own release still shows 0x1C0000, because the held Hyper supplies the command bit
    // too.
    EXPECT_EQ(posted()[posted().size() - 2], "flags 55 0x1C0000");
}

TEST_F(ShortcutReplayEventPosterTest, AStoppedHoldLeavesItsKeysForTheReleaseOfEverything) {
    auto press = spawn(context, [this, tokens = Strings{"cmd", "a"}]() -> Task<void> { co_await poster.press(tokens, 1000); });
    clock.advance(10ms);
    press.cancel();
    // The cancelled task needs a turn on the executor before it can finish. It ends without
    // posting any up, so both keys stay in pressedKeys until releaseAll.
    clock.advance(0ms);
    EXPECT_TRUE(press.isDone());
    EXPECT_EQ(poster.pressedKeys().size(), 2u);
    poster.releaseAll();
    EXPECT_EQ(posted(), (Strings{"flags 55 0x100000", "down 0 0x100000", "up 0 0x100000", "flags 55 0x0"}));
}

TEST_F(ShortcutReplayEventPosterTest, RegressionModeDeliversOnlyToAllowedProcessesInFront) {
    // An empty set allows no process at all, unlike nullopt further down, which lifts the
    // restriction.
    poster.setRegressionAllowedProcessIdentifiers(std::set<os::ProcessID>{});
    frontmost = 7;
    poster.keyDown({key("a")}, Kind::held);
    poster.keyUp({key("a")});
    EXPECT_TRUE(posted().empty());

    poster.setRegressionAllowedProcessIdentifiers(std::set<os::ProcessID>{7});
    poster.keyDown({key("a")}, Kind::held);
    frontmost = 8;
    // The up follows its down to process 7 although 8 is now in front, so 7 is not left with a
    // stuck key.
    poster.keyUp({key("a")});
    poster.keyDown({key("b")}, Kind::held);
    frontmost = std::nullopt;
    poster.keyDown({key("c")}, Kind::held);
    frontmost = 7;
    // Even with 7 in front again, "d" pressed together with Hyper is not posted. The release of b,
    // c and d posts nothing either, since their downs were not delivered.
    poster.keyDown({key("hyper"), key("d")}, Kind::held);
    poster.releaseAll();
    EXPECT_EQ(posted(), (Strings{"down 0 0x0 to 7", "up 0 0x0 to 7"}));

    poster.setRegressionAllowedProcessIdentifiers(std::nullopt);
    poster.keyDown({key("a")}, Kind::held);
    EXPECT_EQ(posted().back(), "down 0 0x0");
}

TEST_F(ShortcutReplayEventPosterTest, WithoutEngineOrOverlayThePosterGoesOn) {
    // This poster shares the fixture's keyboard, so posted() sees its events. Hyper still
    // contributes its flags without an engine to tell.
    ShortcutReplayEventPoster alone{{.keyEvents = keyboard, .frontmostProcessIdentifier = [] { return std::nullopt; }}};
    alone.keyDown({key("hyper"), key("a")}, Kind::held);
    alone.releaseAll();
    EXPECT_EQ(posted(), (Strings{"down 0 0x1C0000", "up 0 0x1C0000"}));
    EXPECT_FALSE(alone.isHyperDown());
}

TEST_F(ShortcutReplayEventPosterTest, WithoutAnEventSourceEventsGoUnmarked) {
    keyboard.setRefusesEventSources(true);
    ShortcutReplayEventPoster unmarked{{.keyEvents = keyboard, .frontmostProcessIdentifier = [] { return std::nullopt; }}};
    unmarked.keyDown({key("a")}, Kind::held);
    EXPECT_EQ(posted(), Strings{"down 0 0x0 unmarked"});
    keyboard.setRefusesKeyboardEvents(true);
    // The keyboard refuses the up, so the count stays at one, yet the key must leave pressedKeys
    // or a later press would count as a repeat.
    unmarked.keyUp({key("a")});
    EXPECT_EQ(posted().size(), 1u);
    EXPECT_TRUE(unmarked.pressedKeys().empty());
}

}  // namespace
}  // namespace torvane::shortcut_replay_event_poster_tests
