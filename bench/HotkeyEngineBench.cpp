#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"
#include "Platform/Hotkeys/GlobalHotkeyEngine.hpp"

namespace torvane::hotkey_engine_bench {

namespace {

using namespace torvane;
namespace vk = os::vk;

constexpr ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
constexpr os::KeyCode profileKeys[] = {vk::a, vk::s, vk::d, vk::f, vk::g, vk::q, vk::w, vk::e, vk::r, vk::t,
                                   vk::y, vk::u, vk::i, vk::o, vk::p, vk::z, vk::x, vk::c, vk::v, vk::k};

os::DesktopDescription benchDesktop() {
    return os::DesktopBuilder().display(Rect(0, 0, 1440, 900)).app("Editor", "org.example.editor", 501).frontmost("Editor").description();
}

// Hyper+K down and up; the simulation's journals are emptied now and then so they stay small.
void pressAndRelease(os::SimulatedWorld& world) {
    static std::uint64_t presses = 0;
    auto& keyboard = world.desktop.keyboard();
    keyboard.pressKey(vk::k);
    world.runUntilIdle();
    keyboard.releaseKey(vk::k);
    world.runUntilIdle();
    if (++presses % 1024 == 0) keyboard.clearJournal();
}

void holdHyper(os::SimulatedWorld& world) {
    for (const auto key : {vk::command, vk::control, vk::option}) world.desktop.keyboard().pressKey(key);
    world.runUntilIdle();
}

// One press and release of Hyper+K on the simulated keyboard, Hyper already held: the key passes
// the engine's listen-only tap, the system hot key takes it, the engine's handler defers the
// dispatch, and the owner of the last of 20 app shortcuts is called.
void BM_KeyPressToShortcutOwner(benchmark::State& state) {
    os::SimulatedWorld world(benchDesktop());
    auto& keyboard = world.desktop.keyboard();
    GlobalHotkeyEngine engine(GlobalHotkeyEngineEnvironment{keyboard.hotKeys(), keyboard.eventTaps(), keyboard.eventMonitors(),
                                                            keyboard, world.executor, world.clock, Logger(), false},
                              true);
    engine.setModifierOnlyRegistration(
        GlobalHotkeyEngine::ModifierOnlyRegistration{ShortcutRegistrationOwner::quickLayoutHold(), hyper, 0.5, true});
    engine.installModifierOnlyEventTap();
    for (const auto key : profileKeys) {
        engine.registerShortcut(GlobalShortcutBinding{KeyBinding{key, "X"}, hyper, HyperShortcutLayer::base},
                                ShortcutRegistrationOwner::appBinding(Uuid::random()), ModifierOnlyInterveningKeyPolicy::interrupt);
    }
    std::uint64_t fired = 0;
    engine.onEvent = [&](const ShortcutRegistrationOwner&) { ++fired; };
    holdHyper(world);

    for (auto _ : state) pressAndRelease(world);
    if (fired != static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("A press did not reach its owner.");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyPressToShortcutOwner);

// The baseline: the same press through the simulated keyboard to a bare hot-key handler, without
// the engine, so the engine's own share can be told from the simulation's.
void BM_KeyPressToBareHotKeyHandler(benchmark::State& state) {
    os::SimulatedWorld world(benchDesktop());
    auto& keyboard = world.desktop.keyboard();
    std::uint64_t fired = 0;
    const auto handler = keyboard.hotKeys().installHotKeyHandler([&](const os::HotKeyEvent& event) {
        if (event.kind == os::HotKeyEventKind::pressed) ++fired;
        return os::noErr;
    });
    std::uint32_t id = 1;
    for (const auto key : profileKeys) (void)keyboard.hotKeys().registerHotKey(key, 0x1900, {GlobalHotkeyEngine::hotKeySignature, id++});
    holdHyper(world);

    for (auto _ : state) pressAndRelease(world);
    if (!handler || fired != static_cast<std::uint64_t>(state.iterations())) state.SkipWithError("A press was lost.");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyPressToBareHotKeyHandler);

}  // namespace

}  // namespace torvane::hotkey_engine_bench
