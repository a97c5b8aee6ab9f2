// One app switch on the busy simulated desktop (50 apps x 10 windows over 4 Spaces): from the
// coordinator's request to the window focused, alternating between two apps in the background so
// that every switch chooses and focuses a window. The baseline does the least the desktop must do
// for the same switch (find the app, read its shown windows, focus one) without the coordinator.

#include <benchmark/benchmark.h>

#include "SwitchWorld.hpp"

namespace torvane::app_switch_bench {
namespace {

using bench::SwitchWorld;

void BM_AppSwitchToARunningAppsWindow(benchmark::State& state) {
    SwitchWorld world;
    const AppSwitchRequest requests[] = {
        AppSwitchRequest{world.identity(1), std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding},
        AppSwitchRequest{world.identity(2), std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, AppSwitchSource::directBinding},
    };
    std::size_t round = 0;
    for (auto _ : state) {
        auto handle = spawn(world.context, world.coordinator->switchToApp(requests[round++ % 2]));
        world.world.runUntilIdle();
        if (!handle.isDone() || handle.result().kind() != AppSwitchResult::Kind::focused) {
            state.SkipWithError("The switch did not focus a window.");
            break;
        }
    }
}
BENCHMARK(BM_AppSwitchToARunningAppsWindow)->Unit(benchmark::kMicrosecond);

// Baseline: the same two apps, found, their shown windows read and the first one focused straight
// through the application and window providers.
void BM_BaselineProviderFocusOfARunningAppsWindow(benchmark::State& state) {
    SwitchWorld world;
    const AppIdentity identities[] = {world.identity(1), world.identity(2)};
    const auto& applications = world.applications.applicationProvider();
    const auto activate = [&applications](const RunningAppSnapshot& app, bool allWindows) {
        return applications.activate(app, allWindows);
    };
    std::size_t round = 0;
    for (auto _ : state) {
        const auto app = applications.runningApplicationMatching(identities[round++ % 2]);
        const auto windows = world.cache.performBatchedWrites([&] { return world.provider.windows(*app, true, false); });
        if (windows.empty() || !world.provider.focus(windows.front(), *app, activate, WindowFocusMode::precisePreferred)) {
            state.SkipWithError("The window was not focused.");
            break;
        }
        world.world.runUntilIdle();
    }
}
BENCHMARK(BM_BaselineProviderFocusOfARunningAppsWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::app_switch_bench
