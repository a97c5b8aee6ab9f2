// The cost of a switch as the desktop grows: 400 windows on 10 Spaces, 500 on 10, 2,000 on 20 and
// 5,000 on 20 (`ScaledDesktop.hpp`, 10 windows to an app).
//
// - A key press to an app whose windows are on the shown Space, and to one whose windows are all on
//   another Space (every press changes the Space), against the baseline of the same presses
//   reaching the hot-key engine's client, which does nothing with them.
// - Listing every window of every app on every Space, cold (a fresh provider and cache, as after a
//   start) and warm, against the baseline of the stand-in reads such a pass makes.
// - Resident memory over 100,000 presses that each change the Space, after a warm-up that lasts
//   until the bounded records are full, against the same presses that only reach the engine's
//   client.
//
// Listing instructions come from `BM_CountedListing` (`bench/listing-instructions.sh`), 10 warm
// passes beside 10 passes of the stand-in reads. Press instruction counts come from
// `BM_CountedPresses` under callgrind, collecting only the function that makes its 20 presses after
// the warm-up:
//   valgrind --tool=callgrind --toggle-collect='*countedPresses*' build/release/bench/torvane_bench
//       --benchmark_filter='BM_CountedPresses/crossSpace/windows:5000/spaces:20$'
// and dividing the collected instructions by 20 (`bench/press-instructions.sh` does it for all).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BusyDesktop.hpp"
#include "Foundation/BoundedRecords.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "ProviderWorld.hpp"
#include "RoadWorld.hpp"
#include "ScaledDesktop.hpp"

namespace torvane::switch_scaling_bench {
namespace {

using bench::RoadWorld;
using bench::ScaledApps;
using bench::scaledDesktop;

void desktopSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"windows", "spaces"});
    for (const auto& [windows, spaces] : {std::pair{400, 10}, {500, 10}, {2000, 20}, {5000, 20}}) {
        benchmark->Args({windows, spaces});
    }
}

// The counted presses also at 10,000 windows, where the growth per window is read.
void countedSizes(benchmark::internal::Benchmark* benchmark) {
    desktopSizes(benchmark);
    benchmark->Args({10000, 20});
}

// Presses -----------------------------------------------------------------------------------------

void runPresses(benchmark::State& state, const std::array<std::string, 2>& apps) {
    RoadWorld world(scaledDesktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), apps);
    // Two rounds first, so the windows of both apps have been seen and every later press does the
    // same work.
    for (std::size_t which : {0U, 1U, 0U, 1U}) world.press(which);
    world.timeAlternatingPresses(state);
}

void BM_PressSameSpace(benchmark::State& state) {
    runPresses(state, {ScaledApps::near1, ScaledApps::near2});
}
BENCHMARK(BM_PressSameSpace)->Apply(desktopSizes)->Unit(benchmark::kMicrosecond);

void BM_PressCrossSpace(benchmark::State& state) {
    runPresses(state, {ScaledApps::far1, ScaledApps::far2});
}
BENCHMARK(BM_PressCrossSpace)->Apply(desktopSizes)->Unit(benchmark::kMicrosecond);

// Baseline: the same presses reaching the engine's client, which does nothing with them.
void BM_BaselinePressToEngineClient(benchmark::State& state) {
    RoadWorld world(scaledDesktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))),
                    {ScaledApps::far1, ScaledApps::far2});
    world.timePressesToEngineClient(state);
}
BENCHMARK(BM_BaselinePressToEngineClient)->Apply(desktopSizes)->Unit(benchmark::kMicrosecond);

// The presses `bench/press-instructions.sh` counts: 20 of one kind in one call, after the warm-up.
enum class PressKind { sameSpace, crossSpace, engineClient };
constexpr int countedPressCount = 20;

[[gnu::noinline]] bool countedPresses(RoadWorld& world) {
    bool focused = true;
    for (int round = 0; round < countedPressCount; ++round) {
        world.press(static_cast<std::size_t>(round % 2));
        focused = focused && world.focused(static_cast<std::size_t>(round % 2));
    }
    return focused;
}

