// The whole road of one app shortcut on the busy simulated desktop (50 apps x 10 windows over 4
// Spaces): a physical press of the shortcut's chord on the simulated keyboard, through the hot-key
// engine and the coordinator's dispatch, to the app's window focused, alternating between two apps
// in the background so that every press switches. The baseline, in the same run, is the same press
// reaching the engine's client without anything done for it; `AppSwitchBench` measures the switch
// alone and the providers' least work for it, `SwitchScalingBench` the road on larger desktops.

#include <benchmark/benchmark.h>

#include "RoadWorld.hpp"

namespace torvane::hotkey_road_bench {
namespace {

using bench::RoadWorld;

void BM_KeyPressToFocusedWindow(benchmark::State& state) {
    RoadWorld world(bench::busyDesktop(), {"App 1", "App 2"});
    world.timeAlternatingPresses(state);
}
BENCHMARK(BM_KeyPressToFocusedWindow)->Unit(benchmark::kMicrosecond);

// Baseline: the same presses on the same registrations, reaching the engine's client, which does
// nothing with them.
void BM_BaselineKeyPressToEngineClient(benchmark::State& state) {
    RoadWorld world(bench::busyDesktop(), {"App 1", "App 2"});
    world.timePressesToEngineClient(state);
}
BENCHMARK(BM_BaselineKeyPressToEngineClient)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::hotkey_road_bench
