#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"
#include "Platform/Hotkeys/HyperKeyRecoveryCoordinator.hpp"
#include "Platform/Hotkeys/HyperKeyTestSupport.hpp"

namespace torvane::hyper_key_sequence_tests {
namespace {

using namespace std::chrono_literals;
namespace vk = os::vk;
using Phase = ModifierOnlyHotkeyStateMachine::Phase;

constexpr ShortcutModifierSet hyperSet{.command = true, .control = true, .option = true};

// The road Hyper takes into the hot-key engine: the tap's trigger events (with history taps on),
// or the flag changes of the synthetic modifiers.
enum class HyperInput { triggerEvents, modifierFlags };

// What the reset asks of switching, done on the engine alone: Quick Layout does not exist here.
struct EngineSwitching final : HyperKeyRecoverySwitchCoordinating {
    explicit EngineSwitching(GlobalHotkeyEngine& engine) : engine(engine) {}
    void cancelQuickLayout(bool, bool) override {}
    void resetQuickLayoutContinuation(bool cancelsModifierOnlyHold) override {
        if (cancelsModifierOnlyHold) engine.cancelModifierOnlyHold();
    }
    void resetHotkeyEngineHyperState() override { engine.resetPhysicalHyperState(); }
    GlobalHotkeyEngine& engine;
};

// The whole built-in Hyper key on one simulated keyboard, wired as the program wires it: the
// remap and the tap under their controller (Accessibility is the desktop's trust), the hot-key
// engine with the Quick Layout hold and a Hyper+K shortcut, and the reset. Every hold the engine
// reports is written down.
struct HyperKeyChain : testing::HyperKeyWorld {
    explicit HyperKeyChain(HyperInput input, ShortcutModifierSet hyper = hyperSet) {
        forwardTriggers = [this](const HyperKeyTriggerEvent& event) {
            world.executor.post([this, event] {
                engine->handleHyperKeyEvent(event, [this] { return engine->isAnyNonModifierKeyPressed(); });
            });
        };
        engine->physicalShiftSnapshots().setReadSnapshot([this] { return tap->physicalShiftSnapshot(); });
        engine->onEvent = [this](const ShortcutRegistrationOwner& owner) { journal.push_back("fired " + owner.kindName()); };
        engine->onModifierOnlyHoldStartEvent = [this](const ShortcutRegistrationOwner&) { holdBegan("start"); };
        engine->onModifierOnlyHoldEvent = [this](const ShortcutRegistrationOwner&) { journal.push_back("hold"); };
        engine->onModifierOnlyHoldReleaseEvent = [this](const ShortcutRegistrationOwner&) { holdEnded("release"); };
        engine->onModifierOnlyHoldCancelEvent = [this](const ShortcutRegistrationOwner&) { holdEnded("cancel"); };
        engine->registerShortcut(GlobalShortcutBinding{KeyBinding{vk::k, "K"}, hyper, HyperShortcutLayer::base},
                                 ShortcutRegistrationOwner::cycleAppWindows(), ModifierOnlyInterveningKeyPolicy::interrupt);
        // A chord inside the Hyper set: Hyper+J is one modifier too many for it.
        engine->registerShortcut(
            GlobalShortcutBinding{KeyBinding{vk::j, "J"}, {.command = true, .option = true}, HyperShortcutLayer::base},
            ShortcutRegistrationOwner::appBinding(Uuid::random()), ModifierOnlyInterveningKeyPolicy::interrupt);
        engine->setModifierOnlyRegistration(
            GlobalHotkeyEngine::ModifierOnlyRegistration{ShortcutRegistrationOwner::quickLayoutHold(), hyper, 0.5, true});
        if (input == HyperInput::triggerEvents) {
            engine->setUsesPhysicalHyperInput(true);
            engine->modifierOnlyStateMachine().historyNavigationMode = HyperHistoryNavigationMode::singleTap;
        }
        // As at launch: the Hyper key first, then the switching coordinator's registration.
        controller.start(true, BuiltInHyperKeySource::capsLock, hyper);
        engine->installModifierOnlyEventTap();
        settle();
    }

    void press(os::KeyCode key) {
        keyboard().pressKey(key);
        settle();
    }
    void release(os::KeyCode key) {
        keyboard().releaseKey(key);
        settle();
    }
    void tapKey(os::KeyCode key) {
        press(key);
        release(key);
    }
    void trust(bool trusted) {
        world.desktop.permissions().setAccessibilityTrusted(trusted);
        settle();
    }
    os::EventTapID hyperTap() { return tap->installedTap().value_or(os::EventTapID{}); }
    void recover() {
        (void)spawn(TaskContext{world.executor, world.clock}, recovery.recover());
        settle();
    }

    void holdBegan(const char* what) {
        journal.push_back(what);
        ++openHolds;
    }
    void holdEnded(const char* what) {
        journal.push_back(what);
        --openHolds;
    }

