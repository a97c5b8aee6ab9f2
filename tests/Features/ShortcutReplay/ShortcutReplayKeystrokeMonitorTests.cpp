/*
 * Checks how the monitor turns keyboard events into overlay calls, by driving a simulated keyboard
 * and comparing the recorded calls as text. The monitor is already running when a test body
 * begins. A test presses keys or posts raw flag changes, then takes the recorded calls through
 * seen(). Modifier results depend on the flags of the events before them, so the order of posts
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeMonitor.hpp"
#include "Foundation/ManualClock.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "ShortcutReplayTestSupport.hpp"

namespace torvane::shortcut_replay_keystroke_monitor_tests {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
namespace vk = os::vk;

class ShortcutReplayKeystrokeMonitorTest : public ::testing::Test {
protected:
    ShortcutReplayKeystrokeMonitorTest() { EXPECT_TRUE(monitor.start()); }

    // Advancing by zero runs work that is already due without moving time. Taking the list empties
    // it, so each expectation covers only the calls since the previous one.
    Strings seen() {
        clock.advance(0ms);
        return std::exchange(overlay.calls, {});
    }

    // A flags change as another program or a tap would post it.
    void postFlags(os::EventFlags flags, std::int64_t marker = 0) {
        auto event = keyboard.createKeyboardEvent(os::EventSource{.userData = marker}, 55, true);
        // The factory call makes a key event, so the type is overwritten here. Key code 55 stays
        // the same for every flags value, which means the expected keycaps follow from the flags
        // alone.
        event->type = os::EventType::flagsChanged;
        event->flags = flags;
        keyboard.post(*event);
    }

    // Order matters: later members use earlier ones, and the monitor is destroyed first, while the
    // taps, executor and overlay still exist.
    ManualExecutor executor;
    ManualClock clock{executor};
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    testing::RecordingKeystrokeVisualizer overlay;
    ShortcutReplayKeystrokeMonitor monitor{keyboard.eventTaps(), executor, &overlay, Logger()};
};

TEST_F(ShortcutReplayKeystrokeMonitorTest, ModifiersAreHeldAndKeysShortPresses) {
    keyboard.pressKey(vk::command);
    keyboard.tapKey(vk::c);
    keyboard.pressKey(vk::v);
    keyboard.repeatKey(vk::v);
    keyboard.releaseKey(vk::v);
    keyboard.releaseKey(vk::command);
    EXPECT_EQ(seen(), (Strings{"keyDown held Command", "keyDown transient c", "keyUp c", "keyDown transient v",
                               "keyUp v", "keyUp Command"}));
}

TEST_F(ShortcutReplayKeystrokeMonitorTest, TheHyperModifiersShowAsOneKeycap) {
    keyboard.pressKey(vk::shift);
    postFlags(0x1C0000 | 0x20000);
    EXPECT_EQ(seen(), (Strings{"keyDown held Shift", "keyDown held Hyper"}));
    // Hyper stays while any of its three bits is left: 0x140000 lacks Option and 0x100000 is
    // Command alone. Only 0x20000, with none of them, lifts it; Shift stays held throughout.
    postFlags(0x140000 | 0x20000);
    postFlags(0x100000 | 0x20000);
    EXPECT_EQ(seen(), Strings{});
    postFlags(0x20000);
    EXPECT_EQ(seen(), Strings{"keyUp Hyper"});

    // One by one: Command, then Option, then all three become Hyper.
    postFlags(0x100000);
    postFlags(0x180000);
    postFlags(0x1C0000);
    EXPECT_EQ(seen(), (Strings{"keyUp Shift", "keyDown held Command", "keyDown held Option", "keyUp Option Command",
                               "keyDown held Hyper"}));
    postFlags(0x10000);
    EXPECT_EQ(seen(), (Strings{"keyUp Hyper", "keyDown held Caps Lock"}));
}

TEST_F(ShortcutReplayKeystrokeMonitorTest, TheReplaysOwnEventsAreLeftToThePoster) {
    postFlags(0x100000, replayEventMarker);
    auto event = keyboard.createKeyboardEvent(os::EventSource{.userData = replayEventMarker}, vk::a, true);
    keyboard.post(*event);
    EXPECT_EQ(seen(), Strings{});
    keyboard.tapKey(vk::b);
    EXPECT_EQ(seen(), (Strings{"keyDown transient b", "keyUp b"}));
}

TEST_F(ShortcutReplayKeystrokeMonitorTest, ADisabledTapForgetsItsModifiersAndComesBack) {
    const auto tap = keyboard.eventTaps().chain().back();
    keyboard.pressKey(vk::command);
    EXPECT_EQ(seen(), Strings{"keyDown held Command"});
    keyboard.eventTaps().disableByUserInput(tap);
    EXPECT_EQ(seen(), Strings{"clear"});
    EXPECT_TRUE(keyboard.eventTaps().isEnabled(tap));
    // The keyboard still holds Command, but the monitor has forgotten it, so this event's flags
    // bring both modifiers back in one call.
    keyboard.pressKey(vk::option);
    EXPECT_EQ(seen(), Strings{"keyDown held Option Command"});
}

TEST_F(ShortcutReplayKeystrokeMonitorTest, StartingTwiceInstallsOneTapAndStopClearsTheKeys) {
    EXPECT_TRUE(monitor.start());
    EXPECT_EQ(keyboard.eventTaps().chain().size(), 1u);
    keyboard.pressKey(vk::command);
    seen();
    monitor.stop();
    EXPECT_EQ(seen(), Strings{"clear"});
    EXPECT_TRUE(keyboard.eventTaps().chain().empty());
    keyboard.releaseKey(vk::command);
    monitor.stop();
    EXPECT_EQ(seen(), Strings{});

    keyboard.eventTaps().setRefusesCreation(true);
    EXPECT_FALSE(monitor.start());
    EXPECT_FALSE(monitor.isRunning());
}

}  // namespace
}  // namespace torvane::shortcut_replay_keystroke_monitor_tests