void BM_CountedPresses(benchmark::State& state, PressKind kind) {
    const bool near = kind == PressKind::sameSpace;
    RoadWorld world(scaledDesktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))),
                    near ? std::array<std::string, 2>{ScaledApps::near1, ScaledApps::near2}
                         : std::array<std::string, 2>{ScaledApps::far1, ScaledApps::far2});
    if (kind == PressKind::engineClient) world.engine.onEvent = [](const ShortcutRegistrationOwner&) {};
    for (std::size_t which : {0U, 1U, 0U, 1U}) world.press(which);
    for (auto _ : state) {
        if (!countedPresses(world) && kind != PressKind::engineClient) {
            state.SkipWithError("A key press did not focus the app's window.");
        }
    }
}
BENCHMARK_CAPTURE(BM_CountedPresses, sameSpace, PressKind::sameSpace)->Apply(countedSizes)->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedPresses, crossSpace, PressKind::crossSpace)->Apply(countedSizes)->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedPresses, engineClient, PressKind::engineClient)->Apply(countedSizes)->Iterations(1);

// Listing -----------------------------------------------------------------------------------------

// The window provider alone on a scaled desktop; logs go nowhere and cache writes are dropped.
struct ListingWorld : bench::ProviderWorld {
    explicit ListingWorld(const os::DesktopDescription& description) : ProviderWorld(description) {
        for (const auto& app : desktop.workspace().runningApplications()) apps.push_back(this->app(app.processIdentifier));
    }

    std::size_t listAll() {
        std::size_t found = 0;
        for (const auto& app : apps) found += provider->windows(app, true, true).size();
        return found;
    }

    // Every window's element a listing reaches, by app: those on Spaces not shown too, which the
    // accessibility list leaves out.
    std::map<os::ProcessID, std::vector<os::AXElement>> everyWindowOf() const {
        std::map<os::ProcessID, std::vector<os::AXElement>> elements;
        for (const auto& [id, handle] : provider->handlesByID()) elements[handle.ownerPID].push_back(handle.element);
        return elements;
    }

    std::vector<RunningAppSnapshot> apps;
};

void BM_ListAllWindows(benchmark::State& state, bool cold) {
    const auto windows = state.range(0);
    ListingWorld world(scaledDesktop(static_cast<int>(windows), static_cast<int>(state.range(1))));
    std::size_t found = world.listAll();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            world.rebuild(/*keepsCache=*/false);
            state.ResumeTiming();
        }
        found = world.listAll();
    }
    if (found != static_cast<std::size_t>(windows)) state.SkipWithError("Not every window was listed.");
    state.counters["windows"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_ListAllWindows, cold, true)->Apply(desktopSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListAllWindows, warm, false)->Apply(desktopSizes)->Unit(benchmark::kMillisecond);

// Baseline: the stand-in reads of one listing pass (each app's window list with the attributes of
// every listed window, and the window server's list once per app), without the system's work.
void BM_BaselineListingStandInReads(benchmark::State& state) {
    ListingWorld world(scaledDesktop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        for (const auto& app : world.apps) world.standInReadsOf(app.processIdentifier);
    }
}
BENCHMARK(BM_BaselineListingStandInReads)->Apply(desktopSizes)->Unit(benchmark::kMillisecond);

// The listings `bench/listing-instructions.sh` counts: 10 warm passes in one call, beside 10 passes
// of the baseline's stand-in reads, after one pass of each. Beside them, not in place of the
// baseline: the same stand-in reads of every window the listing reaches (the baseline reads those
// of the windows the accessibility list gives, on the shown Space only).
constexpr int countedListingRounds = 10;

[[gnu::noinline]] std::size_t countedListings(ListingWorld& world) {
    std::size_t found = 0;
    for (int round = 0; round < countedListingRounds; ++round) found += world.listAll();
    return found;
}