    std::unique_ptr<GlobalHotkeyEngine> engine = std::make_unique<GlobalHotkeyEngine>(
        GlobalHotkeyEngineEnvironment{keyboard().hotKeys(), keyboard().eventTaps(), keyboard().eventMonitors(), keyboard(),
                                      world.executor, world.clock, logger, false},
        true);
    CapsLockHyperKeyController controller{CapsLockHyperKeyController::Dependencies{
        .hidRemappingClient = remapping,
        .eventTap = *tap,
        .hasAccessibilityPermission = [this] { return world.desktop.permissions().isAccessibilityTrusted(); },
        .isPhysicalKeyDown = [this](os::KeyCode key) { return keyboard().keyState(os::EventSourceStateID::hidSystemState, key); },
        .workspace = world.desktop.workspace(),
        .context = TaskContext{world.executor, world.clock}}};
    EngineSwitching switching{*engine};
    RecordingTransientNoticePresenter notices;
    DiagnosticStateReporter diagnostics;
    HyperKeyRecoveryCoordinator recovery{{controller, switching, notices, diagnostics, logger}};
    // What the engine reported, in order; a hold is open from its start to its release or cancel.
    std::vector<std::string> journal;
    int openHolds = 0;
};

struct Sequence {
    const char* name;
    std::function<void(HyperKeyChain&)> play;
    // The shortcuts of the keys typed, each to fire once (the tap of Hyper alone aside).
    std::vector<std::string> firings = {};
    ShortcutModifierSet hyper = hyperSet;
};

void PrintTo(const Sequence& sequence, std::ostream* stream) { *stream << sequence.name; }
void PrintTo(HyperInput input, std::ostream* stream) {
    *stream << (input == HyperInput::triggerEvents ? "trigger events" : "modifier flags");
}

const Sequence sequences[] = {
    // What already held.
    {"CapsLockTapped", [](HyperKeyChain& c) { c.tapKey(vk::capsLock); }},
    {"HeldPastTheHoldTime",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.release(vk::capsLock);
     }},
    {"HyperKWhileHeld",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.tapKey(vk::k);
         c.release(vk::capsLock);
     },
     {"fired cycleAppWindows"}},
    {"AutoRepeatsWhileHeld",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         for (int repeat = 0; repeat < 3; ++repeat) c.keyboard().repeatKey(vk::capsLock);
         c.advance(600ms);
         c.release(vk::capsLock);
     }},
    {"PressedAgainWithinTheReleaseDelay",
     [](HyperKeyChain& c) {
         c.tapKey(vk::capsLock);
         c.advance(100ms);
         c.press(vk::capsLock);
         c.advance(600ms);
         c.release(vk::capsLock);
     }},
    {"AnotherKeyDownBeforeAndAfter",
     [](HyperKeyChain& c) {
         c.press(vk::k);
         c.press(vk::capsLock);
         c.release(vk::k);
         c.press(vk::j);
         c.release(vk::capsLock);
         c.advance(50ms);
         c.release(vk::j);
     }},
    {"ShiftPressedDuringTheHold",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.press(vk::shift);
         c.release(vk::shift);
         c.release(vk::capsLock);
     }},
    {"ResetWhileCapsLockIsHeld",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.recover();
         c.release(vk::capsLock);
         c.recover();
     }},
    {"WakeDuringTheHold",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.world.desktop.wake();
         c.settle();
         c.release(vk::capsLock);
     }},
    // A hold the engine began never ended.
    {"TapSwitchedOffByUserInputBeforeTheHoldFired",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.keyboard().eventTaps().disableByUserInput(c.hyperTap());
         c.settle();
         c.release(vk::capsLock);
     }},
    {"TapTimedOutAfterTheHoldFired",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.keyboard().eventTaps().injectTimeoutOnNextCallback(c.hyperTap());
         c.tapKey(vk::j);
         c.release(vk::capsLock);
     }},
    {"KeyTurnedOffWhileHeld",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         c.controller.setEnabled(false);
         c.controller.deactivate();
         c.settle();
         c.release(vk::capsLock);
     }},
    {"ShortcutsRegisteredAgainWhileHeld",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.advance(600ms);
         // What the coordinator's registration pass does to the engine.
         c.engine->applyModifierOnlyEffects(c.engine->modifierOnlyStateMachine().reset());
         c.engine->setPhysicalHyperDown(false);
         c.release(vk::capsLock);
     }},
    // The key-up was never heard.
    {"KeyUpLostWhileTrustWasAwayBriefly",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.trust(false);
         c.release(vk::capsLock);
         c.advance(1s);
         c.trust(true);
     }},
    {"KeyUpLostWhileTrustStaysAway",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.trust(false);
         c.release(vk::capsLock);
     }},
    // A key pressed again once the lost key-up was made good is a plain key.
    {"KeyTypedAfterALostKeyUpWasMadeGood",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.trust(false);
         c.release(vk::capsLock);
         c.advance(1s);
         c.trust(true);
         c.advance(CapsLockHyperKeyController::reconcileInterval);
         c.tapKey(vk::k);
     }},
    // Shift in the Hyper set: the program's own Shift is down through the hold.
    {"PhysicalShiftInsideAHyperSetWithShift",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.tapKey(vk::rightArrow);
         c.press(vk::shift);
         c.advance(600ms);
         c.release(vk::shift);
         c.release(vk::capsLock);
     },
     {}, {.command = true, .control = true, .option = true, .shift = true}},
    // Hyper+J is Command+Option+J with Control too: not that shortcut's chord, so J is the app's.
    {"AChordWithAModifierTooMany",
     [](HyperKeyChain& c) {
         c.press(vk::capsLock);
         c.tapKey(vk::j);
         c.release(vk::capsLock);
     }},
    // Caps Lock latched while it was plain Caps Lock.
    {"CapsLockPressedWhileTheRemapWasAway",
     [](HyperKeyChain& c) {
         c.trust(false);
         c.advance(10s);
         c.tapKey(vk::capsLock);
         c.trust(true);
     }},
};

