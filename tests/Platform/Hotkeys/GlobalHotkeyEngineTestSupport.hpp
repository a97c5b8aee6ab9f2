/*
 * Gives hot key tests an engine on a simulated keyboard and a text record of what it did.
 * makeEngine hands the engine the keyboard, executor, clock and logger of one simulated world and
 * points its callbacks at calls. Keys go in through press, release or typeChord, which run the
 * queued work before they return; a test then compares takeCalls and the log with the lines it
 * expects. Tests of a Quick Layout hold call registerQuickLayoutHold first and can move the clock
 * with advance.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/MemoryLogStore.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"

namespace torvane::testing {

namespace vk = os::vk;
namespace Flag = os::EventFlag;

inline constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
inline constexpr os::EventFlags hyperFlags = Flag::command | Flag::control | Flag::option;
// Carbon's bits for Command 0x0100, Option 0x0800 and Control 0x1000 add up to 0x1900.
inline constexpr os::CarbonModifiers hyperMask = 0x1900;
// The three values are left Shift down, right Shift down and whether the state is known at all.
inline const HyperKeyPhysicalShiftSnapshot noShift{false, false, true};
inline const HyperKeyPhysicalShiftSnapshot leftShift{true, false, true};
inline const HyperKeyPhysicalShiftSnapshot rightShift{false, true, true};
inline const HyperKeyPhysicalShiftSnapshot bothShifts{true, true, true};
inline constexpr os::ProcessID editorPID = 501;
inline const std::vector<os::KeyCode> hyperKeys{vk::command, vk::control, vk::option};

inline GlobalShortcutBinding shortcut(os::KeyCode keyCode, std::string key,
                                      HyperShortcutLayer layer = HyperShortcutLayer::base,
                                      ShortcutModifierSet modifiers = hyper) {
    return GlobalShortcutBinding{KeyBinding{keyCode, std::move(key)}, modifiers, layer};
}

// An engine on a simulated desktop whose frontmost app is another program, with every callback
// written down as a line of text and the "Hotkeys" log kept in memory.
class GlobalHotkeyEngineTest : public ::testing::Test {
protected:
    GlobalHotkeyEngineTest()
        : world(os::DesktopBuilder()
                    .display(Rect(0, 0, 1440, 900))
                    .app("Editor", "org.example.editor", editorPID)
                    .frontmost("Editor")) {}

    // Each call builds a separate engine on the same keyboard. The callbacks are attached after
    // construction, so one fired by the constructor would not appear in calls.
    std::unique_ptr<GlobalHotkeyEngine> makeEngine(bool installsEventHandlers = true, bool isRunningForPreviews = false,
                                                   ShortcutNaming naming = {}) {
        auto made = std::make_unique<GlobalHotkeyEngine>(
            GlobalHotkeyEngineEnvironment{keyboard().hotKeys(), keyboard().eventTaps(), keyboard().eventMonitors(),
                                          keyboard(), world.executor, world.clock, logger, isRunningForPreviews, naming},
            installsEventHandlers);
        recordCallbacks(*made);
        return made;
    }

    // The callbacks keep a pointer to this fixture, so the engine must not outlive it. Stopping an
    // engine clears its callbacks, so a test that goes on after a stop has to call this again.
    void recordCallbacks(GlobalHotkeyEngine& target) {
        // Makes a callback that puts its prefix before the owner's name, as in "holdStart
        // quickLayoutHold".
        const auto owner = [this](std::string what) {
            return [this, what](const ShortcutRegistrationOwner& fired) { calls.push_back(what + " " + fired.logDescription()); };
        };
        target.onEvent = owner("event");
        target.onModifierOnlyHoldStartEvent = owner("holdStart");
        target.onModifierOnlyHoldEvent = owner("hold");
        target.onModifierOnlyHoldReleaseEvent = owner("holdRelease");
        target.onModifierOnlyHoldCancelEvent = owner("holdCancel");
        target.onQuickLayoutControl = [this](const QuickLayoutControl& control) { calls.push_back("quickLayout " + text(control)); };
        target.onLayoutCreatorControl = [this](const LayoutCreatorControl& control) {
            calls.push_back("layoutCreator " + text(control));
        };
    }

    // The physical Shift state as the built-in Hyper key's tap would tell it: read from the keys
    // that are really down.
    void readShiftFromKeyboard(GlobalHotkeyEngine& target) {
        // The reader looks at the keys anew on each request, so it also sees those pressed after
        // it was set.
        target.physicalShiftSnapshots().setReadSnapshot([this] {
            const auto& keys = keyboard();
            return HyperKeyPhysicalShiftSnapshot{keys.keyState(os::EventSourceStateID::hidSystemState, vk::shift),
                                                 keys.keyState(os::EventSourceStateID::hidSystemState, vk::rightShift), true};
        });
    }

    // The Quick Layout hold as the coordinator stores it, with the tap installed.
    void registerQuickLayoutHold(GlobalHotkeyEngine& target, bool isHoldEnabled = true, double holdDuration = 0.5) {
        target.setModifierOnlyRegistration(
            GlobalHotkeyEngine::ModifierOnlyRegistration{ShortcutRegistrationOwner::quickLayoutHold(), hyper, holdDuration, isHoldEnabled});
        // The state machine has a duration of its own beside the one in the registration, so both
        // are set before the tap goes in.
        target.modifierOnlyStateMachine().holdDuration = holdDuration;
        target.installModifierOnlyEventTap();
    }

    void settle() { world.runUntilIdle(); }
    // Key by key, each handled before the next, as at a person's pace.
    void press(os::KeyCode key) {
        keyboard().pressKey(key);
        settle();
    }
    void release(os::KeyCode key) {
        keyboard().releaseKey(key);
        settle();
    }
    // Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
    void typeChord(const std::vector<os::KeyCode>& modifiers, os::KeyCode key) {
        for (const auto modifier : modifiers) press(modifier);
        press(key);
        release(key);
        // After Command, Control, Option and K go down, the releases come as K, Option, Control,
        // Command.
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) release(*modifier);
    }
    void advance(Duration delta) { world.advance(delta); }
    os::SimulatedKeyboard& keyboard() { return world.desktop.keyboard(); }
    // Empties the record as it returns it, so the next call shows just what happened since.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
    std::vector<std::string> log() const { return logStore->messages(); }
    std::vector<std::string> takeLog() {
        auto messages = logStore->messages();
        logStore->clear();
        return messages;
    }

    template <class Value>
    static std::string text(const Value& value) {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }

    // The order of these members matters: logger is built from logStore and world.clock, so both
    // must be declared before it. Members are destroyed in reverse, which leaves world until last.
    os::SimulatedWorld world;
    std::shared_ptr<MemoryLogStore> logStore = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logStore, world.clock};
    std::vector<std::string> calls;
};

}  // namespace torvane::testing
