/*
 * Hands Hyper key events and replayed keys straight to the engine, with one chord typed through
 * the system's hot key for comparison, and checks the strings its callbacks record. A test
 * registers shortcuts, a Quick Layout hold or overlay controls, sends presses and releases in
 * order, then drains the record with takeCalls. Whatever a step leaves undrained turns up in the
 * next comparison, which is why some takeCalls results are dropped on purpose. Time passes on the
 * simulated clock, so advance decides whether a press is a tap or a hold.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"

namespace torvane::testing::global_hotkey_engine_injected_input_tests {
namespace {

using namespace std::chrono_literals;
using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;
using Trigger = HyperKeyTriggerEvent;

class GlobalHotkeyEngineInjectedInputTest : public GlobalHotkeyEngineTest {
protected:
    // Trigger events carry their time as seconds in a double. Taking it from the simulated clock
    // keeps those times in step with advance, so an up sent after advance(100ms) is 0.1 later than
    // its down.
    double now() const { return std::chrono::duration<double>(world.clock.systemUptime()).count(); }
    static bool noKeyDown() { return false; }

    // Built after the base fixture's constructor has run and destroyed before the base is, so
    // makeEngine may rely on what the base holds.
    std::unique_ptr<GlobalHotkeyEngine> engine = makeEngine();
};

TEST_F(GlobalHotkeyEngineInjectedInputTest, OfTwoMatchingShortcutsTheOneRegisteredFirstFires) {
    // Command+K also matches Hyper+K, since Control and Option beyond a chord are not looked at.
    const auto commandK = shortcut(vk::k, "K", HyperShortcutLayer::base, {.command = true});
    const auto hyperK = shortcut(vk::k, "K");
    // Both orders are tried with the same two shortcuts, so a winner picked by anything but
    // registration order, such as the fuller chord, fails one of the rounds.
    for (const bool commandFirst : {true, false}) {
        engine->unregisterAll();
        if (commandFirst) engine->registerShortcut(commandK, Owner::cycleAppWindows(), Policy::interrupt);
        engine->registerShortcut(hyperK, Owner::cycleWorkspaceWindows(), Policy::interrupt);
        if (!commandFirst) engine->registerShortcut(commandK, Owner::cycleAppWindows(), Policy::interrupt);
        // Drops what registering may have logged, leaving just the two firing lines to compare.
        logStore->clear();

        // The same key takes both routes, first the system's hot key and then a replayed press.
        // Each must pick the same winner, hence the name twice in the calls and once behind each
        // log prefix.
        typeChord(hyperKeys, vk::k);
        EXPECT_TRUE(engine->handleKeyDown(vk::k, hyperFlags, noShift, true));
        const std::string winner = commandFirst ? "cycleAppWindows" : "cycleWorkspaceWindows";
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"event " + winner, "event " + winner}));
        EXPECT_EQ(log(), (std::vector<std::string>{"System hotkey fired: " + winner, "Injected hotkey fired: " + winner}));
    }

    // The result of fire tells whether a shortcut matched, not whether somebody was told. K is
    // still registered from the last round, while J never was.
    engine->onEvent = nullptr;
    EXPECT_TRUE(engine->fire(vk::k, hyperFlags, noShift, false)) << "a match counts without a client";
    EXPECT_FALSE(engine->fire(vk::j, hyperFlags, noShift, false));
}

TEST_F(GlobalHotkeyEngineInjectedInputTest, TheBuiltInHyperKeyDrivesTheMachineOnlyWhenItIsInUse) {
    // Neither a registration nor physical input is set up yet. The second press below has the
    // registration, so the input setting alone holds it back.
    engine->handleHyperKeyEvent(Trigger::down(now(), noShift), noKeyDown);
    registerQuickLayoutHold(*engine);
    engine->handleHyperKeyEvent(Trigger::down(now(), noShift), noKeyDown);
    EXPECT_TRUE(takeCalls().empty()) << "not while the Hyper state comes from the modifier flags";

    engine->setUsesPhysicalHyperInput(true);
    // A release with no press before it must leave no trace: the calls compared below hold a
    // single holdStart and no holdRelease.
    engine->handleHyperKeyEvent(Trigger::up(now()), noKeyDown);
    engine->handleHyperKeyEvent(Trigger::down(now(), noShift), noKeyDown);
    engine->handleHyperKeyEvent(Trigger::down(now(), noShift), noKeyDown);
    EXPECT_TRUE(engine->isPhysicalHyperDown());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"holdStart quickLayoutHold"}) << "a repeated press starts nothing";

    // A cancelled trigger ends the hold without counting as a release, so the client gets
    // holdCancel in place of holdRelease.
    engine->handleHyperKeyEvent(Trigger::cancelled(), noKeyDown);
    settle();
    EXPECT_FALSE(engine->isPhysicalHyperDown());
    EXPECT_EQ(engine->modifierOnlyStateMachine().phase(), ModifierOnlyHotkeyStateMachine::Phase::idle);
    EXPECT_EQ(world.clock.pendingTimerCount(), 0u) << "the hold timer is cancelled";
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"holdCancel quickLayoutHold"}) << "the hold that began is told its end";
    // One second is past the 500 ms hold, so a timer that survived the cancellation would show up
    // here as a fired hold.
    advance(1s);
    EXPECT_TRUE(takeCalls().empty());

    // Physical input stays switched on, which leaves the missing registration as the one reason
    // for ignoring the press.
    engine->setModifierOnlyRegistration(std::nullopt);
    engine->handleHyperKeyEvent(Trigger::down(now(), noShift), noKeyDown);
    EXPECT_FALSE(engine->isPhysicalHyperDown()) << "nothing without a registration";
}

TEST_F(GlobalHotkeyEngineInjectedInputTest, AHyperTapStepsForwardWithShiftBackWithoutAndNotAtAllWhenShiftIsUnknown) {
    registerQuickLayoutHold(*engine);
    engine->setUsesPhysicalHyperInput(true);
    engine->modifierOnlyStateMachine().historyNavigationMode = HyperHistoryNavigationMode::singleTap;
    // A default-constructed snapshot stands for a Shift state that could not be determined. It
    // yields no step, since a guess could move through the history in the wrong direction.
    const std::pair<HyperKeyPhysicalShiftSnapshot, std::vector<std::string>> cases[] = {
        {noShift, {"event windowHistoryBack"}},
        {leftShift, {"event windowHistoryForward"}},
        {rightShift, {"event windowHistoryForward"}},
        {HyperKeyPhysicalShiftSnapshot{}, {}},
    };
    for (const auto& [shifts, navigation] : cases) {
        // The Shift state travels with the press, and the release carries none, so the direction
        // follows from what was held when Hyper went down.
        engine->handleHyperKeyEvent(Trigger::down(now(), shifts), noKeyDown);
        // 100 ms is well short of the 500 ms hold, so the release counts as a tap.
        advance(100ms);
        engine->handleHyperKeyEvent(Trigger::up(now()), noKeyDown);
        // The hold is reported in each case, even with Shift unknown, and its release comes before
        // the history step.
        auto expected = std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold"};
        expected.insert(expected.end(), navigation.begin(), navigation.end());
        EXPECT_EQ(takeCalls(), expected);
    }
}

TEST_F(GlobalHotkeyEngineInjectedInputTest, ReplayedHyperWorksWithoutARegistrationButReportsNoHold) {
    // Replayed Hyper needs neither a registration nor physical input: the state machine runs with
    // its own default duration, and there is simply no client to report to.
    engine->injectHyperKeyDown();
    settle();
    ASSERT_EQ(world.clock.nextDeadline(), world.clock.now() + 500ms) << "the default hold duration";
    // Runs exactly to the deadline, so the hold elapses inside the machine. The empty record
    // afterwards shows that an elapsed hold without a registration stays silent.
    advance(500ms);
    engine->injectHyperKeyUp();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(engine->modifierOnlyStateMachine().phase(), ModifierOnlyHotkeyStateMachine::Phase::idle);

    registerQuickLayoutHold(*engine);
    engine->injectHyperKeyDown();
    engine->injectHyperKeyUp();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold"}));
    // The release line names the source that ended the hold, here the injected input.
    EXPECT_EQ(log().back(), "Modifier-only Injected input hold released: quickLayoutHold");
}

TEST_F(GlobalHotkeyEngineInjectedInputTest, ReplayedKeysReachTheControlsBeforeTheShortcuts) {
    // A global shortcut on the bare left arrow keeps the system's hot key, yet a replayed arrow
    // goes to the open Layout Creator first.
    engine->registerShortcut(shortcut(vk::leftArrow, "LEFT", HyperShortcutLayer::base, {}), Owner::cycleAppWindows(), Policy::interrupt);
    // The empty braces pick the default action key, Shift, which is why the second arrow below
    // combines where the first one moves.
    engine->applyLayoutCreatorHotkeyConfiguration({true, {}, false});
    EXPECT_TRUE(engine->handleKeyDown(vk::leftArrow, 0, noShift, true));
    EXPECT_TRUE(engine->handleKeyDown(vk::leftArrow, Flag::shift, leftShift, true));
    EXPECT_TRUE(engine->handleKeyDown(vk::deleteKey, Flag::command, noShift, true));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"layoutCreator move(left)", "layoutCreator combine(left)",
                                                     "layoutCreator deleteWorkspace"}));
    // With Control held it is no control, so the shortcut fires.
    EXPECT_TRUE(engine->handleKeyDown(vk::leftArrow, Flag::control, noShift, true));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"event cycleAppWindows"});

    // Quick Layout controls come after the Layout Creator's; F18 and unknown keys are never taken.
    engine->applyLayoutCreatorHotkeyConfiguration({false, {}, false});
    // Registers the hold again after the Layout Creator is closed, so the Quick Layout controls
    // are now the ones asked about a replayed key.
    registerQuickLayoutHold(*engine);
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {}, false, {}});
    EXPECT_TRUE(engine->handleKeyDown(vk::tab, hyperFlags, noShift, true));
    // False leaves the key to the caller. Q is neither a control nor a registered shortcut, so
    // there is nothing to take it for.
    EXPECT_FALSE(engine->handleKeyDown(vk::f18, hyperFlags, noShift, true));
    EXPECT_FALSE(engine->handleKeyDown(vk::q, hyperFlags, noShift, true));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout advanceScreen"});
}

TEST_F(GlobalHotkeyEngineInjectedInputTest, AReplayedShiftIsConsumedOnlyWhenItIsTheActionKeyOfAnOpenSession) {
    EXPECT_FALSE(engine->handleKeyDown(vk::shift, Flag::shift, leftShift, true));
    registerQuickLayoutHold(*engine);
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {}, false, {}});
    // The default action key accepts either Shift key, so the refusals that follow come from the
    // missing session and not from the choice of key.
    EXPECT_TRUE(engine->overlayControls().isLayoutActionKey(vk::rightShift));
    // No Quick Layout session: the action key is only Shift, and goes on to the app.
    EXPECT_FALSE(engine->handleKeyDown(vk::shift, Flag::shift, leftShift, true));
    // The release has to get the same answer as its press. Had it been consumed here, the app
    // would have seen Shift go down and never come up.
    EXPECT_FALSE(engine->consumeInjectedKey(vk::shift, 0, noShift));
    EXPECT_FALSE(engine->handleKeyDown(vk::rightShift, Flag::shift, rightShift, true));
    EXPECT_FALSE(engine->consumeInjectedKey(vk::rightShift, 0, noShift));
    takeCalls();

    // The Hyper key held opens the session, which claims it.
    engine->injectHyperKeyDown();
    // Drops the holdStart that opening the session recorded.
    takeCalls();
    EXPECT_TRUE(engine->handleKeyDown(vk::shift, hyperFlags | Flag::shift, leftShift, true));
    // The very same press with the last argument false is declined, and it records no second
    // change: the list below has one entry.
    EXPECT_FALSE(engine->handleKeyDown(vk::shift, hyperFlags | Flag::shift, leftShift, false)) << "only replayed keys";
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"quickLayout actionModifierChanged(1)"});
    // Letting the action key go gives two calls, the change to 0 and then the end. The A after it
    // is no action key, so its release is not claimed.
    EXPECT_TRUE(engine->consumeInjectedKey(vk::shift, hyperFlags, noShift));
    EXPECT_FALSE(engine->consumeInjectedKey(vk::a, hyperFlags, noShift));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"quickLayout actionModifierChanged(0)", "quickLayout actionModifierEnded"}));
    // A Shift pressed in the session and let go after it is still the engine's to the end.
    EXPECT_TRUE(engine->handleKeyDown(vk::shift, hyperFlags | Flag::shift, leftShift, true));
    // Hyper goes up first, which closes the session while Shift is still down. The app never got
    // that Shift press, so it must not get a lone release either.
    engine->injectHyperKeyUp();
    EXPECT_TRUE(engine->consumeInjectedKey(vk::shift, 0, noShift));
    takeCalls();

    // The Layout Creator's open controls claim it without the Hyper key.
    engine->applyLayoutCreatorHotkeyConfiguration({true, {}, false});
    EXPECT_TRUE(engine->handleKeyDown(vk::shift, Flag::shift, leftShift, true));
    EXPECT_TRUE(engine->consumeInjectedKey(vk::shift, 0, noShift));
    engine->applyLayoutCreatorHotkeyConfiguration({false, {}, false});
    takeCalls();

    // With F as the action key, Shift loses its role, and a replayed Shift goes on to the app even
    // in an open session.
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {KeyBinding{vk::f, "F"}, false, false}, false, {}});
    EXPECT_FALSE(engine->overlayControls().isLayoutActionKey(vk::shift));
    engine->injectHyperKeyDown();
    EXPECT_TRUE(engine->handleKeyDown(vk::f, hyperFlags, noShift, true));
    EXPECT_FALSE(engine->handleKeyDown(vk::shift, hyperFlags | Flag::shift, leftShift, true));
    engine->injectHyperKeyUp();
}

}  // namespace
}  // namespace torvane::testing::global_hotkey_engine_injected_input_tests