class HyperKeySequenceTest : public ::testing::TestWithParam<std::tuple<Sequence, HyperInput>> {};

// Whatever the hands and the desktop did, once every physical key is up and the periodic check
// has run, nothing the program pressed is still down, Caps Lock is not latched, every hold the
// engine began has ended, and each shortcut typed fired once and nothing else fired.
TEST_P(HyperKeySequenceTest, NothingStaysHeldOnceEveryKeyIsUp) {
    const auto& [sequence, input] = GetParam();
    HyperKeyChain chain(input, sequence.hyper);
    sequence.play(chain);
    for (os::KeyCode key = 0; key < 128; ++key) ASSERT_FALSE(chain.keyboard().isPhysicallyDown(key)) << "key " << key;

    chain.advance(CapsLockHyperKeyController::reconcileInterval + 1s);
    const auto& keyboard = chain.keyboard();
    EXPECT_EQ(keyboard.flagsState(os::EventSourceStateID::combinedSessionState), 0u);
    for (os::KeyCode key = 0; key < 128; ++key) {
        EXPECT_FALSE(keyboard.keyState(os::EventSourceStateID::combinedSessionState, key)) << "key " << key;
    }
    EXPECT_EQ(chain.openHolds, 0) << ::testing::PrintToString(chain.journal);
    // A tap of Hyper alone is the history shortcut on one of the two roads; the keys' shortcuts are
    // the same on both.
    std::vector<std::string> firings;
    std::ranges::copy_if(chain.journal, std::back_inserter(firings), [](const std::string& entry) {
        return entry.starts_with("fired") && !entry.starts_with("fired windowHistory");
    });
    EXPECT_EQ(firings, sequence.firings) << ::testing::PrintToString(chain.journal);
    EXPECT_FALSE(chain.engine->isPhysicalHyperDown());
    EXPECT_EQ(chain.engine->modifierOnlyStateMachine().phase(), Phase::idle);
}

INSTANTIATE_TEST_SUITE_P(
    OddSequences, HyperKeySequenceTest,
    ::testing::Combine(::testing::ValuesIn(sequences), ::testing::Values(HyperInput::triggerEvents, HyperInput::modifierFlags)),
    [](const ::testing::TestParamInfo<HyperKeySequenceTest::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == HyperInput::triggerEvents ? "_TriggerEvents" : "_ModifierFlags");
    });

// With Shift in the Hyper set the program's own Shift is down through the hold; a physical Shift
// pressed after the first key of the hold is still the layout action key under the built-in Hyper
// key, whichever of the engine's listeners hears it last.
TEST(HyperKeyChainTest, WithShiftInTheHyperSetAPhysicalShiftAfterTheFirstKeyIsTheActionKey) {
    constexpr ShortcutModifierSet hyperWithShift{.command = true, .control = true, .option = true, .shift = true};
    HyperKeyChain chain(HyperInput::triggerEvents, hyperWithShift);
    chain.engine->applyQuickLayoutHotkeyConfiguration({true, hyperWithShift, {}, false, {}});
    chain.press(vk::capsLock);
    chain.tapKey(vk::rightArrow);
    for (const auto shift : {vk::shift, vk::rightShift}) {
        chain.press(shift);
        EXPECT_TRUE(chain.engine->overlayControls().isQuickLayoutActionKeyPressed()) << shift;
        chain.release(shift);
        EXPECT_FALSE(chain.engine->overlayControls().isQuickLayoutActionKeyPressed()) << shift;
    }
    chain.release(vk::capsLock);
}

}  // namespace
}  // namespace torvane::hyper_key_sequence_tests
