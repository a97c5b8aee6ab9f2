// A long replay played through the replay controller while the replay folder holds a 1 MB script
// and a tray-like observer listens (copying the whole file list on every notice, as a menu built
// from it would), beside the plain baseline: the same steps' own posting cost, the poster alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::shortcut_replay_playback_bench {

namespace {

constexpr int replaySteps = 10'000;

class NoMonitor final : public ShortcutReplayKeystrokeMonitoring {
public:
    bool start() override { return true; }
    void stop() override {}
};

// The controller's world: a manual clock (presses hold for no time, no pause between steps), a
// poster whose events are counted rather than posted, and the replay folder with one valid
// script of about 1 MB beside the one played.
struct PlaybackWorld {
    PlaybackWorld() {
        std::filesystem::create_directories(folder);
        std::ofstream large(folder / "large.tvreplay", std::ios::binary);
        large << "name \"Large\"\n";
        for (std::size_t bytes = 0; bytes < 1'000'000; bytes += 8) large << "press a\n";
        large.close();
        controller.reloadFiles();
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    os::SimulatedKeyboard keyboard{clock, executor, [] { return true; }};
    std::size_t posted = 0;
    ShortcutReplayEventPoster poster{{.keyEvents = keyboard,
                                      .frontmostProcessIdentifier = [] { return std::nullopt; },
                                      .eventPostHandler = [this](const os::KeyEvent&) { ++posted; }}};
    NoMonitor monitor;
    os::InMemoryUserDefaults defaults;
    testing::TemporaryDirectory root;
    std::filesystem::path folder = root.path() / "Shortcut Replays";
    ShortcutReplayController controller{{.folderURL = folder,
                                         .eventPoster = poster,
                                         .keystrokeVisualizer = nullptr,
                                         .keystrokeMonitor = monitor,
                                         .userDefaults = defaults,
                                         .context = TaskContext{executor, clock}}};
};

ShortcutReplayScenario longReplay() {
    ShortcutReplayScenario scenario{.name = "Long", .defaults = {.pressMs = 0, .betweenStepsMs = 0}};
    scenario.steps.assign(replaySteps, ShortcutReplayStep::press({"a"}, 0));
    return scenario;
}

// The whole replay through the controller, a tray listening.
void BM_ReplayPlaybackBesideALargeFile(benchmark::State& state) {
    PlaybackWorld world;
    std::size_t listCopies = 0;
    const auto tray = world.controller.observeChanges([&] {
        const auto files = world.controller.files();
        listCopies += files.size();
    });
    const auto scenario = longReplay();
    for (auto _ : state) {
        const auto playback = world.controller.play(scenario, 0);
        world.executor.runUntilIdle();
        benchmark::DoNotOptimize(playback->result());
    }
    state.SetItemsProcessed(state.iterations() * replaySteps);
    state.counters["trayListCopies"] = benchmark::Counter(static_cast<double>(listCopies) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReplayPlaybackBesideALargeFile)->Unit(benchmark::kMillisecond);

// The baseline: each step's own posting cost, the poster pressing and releasing the key alone.
void BM_ReplayStepsPostedAlone(benchmark::State& state) {
    PlaybackWorld world;
    const auto keys = ShortcutReplayPhysicalKey::keys("a");
    for (auto _ : state) {
        for (int step = 0; step < replaySteps; ++step) {
            world.poster.keyDown(keys, ShortcutReplayKeystrokeKind::transient);
            world.poster.keyUp(keys);
        }
        benchmark::DoNotOptimize(world.posted);
    }
    state.SetItemsProcessed(state.iterations() * replaySteps);
}
BENCHMARK(BM_ReplayStepsPostedAlone)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace torvane::shortcut_replay_playback_bench
