// The whole road of one app shortcut on the busy simulated desktop (50 apps x 10 windows over 4
// Spaces): a physical press of the shortcut's chord on the simulated keyboard, through the hot-key
// engine and the coordinator's dispatch, to the app's window focused, alternating between two apps
// in the background so that every press switches. The baseline, in the same run, is the same press
// reaching the engine's client without anything done for it; `AppSwitchBench` measures the switch
// alone and the providers' least work for it.

#include <benchmark/benchmark.h>

#include "OS/KeyCodes.hpp"
#include "SwitchWorld.hpp"

namespace torvane {
namespace {

using bench::firstPID;
using bench::SwitchWorld;
using Activity = AppSwitchCoordinatorActivity;

constexpr os::KeyCode keys[] = {os::vk::a, os::vk::b};
constexpr os::ProcessID apps[] = {firstPID + 1, firstPID + 2};

// The coordinator started on settings that give App 1 and App 2 a shortcut each (Hyper + A, B).
struct RoadWorld : SwitchWorld {
    RoadWorld() {
        AppSettings changed = settings.settings();
        for (int i = 0; i < 2; ++i) {
            AppBinding binding;
            binding.id = Uuid::random();
            binding.app = identity(i + 1);
            binding.keyBinding = KeyBinding{keys[i], i == 0 ? "A" : "B"};
            binding.displayOrder = i;
            changed.bindings.push_back(binding);
        }
        settings.setSettings(changed);
        coordinator->start();
        world.runUntilIdle();
    }

    void press(os::KeyCode key) {
        desktop.keyboard().typeChord({os::vk::command, os::vk::control, os::vk::option}, key);
        world.runUntilIdle();
    }
};

bool switchSucceeded(const AppSwitchCoordinator& coordinator) {
    const auto& latest = coordinator.latestActivity();
    const auto* completed = latest ? std::get_if<Activity::AppShortcutCompleted>(&latest->kind) : nullptr;
    return completed && completed->outcome == Activity::AppShortcutOutcome::succeeded;
}

void BM_KeyPressToFocusedWindow(benchmark::State& state) {
    RoadWorld world;
    std::size_t round = 0;
    for (auto _ : state) {
        const std::size_t which = round++ % 2;
        world.press(keys[which]);
        if (world.desktop.frontmostApp() != apps[which] || !world.desktop.focusedWindow(apps[which]) ||
            !switchSucceeded(*world.coordinator)) {
            state.SkipWithError("The key press did not focus the app's window.");
            break;
        }
    }
}
BENCHMARK(BM_KeyPressToFocusedWindow)->Unit(benchmark::kMicrosecond);

// Baseline: the same presses on the same registrations, reaching the engine's client, which does
// nothing with them.
void BM_BaselineKeyPressToEngineClient(benchmark::State& state) {
    RoadWorld world;
    std::size_t fired = 0;
    world.engine.onEvent = [&fired](const ShortcutRegistrationOwner&) { ++fired; };
    std::size_t round = 0;
    for (auto _ : state) {
        world.press(keys[round++ % 2]);
        if (fired != round) {
            state.SkipWithError("The key press did not reach the engine's client.");
            break;
        }
    }
}
BENCHMARK(BM_BaselineKeyPressToEngineClient)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane
