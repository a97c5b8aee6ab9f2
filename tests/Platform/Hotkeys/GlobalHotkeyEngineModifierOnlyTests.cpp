/*
 * Types on the simulated keyboard and follows the modifier-only hold from the event sources, a
 * listen-only event tap and the AppKit monitors, through the state machine to the client's
 * callbacks. Registering the hold installs the tap. Pressing the Hyper modifiers then starts a
 * candidate with a timer, and the outcome depends on what comes before the deadline: nothing fires
 * the hold, an early release makes it a tap, and other keys may restart, delay, spoil or cancel
 * it. The tests step the clock by hand, often stopping just short of a deadline to pin it down.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Platform/Hotkeys/GlobalHotkeyEngineTestSupport.hpp"
#include "Platform/Hotkeys/HyperKeyEventMarker.hpp"

namespace torvane::testing::global_hotkey_engine_modifier_only_tests {
namespace {

using namespace std::chrono_literals;
using Owner = ShortcutRegistrationOwner;
using Policy = ModifierOnlyInterveningKeyPolicy;

class GlobalHotkeyEngineModifierOnlyTest : public GlobalHotkeyEngineTest {
protected:
    // Presses the modifiers one at a time, so the engine passes through partial combinations
    // before the full one, as with real fingers.
    void pressHyper() {
        for (const auto key : hyperKeys) press(key);
    }
    // Goes through the keys backwards, so the last one pressed is the first to come up.
    void releaseHyper() {
        for (auto key = hyperKeys.rbegin(); key != hyperKeys.rend(); ++key) release(*key);
    }
    void setHistoryNavigation(HyperHistoryNavigationMode mode) { engine->modifierOnlyStateMachine().historyNavigationMode = mode; }

    // Initialized once the base fixture is constructed and destroyed before it, so the engine does
    // not outlive what it was built on.
    std::unique_ptr<GlobalHotkeyEngine> engine = makeEngine();
};

TEST_F(GlobalHotkeyEngineModifierOnlyTest, TheListenOnlyTapSitsAtTheHeadAndIsEnabledAgainWhenSwitchedOff) {
    registerQuickLayoutHold(*engine);
    const auto tap = engine->modifierOnlyEventTap();
    ASSERT_TRUE(tap);
    // Registering the hold has already installed the tap. Installing it again must neither add a
    // second one to the chain nor write a second log line.
    engine->installModifierOnlyEventTap();
    EXPECT_EQ(keyboard().eventTaps().chain(), std::vector<os::EventTapID>{*tap});
    // Pins the mask bit for bit: a change to the set of events the tap listens for has to be made
    // here as well.
    EXPECT_EQ(GlobalHotkeyEngine::modifierOnlyEventTapMask, 0x2401C0Au);

    // The system can switch a tap off in two ways, after a slow callback or by user input. Either
    // would leave the engine deaf unless it switched the tap on again. The timeout needs an event
    // to strike on, hence the key press.
    keyboard().eventTaps().injectTimeoutOnNextCallback(*tap);
    press(vk::a);
    EXPECT_TRUE(keyboard().eventTaps().isEnabled(*tap));
    keyboard().eventTaps().disableByUserInput(*tap);
    settle();
    EXPECT_TRUE(keyboard().eventTaps().isEnabled(*tap));

    engine->removeModifierOnlyEventTap();
    // Removing twice is harmless. The log below has a single removed line, just as it has a single
    // installed line for two installs.
    engine->removeModifierOnlyEventTap();
    EXPECT_FALSE(keyboard().eventTaps().exists(*tap));
    EXPECT_EQ(log(), (std::vector<std::string>{"Modifier-only CGEvent tap installed", "Modifier-only CGEvent tap re-enabled",
                                               "Modifier-only CGEvent tap re-enabled", "Modifier-only CGEvent tap removed"}));

    // Without Input Monitoring permission the system gives out no tap. The engine logs that and is
    // left with no tap identifier.
    world.desktop.permissions().setInputMonitoringGranted(false);
    logStore->clear();
    engine->installModifierOnlyEventTap();
    EXPECT_FALSE(engine->modifierOnlyEventTap());
    EXPECT_EQ(log(), std::vector<std::string>{"Modifier-only CGEvent tap could not be installed"});
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, TheTapCallbackOnlyCountsAndLeavesTheRestToTheMainExecutor) {
    world.desktop.permissions().setAccessibilityTrusted(false);  // the monitors hear nothing: the tap alone
    registerQuickLayoutHold(*engine);
    // Goes to the keyboard directly, so the events wait in the executor and can be let through one
    // by one.
    for (const auto key : hyperKeys) keyboard().pressKey(key);
    keyboard().tapKey(vk::a);
    // Deliver the five events and nothing else: each passes the tap, which returns at once.
    for (int event = 0; event < 5; ++event) ASSERT_TRUE(world.executor.runOne());
    // The five events are three modifier presses and the down and up of A. Modifier changes are
    // not counted, which leaves 2.
    EXPECT_EQ(engine->eventTapKeyEvents().keyEventSequence(), 2u) << "key events are counted in the callback";
    EXPECT_EQ(engine->modifierOnlyStateMachine().phase(), ModifierOnlyHotkeyStateMachine::Phase::idle);
    EXPECT_TRUE(calls.empty());

    // Now the queued work runs in order: the modifiers start the hold, then A cancels it. Nothing
    // was lost by putting it off.
    settle();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdCancel quickLayoutHold"}));
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, AHoldStartsFiresAndReleasesOnTheClockWhicheverSourceSeesItFirst) {
    // With trust the global monitor sees the change first and the tap's copy is a no-op; without
    // trust only the listen-only tap hears the keyboard.
    for (const auto& [trusted, source] : {std::pair{true, "AppKit monitor"}, std::pair{false, "CGEvent tap"}}) {
        SCOPED_TRACE(source);
        // Accessibility trust decides whether the monitors hear the keyboard, and so which source
        // is the first to report a change.
        world.desktop.permissions().setAccessibilityTrusted(trusted);
        registerQuickLayoutHold(*engine);
        logStore->clear();

        pressHyper();
        // In the trusted round the tap and the monitor both report the same press. A second timer
        // would mean the duplicate had started a second candidate.
        EXPECT_EQ(world.clock.pendingTimerCount(), 1u) << "one candidate, one timer";
        // Stops 10 ms short of the 500 ms duration, where the hold has started but must not have
        // fired.
        advance(490ms);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"holdStart quickLayoutHold"});
        advance(10ms);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"hold quickLayoutHold"});
        releaseHyper();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"holdRelease quickLayoutHold"});
        // Only the release line depends on the source. The started and fired lines read the same
        // in both rounds.
        EXPECT_EQ(log(), (std::vector<std::string>{"Modifier-only hold started: quickLayoutHold", "Modifier-only hold fired: quickLayoutHold",
                                                   std::string("Modifier-only ") + source + " hold released: quickLayoutHold"}));
    }
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, TheHoldLastsTheRegistrationsDurationAndMayBeSilent) {
    // The last argument is the duration in seconds: 0.8 puts the deadline at 800 ms, so 790 ms is
    // still too early and 10 ms more fires the hold.
    registerQuickLayoutHold(*engine, true, 0.8);
    pressHyper();
    advance(790ms);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"holdStart quickLayoutHold"});
    advance(10ms);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"hold quickLayoutHold"});
    releaseHyper();
    takeCalls();

    // Without hold callbacks the taps still navigate.
    registerQuickLayoutHold(*engine, false);
    setHistoryNavigation(HyperHistoryNavigationMode::singleTap);
    logStore->clear();
    pressHyper();
    advance(100ms);
    releaseHyper();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"event windowHistoryBack"});
    // A registration without callbacks is silent in the log too, even though the tap was
    // recognised and moved through the history.
    EXPECT_TRUE(log().empty());
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, AClickOrScrollDuringATapPreventsTheHistoryStep) {
    registerQuickLayoutHold(*engine);
    setHistoryNavigation(HyperHistoryNavigationMode::singleTap);
    // The first entry interrupts nothing. It proves that the tap does step back when left alone,
    // so a missing step in the other rounds is the doing of the mouse.
    const std::vector<std::pair<const char*, std::function<void()>>> interruptions{
        {"nothing", [] {}},
        {"click", [this] {
             keyboard().pressMouseButton(0);
             keyboard().releaseMouseButton(0);
         }},
        {"scroll", [this] { keyboard().scrollWheel(); }},
    };
    for (const auto& [name, interrupt] : interruptions) {
        SCOPED_TRACE(name);
        pressHyper();
        interrupt();
        // Delivers the mouse events while Hyper is still down. Left in the queue, they could
        // arrive too late to count against the tap.
        settle();
        advance(100ms);
        releaseHyper();
        // A click or scroll takes away just the history step. The hold is still reported as
        // started and released, not as cancelled.
        auto expected = std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold"};
        // Compares the text through string_view, as == on two char pointers would compare
        // addresses.
        if (std::string_view(name) == "nothing") expected.push_back("event windowHistoryBack");
        EXPECT_EQ(takeCalls(), expected);
    }
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, ControlKeysKeepTheHoldAliveAndMayStillBeDownWhenItFires) {
    registerQuickLayoutHold(*engine);
    // The fourth value turns on the Vim keys, which makes J a control that moves down.
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {}, true, {}});
    pressHyper();
    advance(400ms);
    press(vk::leftArrow);
    press(vk::j);
    // 800 ms have now passed since Hyper went down, yet no hold fires, because the controls at 400
    // ms restarted the wait. The new deadline is 400 + 500 = 900 ms, which the next 100 ms
    // reaches.
    advance(400ms);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "quickLayout move(left, moving)",
                                                     "quickLayout move(down, moving)"}));
    advance(100ms);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"hold quickLayoutHold"}) << "the arrow and J are still down";
    release(vk::j);
    release(vk::leftArrow);
    releaseHyper();
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, ACountedKeyEventAfterTheLastRestartSpoilsTheHold) {
    registerQuickLayoutHold(*engine);
    // The last list makes 1 a key for temporary shortcuts, so the press below is a control and
    // does not cancel the hold.
    engine->applyQuickLayoutHotkeyConfiguration({true, hyper, {}, false, {KeyBinding{vk::one, "1"}}});
    pressHyper();
    press(vk::one);
    // The release is a key event of its own, counted after the press. The timer still runs, but on
    // firing it finds the candidate interrupted and does nothing.
    release(vk::one);
    logStore->clear();
    advance(500ms);
    // No holdCancel appears: the interruption shows up when the timer fires, and then just in the
    // log.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "quickLayout assignTemporaryShortcut(18-1)"}));
    EXPECT_EQ(log(), std::vector<std::string>{"Modifier-only timer ignored: hold candidate was interrupted before timer fired"});
    releaseHyper();
    EXPECT_TRUE(takeCalls().empty()) << "an interrupted hold is not released";
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, AShortcutThatContinuesQuickLayoutIsNotCountedAndLetsTheHoldFire) {
    registerQuickLayoutHold(*engine);
    engine->registerShortcut(shortcut(vk::k, "K"), Owner::cycleAppWindows(), Policy::continueQuickLayoutAfterFocus);
    engine->registerShortcut(shortcut(vk::a, "A"), Owner::cycleWorkspaceWindows(), Policy::interrupt);
    // Only the key whose policy continues Quick Layout goes into the ignored set. A, registered to
    // interrupt, stays out and cancels the hold further down.
    EXPECT_EQ(engine->eventTapKeyEvents().continuationIgnoredKeyCodes(), std::set<os::KeyCode>{vk::k});

    pressHyper();
    press(vk::k);
    // This is 100 ms past the deadline, but K is still down and the hold waits. Letting K go fires
    // it without any more time on the clock.
    advance(600ms);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "event cycleAppWindows"}));
    release(vk::k);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"hold quickLayoutHold"}) << "fires once the key is up";
    releaseHyper();
    takeCalls();

    pressHyper();
    // No modifiers are passed because Hyper is already held. The client hears of the cancelled
    // hold before the shortcut's event.
    typeChord({}, vk::a);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"holdStart quickLayoutHold", "holdCancel quickLayoutHold",
                                                     "event cycleWorkspaceWindows"}));
    releaseHyper();
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, WithTheBuiltInHyperKeyOnlyItsEventsDriveTheMachine) {
    registerQuickLayoutHold(*engine);
    setHistoryNavigation(HyperHistoryNavigationMode::singleTap);
    engine->setUsesPhysicalHyperInput(true);
    const auto now = [this] { return std::chrono::duration<double>(world.clock.systemUptime()).count(); };

    // Hyper pressed through the modifiers alone does nothing now.
    pressHyper();
    releaseHyper();
    EXPECT_TRUE(takeCalls().empty());

    // Our own synthetic modifiers, and Shift, leave a tap alone; any other modifier spoils it.
    for (const bool spoil : {false, true}) {
        engine->handleHyperKeyEvent(HyperKeyTriggerEvent::down(now(), noShift), [] { return false; });
        // Builds a Command press whose source carries the engine's own marker, which is how the
        // machine tells synthetic modifiers from real ones.
        auto marked = *keyboard().createKeyboardEvent(os::EventSource{os::EventSourceStateID::hidSystemState, hyperKeyEventMarker},
                                                      vk::command, true);
        marked.type = os::EventType::flagsChanged;
        // One event is posted twice, first with the Command flag and then with no flags, which
        // makes a press and a release of the modifier.
        marked.flags = Flag::command;
        keyboard().post(marked);
        marked.flags = 0;
        keyboard().post(marked);
        settle();
        press(vk::shift);
        release(vk::shift);
        if (spoil) {
            // An unmarked Option is a real second modifier. It costs the tap its history step,
            // while the hold still starts and is released as usual.
            press(vk::option);
            release(vk::option);
        }
        advance(100ms);
        engine->handleHyperKeyEvent(HyperKeyTriggerEvent::up(now()), [] { return false; });
        auto expected = std::vector<std::string>{"holdStart quickLayoutHold", "holdRelease quickLayoutHold"};
        if (!spoil) expected.push_back("event windowHistoryBack");
        EXPECT_EQ(takeCalls(), expected) << (spoil ? "spoiled" : "clean");
    }
}

TEST_F(GlobalHotkeyEngineModifierOnlyTest, TheLocalMonitorConsumesOnlyAKeyDownThatFires) {
    // A local monitor sees only events sent to its own process, so the engine has to belong to the
    // app that gets the keys.
    world.desktop.setOwnProcess(editorPID);
    engine->registerShortcut(shortcut(vk::k, "K", HyperShortcutLayer::base, {.command = true}), Owner::cycleAppWindows(),
                             Policy::interrupt);
    // The system lets go of the hot key: its chord reaches the monitors.
    keyboard().hotKeys().unregisterHotKey(keyboard().hotKeys().registeredHotKeys().at(0).ref);
    // The engine still knows the shortcut although the system no longer holds its hot key, so the
    // local monitor is what fires it.
    typeChord({vk::command}, vk::k);
    // Command+Option+K is not the chord; firing for it would do one thing more than the app does.
    typeChord({vk::command, vk::option}, vk::k);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"event cycleAppWindows"});
    std::vector<std::pair<os::EventType, os::KeyCode>> keys;
    for (const auto& event : keyboard().deliveredEvents()) {
        // Modifier changes are left out, as they reach the app in any case and would hide the
        // point.
        if (event.type != os::EventType::flagsChanged) keys.emplace_back(event.type, event.keyCode);
    }
    // The first keyUp belongs to Command+K, whose keyDown was consumed. The other two are the
    // whole of Command+Option+K, which fired nothing and passed untouched.
    EXPECT_EQ(keys, (std::vector<std::pair<os::EventType, os::KeyCode>>{
                        {os::EventType::keyUp, vk::k}, {os::EventType::keyDown, vk::k}, {os::EventType::keyUp, vk::k}}));
}

}  // namespace
}  // namespace torvane::testing::global_hotkey_engine_modifier_only_tests
