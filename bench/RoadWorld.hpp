#pragma once

// The switching coordinator started on settings that give two apps a shortcut each (Hyper + A and
// Hyper + B), pressed on the simulated keyboard: the whole road from a key press to a focused
// window, as the road benchmarks share it.

#include <array>
#include <string>

#include <benchmark/benchmark.h>

#include "OS/KeyCodes.hpp"
#include "SwitchWorld.hpp"

namespace torvane::bench {

struct RoadWorld : SwitchWorld {
    static constexpr std::array<os::KeyCode, 2> keys{os::vk::a, os::vk::b};

    RoadWorld(const os::DesktopDescription& description, const std::array<std::string, 2>& appNames)
        : SwitchWorld(description) {
        AppSettings changed = settings.settings();
        for (std::size_t i = 0; i < 2; ++i) {
            const auto pid = desktop.pidOfApp(appNames[i]);
            apps[i] = pid.value_or(0);
            const auto& simulated = desktop.app(apps[i]);
            AppBinding binding;
            binding.id = Uuid::random();
            binding.app = AppIdentity{simulated.state.bundleIdentifier, std::nullopt, appNames[i]};
            binding.keyBinding = KeyBinding{keys[i], i == 0 ? "A" : "B"};
            binding.displayOrder = static_cast<int>(i);
            changed.bindings.push_back(binding);
        }
        settings.setSettings(changed);
        coordinator->start();
        world.runUntilIdle();
    }

    void press(std::size_t which) {
        desktop.keyboard().typeChord({os::vk::command, os::vk::control, os::vk::option}, keys[which]);
        world.runUntilIdle();
    }

    // Whether the last press brought app `which` forward with a focused window, and the
    // coordinator reported success.
    bool focused(std::size_t which) const {
        using Activity = AppSwitchCoordinatorActivity;
        const auto& latest = coordinator->latestActivity();
        const auto* completed = latest ? std::get_if<Activity::AppShortcutCompleted>(&latest->kind) : nullptr;
        return desktop.frontmostApp() == apps[which] && desktop.focusedWindow(apps[which]) && completed &&
               completed->outcome == Activity::AppShortcutOutcome::succeeded;
    }

    // The timed loop of the road benchmarks: presses alternating between the two apps, each
    // checked to have focused its app's window.
    void timeAlternatingPresses(benchmark::State& state) {
        std::size_t round = 0;
        for (auto _ : state) {
            const std::size_t which = round++ % 2;
            press(which);
            if (!focused(which)) {
                state.SkipWithError("The key press did not focus the app's window.");
                break;
            }
        }
    }

    // The baselines' timed loop: the same presses reaching the engine's client, which does
    // nothing with them.
    void timePressesToEngineClient(benchmark::State& state) {
        std::size_t fired = 0;
        engine.onEvent = [&fired](const ShortcutRegistrationOwner&) { ++fired; };
        std::size_t round = 0;
        for (auto _ : state) {
            press(round++ % 2);
            if (fired != round) {
                state.SkipWithError("The key press did not reach the engine's client.");
                break;
            }
        }
        engine.onEvent = {};
    }

    std::array<os::ProcessID, 2> apps{};
};

}  // namespace torvane::bench
