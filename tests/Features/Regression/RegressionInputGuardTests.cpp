// The input guard on the simulated desktop: the person's keys, clicks and scrolls never reach an
// app during a run, the replay's own keys do, and a 2-second Escape hold asks the run to stop.

#include "Features/Regression/RegressionInputGuard.hpp"

#include <gtest/gtest.h>

#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::regression_input_guard_tests {
namespace {

// Zero is a real key code, so it cannot double as a value for no key.
constexpr os::KeyCode keyA = 0;
constexpr os::KeyCode shiftKey = 56;
constexpr os::KeyCode escapeKey = 53;

// Keeps the last values it was given. hide() clears only `shown`, so the title and `intercepts`
// still read as before once the overlay is gone.
class RecordingOverlay final : public RegressionInputOverlayPresenting {
public:
    void show(const std::string& caseTitle, bool interceptsMouse) override {
        shown = true;
        title = caseTitle;
        intercepts = interceptsMouse;
    }
    void setCaseTitle(const std::string& caseTitle) override { title = caseTitle; }
    void hide() override { shown = false; }

    bool shown = false;
    bool intercepts = false;
    std::string title;
};

class RegressionInputGuardTest : public ::testing::Test {
protected:
    // The stop callback only counts. `stops` is never reset, so a test that goes on after a stop
    // checks the running total.
    RegressionInputGuardStartResult start(const std::string& title = "Switch to Mail") {
        return guard.start(title, [this] { ++stops; });
    }
    // A total since the journal was last cleared, with a key's press and release counting as two
    // events.
    std::size_t delivered() const { return keyboard.deliveredEvents().size(); }
    // Leaves the key down, so release() has to follow. The press is processed before time moves,
    // so the hold is measured from the press, and the second run carries out what fell due
    // meanwhile.
    void hold(os::KeyCode key, Duration duration) {
        keyboard.pressKey(key);
        world.runUntilIdle();
        world.advance(duration);
        world.runUntilIdle();
    }
    void release(os::KeyCode key) {
        keyboard.releaseKey(key);
        world.runUntilIdle();
    }

