#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Completion.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"
#include "Platform/Hotkeys/HIDKeyRemappingClient.hpp"
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"
#include "Platform/Hotkeys/HyperKeyEventMarker.hpp"
#include "Platform/Hotkeys/HyperKeyEventTap.hpp"
#include "Platform/Hotkeys/HyperKeyEventTapping.hpp"
#include "Platform/Hotkeys/SystemHIDKeyMappingStore.hpp"

namespace torvane::testing {

// A tap that only counts, whose release-and-stop (a recovery's first step) waits until the test
// lets it finish.
struct ControlledHyperKeyTap final : HyperKeyEventTapping {
    bool start() override {
        ++starts;
        return true;
    }
    void stop() override { ++stops; }
    Task<bool> releaseSyntheticModifiersAndStop() override {
        co_await withCompletion<void>([this](Completion<void> done) { finish = done; });
        co_return true;
    }
    void setModifiers(const ShortcutModifierSet& set) override { modifiers = set; }

    int starts = 0;
    int stops = 0;
    ShortcutModifierSet modifiers;
    std::optional<Completion<void>> finish;
};

inline os::DesktopBuilder oneAppDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}).app("Editor", "org.example.editor", 501).window("Notes", Rect(100, 100, 800, 600));
    builder.frontmost("Editor");
    return builder;
}

// The built-in Hyper key's parts on a simulated desktop with a manual clock: the debug recorder,
// the tap with the program's own poster and deferred releases (whose work runs when `settle`
// drains the release queue), the HID remap client, and the trigger events the tap reported.
struct HyperKeyWorld {
    HyperKeyWorld() { tap->setModifiers({.command = true, .control = true, .option = true}); }

    os::SimulatedKeyboard& keyboard() { return world.desktop.keyboard(); }
    os::SimulatedKeyboardHIDSystem& hid() { return keyboard().hidEventSystem(); }

    // Runs everything due now: main-thread work and released work alike.
    void settle() {
        do {
            world.runUntilIdle();
        } while (releaseQueue.runAll() > 0);
    }
    void advance(Duration delta) {
        world.advance(delta);
        settle();
    }

    // The built-in Hyper key's controller over this world, with the permission the test decides.
    std::unique_ptr<CapsLockHyperKeyController> makeController(std::function<bool()> hasAccessibilityPermission) {
        return std::make_unique<CapsLockHyperKeyController>(CapsLockHyperKeyController::Dependencies{
            .hidRemappingClient = remapping,
            .eventTap = *tap,
            .hasAccessibilityPermission = std::move(hasAccessibilityPermission),
            .isPhysicalKeyDown = [](os::KeyCode) { return false; },
            .workspace = world.desktop.workspace(),
            .context = TaskContext{world.executor, world.clock},
            .isRunningForPreviews = false});
    }

    // Synthetic events the program posted at the HID location, oldest first.
    std::vector<os::KeyEvent> postedModifiers() {
        std::vector<os::KeyEvent> events;
        for (const auto& posted : world.desktop.keyboard().postedEvents()) {
            if (!posted.processIdentifier) events.push_back(posted.event);
        }
        return events;
    }

    os::SimulatedWorld world{oneAppDesktop()};
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
    Logger logger{"Hotkeys", logs, world.clock};
    HyperKeyDebugState debugState{world.executor, world.clock};
    ManualWorkQueue releaseQueue;
    std::vector<HyperKeyTriggerEvent> triggers;
    // Where a test hands the trigger events on (the program hands them to the hot-key engine).
    std::function<void(const HyperKeyTriggerEvent&)> forwardTriggers;
    std::shared_ptr<HyperKeyEventTap> tap = HyperKeyEventTap::create(
        debugState,
        [this](const HyperKeyTriggerEvent& event) {
            triggers.push_back(event);
            if (forwardTriggers) forwardTriggers(event);
        },
        makeHyperKeyModifierPoster(keyboard()), makeHyperKeyDeferredReleaseScheduler(world.clock, releaseQueue),
        {keyboard().eventTaps(), keyboard(), logger});
    SystemHIDKeyMappingStore mappingStore{hid()};
    os::InMemoryUserDefaults userDefaults;
    HIDKeyRemappingClient remapping{mappingStore, hid(), userDefaults};
};

// A posted synthetic modifier as the tap's poster makes it.
inline os::KeyEvent syntheticModifier(os::KeyCode keyCode, os::EventFlags flags) {
    return os::KeyEvent{.type = os::EventType::flagsChanged, .flags = flags, .keyCode = keyCode,
                        .sourceUserData = hyperKeyEventMarker};
}

// The posted events without their time stamps, to compare with `syntheticModifier` values.
inline std::vector<os::KeyEvent> withoutTimestamps(std::vector<os::KeyEvent> events) {
    for (auto& event : events) event.timestamp = {};
    return events;
}

}  // namespace torvane::testing
