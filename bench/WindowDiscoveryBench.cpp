// Window discovery on a busy simulated desktop: 50 apps with 10 windows each, spread over the 4
// Spaces of one display. The baselines measure what the simulated desktop itself costs for the
// reads discovery makes, so the system's own share can be told apart.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "BusyDesktop.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/WorkQueue.hpp"
#include "ProviderWorld.hpp"

namespace torvane::window_discovery_bench {
namespace {

using bench::appCount;
using bench::busyDesktop;
using bench::firstPID;
using bench::hiddenApp;

using DiscoveryWorld = bench::ProviderWorld;

// All windows of all 50 apps (every Space), as the switching code asks for them, with the
// registry warmed by earlier passes.
void BM_DiscoverAllWindowsOfAllApps(benchmark::State& state) {
    DiscoveryWorld world;
    std::vector<RunningAppSnapshot> apps;
    for (int a = 0; a < appCount; ++a) apps.push_back(world.app(firstPID + a));
    // The first pass scans for the windows on hidden Spaces; later passes find them held.
    for (const auto& app : apps) world.provider->windows(app, true, true);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& app : apps) found += world.provider->windows(app, true, true).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["windows"] = static_cast<double>(found);
}
BENCHMARK(BM_DiscoverAllWindowsOfAllApps)->Unit(benchmark::kMillisecond);

// The same pass over the windows on the shown Space only.
void BM_DiscoverShownWindowsOfAllApps(benchmark::State& state) {
    DiscoveryWorld world;
    std::vector<RunningAppSnapshot> apps;
    for (int a = 0; a < appCount; ++a) apps.push_back(world.app(firstPID + a));
    for (auto _ : state) {
        for (const auto& app : apps) benchmark::DoNotOptimize(world.provider->windows(app, true, false));
    }
}
BENCHMARK(BM_DiscoverShownWindowsOfAllApps)->Unit(benchmark::kMillisecond);

// One app whose 10 windows all lie on other Spaces, reached through each of the three means.
enum class Route { registry, cache, scan };

void BM_DiscoverOneAppOnOtherSpaces(benchmark::State& state, Route route) {
    DiscoveryWorld world;
    const auto app = world.app(hiddenApp);
    std::size_t found = world.provider->windows(app, true, true).size();
    for (auto _ : state) {
        if (route != Route::registry) {
            state.PauseTiming();
            world.rebuild(route == Route::cache);
            state.ResumeTiming();
        }
        found = world.provider->windows(app, true, true).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["windows"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_DiscoverOneAppOnOtherSpaces, registry, Route::registry)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiscoverOneAppOnOtherSpaces, cache, Route::cache)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DiscoverOneAppOnOtherSpaces, scan, Route::scan)->Unit(benchmark::kMicrosecond);

// Baseline: the stand-in reads of one full pass (each app's window list, the window server's
// list, and the attributes of every listed window), without the system's own work.
void BM_BaselineStandInReadsOfAllApps(benchmark::State& state) {
    DiscoveryWorld world;
    for (auto _ : state) {
        for (int a = 0; a < appCount; ++a) world.standInReadsOf(firstPID + a);
    }
}
BENCHMARK(BM_BaselineStandInReadsOfAllApps)->Unit(benchmark::kMillisecond);

// Baseline: the window server's list of 500 windows, handed out again and built anew.
void BM_BaselineWindowList(benchmark::State& state, bool changesBetweenReads) {
    DiscoveryWorld world;
    auto& server = world.desktop.windowServer();
    const auto window = world.desktop.windowsOf(firstPID).front();
    int round = 0;
    for (auto _ : state) {
        if (changesBetweenReads) world.desktop.setWindowTitle(window, fmt::format("Title {}", ++round));
        benchmark::DoNotOptimize(server.copyWindowInfo(os::WindowListOption::excludeDesktopElements, 0));
    }
}
BENCHMARK_CAPTURE(BM_BaselineWindowList, unchanged, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BaselineWindowList, changed, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::window_discovery_bench