    // The keyboard belongs to the world, the tap is built on the keyboard and the guard on the tap
    // and overlay, so this order must stay. In destruction the guard goes before what it uses.
    os::SimulatedWorld world{os::DesktopBuilder().display(Rect(0, 0, 1440, 900)).app("Editor", "org.example.editor", 501)};
    os::SimulatedKeyboard& keyboard = world.desktop.keyboard();
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    RegressionInputEventTap tap{keyboard.eventTaps(), keyboard, world.clock, std::chrono::seconds(2), Logger("App", logs, world.clock)};
    RecordingOverlay overlay;
    RegressionInputGuard guard{tap, overlay, keyboard, world.executor, Logger("App", logs, world.clock)};
    int stops = 0;
};

TEST_F(RegressionInputGuardTest, PhysicalInputIsDroppedAndTheReplaysOwnKeysPass) {
    ASSERT_EQ(start(), RegressionInputGuardStartResult::started);
    EXPECT_TRUE(overlay.shown);
    EXPECT_TRUE(overlay.intercepts);
    EXPECT_EQ(overlay.title, "Switch to Mail");

    keyboard.tapKey(keyA);
    keyboard.typeChord({shiftKey}, keyA);
    keyboard.pressMouseButton(0);
    keyboard.releaseMouseButton(0);
    keyboard.scrollWheel();
    world.runUntilIdle();
    EXPECT_EQ(delivered(), 0u);

    // Synthetic events pass only with the replay poster's mark; 0 is what hardware carries.
    auto unmarked = keyboard.createEventSource(os::EventSourceStateID::hidSystemState);
    // Event creation needs a source, so the test stops here if there is none.
    ASSERT_TRUE(unmarked);
    unmarked->userData = 0;
    keyboard.post(*keyboard.createKeyboardEvent(unmarked, keyA, true));
    keyboard.post(*keyboard.createKeyboardEvent(unmarked, keyA, false));
    world.runUntilIdle();
    EXPECT_EQ(delivered(), 0u);
    // A copy of the same source in which only the mark changes, so the mark alone decides that
    // these two events pass.
    auto marked = *unmarked;
    marked.userData = replayEventMarker;
    keyboard.post(*keyboard.createKeyboardEvent(marked, keyA, true));
    keyboard.post(*keyboard.createKeyboardEvent(marked, keyA, false));
    world.runUntilIdle();
    EXPECT_EQ(delivered(), 2u);

    guard.stop();
    keyboard.tapKey(keyA);
    world.runUntilIdle();
    // The two marked events from before plus the press and release of this physical key, which
    // passes now that the guard has stopped.
    EXPECT_EQ(delivered(), 4u);
    EXPECT_FALSE(overlay.shown);
    // The tap is removed from the chain by the stop, not just switched off.
    EXPECT_TRUE(keyboard.eventTaps().chain().empty());
    EXPECT_EQ(logs->messages(), (std::vector<std::string>{"Regression input guard started", "Regression input guard stopped"}));
    // A second stop is harmless and says nothing.
    guard.stop();
    EXPECT_EQ(logs->messages().size(), 2u);
}

TEST_F(RegressionInputGuardTest, HoldingEscapeForTwoSecondsStopsTheRunOnce) {
    ASSERT_EQ(start(), RegressionInputGuardStartResult::started);
    // Released after 1.5 of the 2 seconds. The 5 seconds that follow would set off a timer that
    // the release had failed to cancel.
    hold(escapeKey, std::chrono::milliseconds(1500));
    release(escapeKey);
    world.advance(std::chrono::seconds(5));
    world.runUntilIdle();
    EXPECT_EQ(stops, 0);

    // Auto-repeat neither starts nor restarts the hold.
    hold(escapeKey, std::chrono::milliseconds(1000));
    keyboard.repeatKey(escapeKey);
    world.runUntilIdle();
    // 1000 + 999 ms is one millisecond short of the limit, and the next millisecond completes it.
    // Had the repeat restarted the hold, only 1000 ms would have counted by then.
    world.advance(std::chrono::milliseconds(999));
    world.runUntilIdle();
    EXPECT_EQ(stops, 0);
    world.advance(std::chrono::milliseconds(1));
    world.runUntilIdle();
    EXPECT_EQ(stops, 1);
    release(escapeKey);

    // Longer than the limit again, but the guard has already asked for a stop and does not ask
    // twice in one run.
    hold(escapeKey, std::chrono::seconds(3));
    release(escapeKey);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(delivered(), 0u);
}

TEST_F(RegressionInputGuardTest, ARunDoesNotStartWhileAKeyOrButtonIsHeld) {
    // A modifier by itself is enough to refuse the start. The refusal must leave no trace: no
    // overlay, no active guard and no tap in the chain.
    keyboard.pressKey(shiftKey);
    world.runUntilIdle();
    EXPECT_EQ(start(), RegressionInputGuardStartResult::inputInUse);
    EXPECT_FALSE(overlay.shown);
    EXPECT_FALSE(guard.isActive());
    EXPECT_TRUE(keyboard.eventTaps().chain().empty());
    release(shiftKey);

    keyboard.pressMouseButton(1);
    world.runUntilIdle();
    EXPECT_EQ(start(), RegressionInputGuardStartResult::inputInUse);
    keyboard.releaseMouseButton(1);
    world.runUntilIdle();

    // Keys and buttons are up again, so the refused tap is the only thing left to stop the start.
    keyboard.eventTaps().setRefusesCreation(true);
    EXPECT_EQ(start(), RegressionInputGuardStartResult::tapUnavailable);
    // Compares the whole log, which also shows that the two refusals for held input wrote nothing.
    EXPECT_EQ(logs->messages(), std::vector<std::string>{"Regression input event tap could not be installed"});
    keyboard.eventTaps().setRefusesCreation(false);

    ASSERT_EQ(start("First"), RegressionInputGuardStartResult::started);
    // Starting again only changes the title.
    EXPECT_EQ(start("Second"), RegressionInputGuardStartResult::started);
    EXPECT_EQ(overlay.title, "Second");
    // One tap in the chain: the second start did not install another.
    EXPECT_EQ(keyboard.eventTaps().chain().size(), 1u);
}

// The person's devices are held for the length of the guard: what the taps pass reaches no app,
// and a hold another program refuses keeps the run from starting, with nothing left installed.
TEST_F(RegressionInputGuardTest, ThePersonsDevicesAreHeldWhileTheGuardRunsAndARefusedHoldRefusesTheRun) {
    // A held device's key passes the taps and reaches nothing else; posted keys go on.
    std::vector<os::KeyEvent> heard;
    // Sits at the end of the chain and only listens, so it hears what the taps ahead of it let
    // through, whether or not an app receives it.
    keyboard.eventTaps().createSessionEventTap(os::EventTapPlacement::tailAppend, os::EventTapOptions::listenOnly,
                                               os::keyboardEventMask, [&](const os::KeyEvent& event) {
                                                   heard.push_back(event);
                                                   return event;
                                               });
    // The hold is taken directly on the keyboard, without the guard, to show its effect apart from
    // the guard's tap.
    ASSERT_TRUE(keyboard.holdPhysicalInput());
    keyboard.tapKey(keyA);
    auto source = keyboard.createEventSource(os::EventSourceStateID::hidSystemState);
    keyboard.post(*keyboard.createKeyboardEvent(source, keyA, true));
    keyboard.post(*keyboard.createKeyboardEvent(source, keyA, false));
    world.runUntilIdle();
    // Two events from the physical key and two posted ones. The taps see all four, and the hold
    // keeps the physical pair from the app.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(delivered(), 2u) << "only the posted key reached the app";
    // The hold is given back and the journal emptied so that the guard's own hold and the counts
    // below start fresh.
    keyboard.releasePhysicalInput();
    keyboard.clearJournal();

    ASSERT_EQ(start(), RegressionInputGuardStartResult::started);
    EXPECT_TRUE(keyboard.isHoldingPhysicalInput());
    guard.stop();
    EXPECT_FALSE(keyboard.isHoldingPhysicalInput());
    keyboard.tapKey(keyA);
    world.runUntilIdle();
    EXPECT_EQ(delivered(), 2u);

    // The guard reports a refused hold with the same result as a refused tap, and has to take its
    // own tap out again.
    keyboard.setRefusesPhysicalInputHold(true);
    EXPECT_EQ(start(), RegressionInputGuardStartResult::tapUnavailable);
    EXPECT_EQ(keyboard.eventTaps().chain().size(), 1u) << "only the listening tap is left";
    EXPECT_FALSE(guard.isActive());
    EXPECT_FALSE(overlay.shown);
}

// The system switching the tap off would let the person's input through: it is switched on again
// and the run is asked to stop, once.
TEST_F(RegressionInputGuardTest, ATapTheSystemSwitchedOffIsSwitchedOnAndStopsTheRun) {
    ASSERT_EQ(start(), RegressionInputGuardStartResult::started);
    const auto chain = keyboard.eventTaps().chain();
    ASSERT_EQ(chain.size(), 1u);
    // The chain was read while the tap was in place, and its size was checked first, so chain[0]
    // is the guard's tap.
    keyboard.eventTaps().disableByUserInput(chain[0]);
    world.runUntilIdle();
    EXPECT_TRUE(keyboard.eventTaps().isEnabled(chain[0]));
    EXPECT_EQ(stops, 1);
    // This takes effect only when an event reaches the tap, hence the key that follows. The tap is
    // switched on a second time, while the count of stops stays at one.
    keyboard.eventTaps().injectTimeoutOnNextCallback(chain[0]);
    keyboard.tapKey(keyA);
    world.runUntilIdle();
    EXPECT_TRUE(keyboard.eventTaps().isEnabled(chain[0]));
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace torvane::regression_input_guard_tests