[[gnu::noinline]] void countedStandInReads(ListingWorld& world) {
    for (int round = 0; round < countedListingRounds; ++round) {
        for (const auto& app : world.apps) world.standInReadsOf(app.processIdentifier);
    }
}

[[gnu::noinline]] void countedEveryWindowReads(ListingWorld& world,
                                               const std::map<os::ProcessID, std::vector<os::AXElement>>& elements) {
    static const std::vector<os::AXElement> none;
    for (int round = 0; round < countedListingRounds; ++round) {
        for (const auto& app : world.apps) {
            const auto found = elements.find(app.processIdentifier);
            world.standInReadsOf(app.processIdentifier, found == elements.end() ? &none : &found->second);
        }
    }
}

enum class CountedPass { listing, standInReads, everyWindowReads };

void BM_CountedListing(benchmark::State& state, CountedPass pass) {
    const auto windows = state.range(0);
    ListingWorld world(scaledDesktop(static_cast<int>(windows), static_cast<int>(state.range(1))));
    if (world.listAll() != static_cast<std::size_t>(windows)) state.SkipWithError("Not every window was listed.");
    const auto everyWindow = world.everyWindowOf();
    for (const auto& app : world.apps) world.standInReadsOf(app.processIdentifier);
    for (auto _ : state) {
        if (pass == CountedPass::standInReads) {
            countedStandInReads(world);
        } else if (pass == CountedPass::everyWindowReads) {
            countedEveryWindowReads(world, everyWindow);
        } else if (countedListings(world) != static_cast<std::size_t>(windows * countedListingRounds)) {
            state.SkipWithError("Not every window was listed.");
        }
    }
}
BENCHMARK_CAPTURE(BM_CountedListing, listing, CountedPass::listing)->Apply(desktopSizes)->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedListing, standInReads, CountedPass::standInReads)->Apply(desktopSizes)->Iterations(1);
BENCHMARK_CAPTURE(BM_CountedListing, everyWindowReads, CountedPass::everyWindowReads)
    ->Apply(desktopSizes)
    ->Iterations(1);

// Memory ------------------------------------------------------------------------------------------

std::int64_t residentKiB() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

// Resident memory over `state.range(0)` presses, each changing the Space, after a warm-up of
// 10,000 presses. The journals and recording stand-ins keep up to twice `defaultRecordCapacity`
// records each, so even one taking an entry every other press is full well before the warm-up
// ends: what grows after it is what the program itself keeps. `growth` is the growth over the
// measured presses.
void runMemory(benchmark::State& state, bool switches) {
    const auto presses = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t warmUp = 10'000;
    static_assert(warmUp >= 2 * 2 * defaultRecordCapacity, "the records fill during the warm-up");
    for (auto _ : state) {
        RoadWorld world(scaledDesktop(500, 10), {ScaledApps::far1, ScaledApps::far2});
        if (!switches) world.engine.onEvent = [](const ShortcutRegistrationOwner&) {};
        std::int64_t warm = 0;
        for (std::size_t round = 0; round < warmUp + presses; ++round) {
            if (round == warmUp) warm = residentKiB();
            world.press(round % 2);
            if (switches && !world.focused(round % 2)) {
                state.SkipWithError("The key press did not focus the app's window.");
                return;
            }
        }
        const auto end = residentKiB();
        state.counters["warmKiB"] = static_cast<double>(warm);
        state.counters["endKiB"] = static_cast<double>(end);
        state.counters["growthKiB"] = static_cast<double>(end - warm);
    }
}

void BM_MemoryOverSwitches(benchmark::State& state) { runMemory(state, true); }
BENCHMARK(BM_MemoryOverSwitches)->Arg(100'000)->Iterations(1)->Unit(benchmark::kSecond);

// Baseline: the same presses reaching the engine's client only.
void BM_BaselineMemoryOverPresses(benchmark::State& state) { runMemory(state, false); }
BENCHMARK(BM_BaselineMemoryOverPresses)->Arg(100'000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace torvane::switch_scaling_bench
