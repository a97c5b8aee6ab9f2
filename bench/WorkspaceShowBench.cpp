// Showing a workspace of 6 windows, as the workspace command does it (the members put back into
// their regions in one transaction, then the focus run raising each with the target last), against
// the workspace transaction alone writing the same 6 frames. The workspace's layout flips between
// two weightings before each show (untimed), so every show moves every window. Unanimated, as with
// reduce motion; the focus run's confirmation waits run on the manual clock, and once more on the
// real clock, where the show's wall time counts them too.

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Foundation/RunLoop.hpp"
#include "SwitchWorld.hpp"

namespace torvane::workspace_show_bench {
namespace {

constexpr os::ProcessID firstPID = 801;
constexpr int appCount = 2;
constexpr int windowsPerApp = 3;
constexpr int memberCount = appCount * windowsPerApp;
constexpr int roundsPerJournal = 200;

os::DesktopDescription showDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 2560, 1440));
    for (int a = 0; a < appCount; ++a) {
        builder.app(fmt::format("App {}", a), fmt::format("org.example.show{}", a), firstPID + a);
        for (int w = 0; w < windowsPerApp; ++w) {
            builder.window(fmt::format("S{}W{}", a, w), Rect(100 + 90 * (a * windowsPerApp + w), 120 + 40 * w, 900, 700));
        }
    }
    builder.frontmost("App 0").with([](os::DesktopDescription& d) { d.pointer = Point{100, 100}; });
    return builder.description();
}

// Three columns of two rows; `wide` makes the first column twice the others.
LayoutPlacementSnapshot gridLayout(bool wide) {
    using Node = LayoutPlacementNode;
    std::vector<Node> columns;
    for (LayoutRegionID column = 0; column < 3; ++column) {
        columns.push_back(Node::split(LayoutPlacementAxis::vertical,
                                      {Node::region(column * 2 + 1), Node::region(column * 2 + 2)}));
    }
    return {Node::split(LayoutPlacementAxis::horizontal, std::move(columns),
                        wide ? std::optional<Node::Weights>({2, 1, 1}) : std::nullopt),
            1, 7};
}

// The simulated desktop and the program on the real clock: a run loop serves both, and a show ends
// the loop's run once it has answered.
struct RealClockSwitchDesktop {
    RealClockSwitchDesktop() : desktop(loop, loop, showDesktop()) {}

    bench::SwitchDesktopServices desktopServices() {
        auto& keyboard = desktop.keyboard();
        return bench::SwitchDesktopServices{
            desktop.workspace(), desktop.accessibility(), desktop.windowServer(), desktop.screens(),
            desktop.privateWindowServer(), desktop.permissions(), desktop.applicationFolders(), desktop.bundleReader(),
            keyboard, keyboard.eventMonitors(), keyboard.hotKeys(), keyboard.eventTaps(), currentApplication, loop, loop};
    }

    RunLoop loop;
    os::SimulatedDesktop desktop;
    os::SimulatedCurrentApplication currentApplication{desktop};
};

struct ManualClockSwitchDesktop : bench::SimulatedSwitchDesktop {
    ManualClockSwitchDesktop() : SimulatedSwitchDesktop(showDesktop()) {}

    // Runs one show to its end: the manual clock moves on in 10 ms steps while the focus run waits.
    template <typename Show>
    WorkspaceShowResult run(Show show) {
        auto handle = spawn(TaskContext(world.executor, world.clock), show());
        world.runUntilIdle();
        while (!handle.isDone()) {
            world.advance(std::chrono::milliseconds(10));
            world.runUntilIdle();
        }
        return handle.result();
    }
};

struct RealClockShowDesktop : RealClockSwitchDesktop {
    // Runs one show to its end on the run loop, waiting as long as it waits.
    template <typename Show>
    WorkspaceShowResult run(Show show) {
        auto result = std::make_shared<WorkspaceShowResult>(WorkspaceShowResult::cancelled);
        auto handle = spawn(TaskContext(loop, loop), [show, result, this]() -> Task<void> {
            *result = co_await show();
            loop.stop();
        });
        loop.run();
        return *result;
    }
};

template <typename Desktop>
struct WorkspaceShowWorld : Desktop, bench::SwitchWiring {
    using Desktop::desktop;
    WorkspaceShowWorld() : SwitchWiring(Desktop::desktopServices()) {
        AppSettings changed = settings.settings();
        changed.animatesQuickLayoutPlacement = false;
        settings.setSettings(changed);
        coordinator->refreshRunningApps();
        auto& store = workspaces.store();
        const auto context = *store.workspaceContext(desktop.screens().screens().front());
        layoutContext = *store.layoutContext(context);
        auto workspace = WindowWorkspace::make(context, gridLayout(false));
        for (int a = 0; a < appCount; ++a) {
            const RunningAppSnapshot owner = *applications.applicationProvider().runningApplicationForPID(firstPID + a);
            // Read as the program reads the windows it places, on every Space: each carries its
            // window number, by which a show finds it again.
            for (const auto& window : provider.windows(owner, true, true)) {
                SelectedWindow selected{window, owner};
                auto fingerprint = windowFingerprint(selected);
                fingerprint.bounds = provider.currentFrame(window);
                const LayoutRegionID region = static_cast<LayoutRegionID>(workspace.placements.size() + 1);
                workspace.placements.push_back(
                    {LiveWindowReference{Uuid::random(), owner.processIdentifier, owner.localizedName, fingerprint},
                     {region}});
                workspace.slotRegionIDs.push_back({region});
                windows.push_back(selected);
            }
        }
        workspaceID = workspace.id;
        store.setWorkspace(workspace);
    }

    // The stored workspace takes the other weighting; its members stay where they are.
    void flipLayout() {
        wide = !wide;
        auto& store = workspaces.store();
        auto workspace = *store.workspace(store.contexts().front());
        workspace.layout = gridLayout(wide);
        store.setWorkspace(workspace);
    }

    WorkspaceShowResult show() {
        return Desktop::run([this] { return workspaces.showWorkspaceForCommand(std::nullopt, false, workspaceID); });
    }

    // The other weighting, and the transaction's requests that put every member into it.
    std::vector<WorkspaceWindowTransactionRequest> flippedRequests() {
        wide = !wide;
        const Rect bounds = layoutContext.availableFrame();
        const auto regionFrames = frames();
        std::vector<WorkspaceWindowTransactionRequest> requests;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            requests.push_back({WorkspaceWindowTransactionRole::workspaceMember, windows[i],
                                WorkspaceWindowTransactionDestination::exactFrame(regionFrames[i]), true, bounds});
        }
        return requests;
    }

    // The frames of the current weighting, one per member in region order.
    std::vector<Rect> frames() const {
        const auto regions = LayoutPlacementSelection::from(gridLayout(wide)).regions(layoutContext);
        std::vector<Rect> result;
        for (LayoutRegionID region = 1; region <= memberCount; ++region) {
            result.push_back(*WindowLayoutContext::frame({region}, regions));
        }
        return result;
    }

    WindowLayoutContext layoutContext{};
    Uuid workspaceID;
    std::vector<SelectedWindow> windows;
    bool wide = false;
};

template <typename Desktop>
void showSixWindows(benchmark::State& state) {
    WorkspaceShowWorld<Desktop> world;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.flipLayout();
        state.ResumeTiming();
        const auto result = world.show();
        if (result != WorkspaceShowResult::shown) {
            state.SkipWithError(fmt::format("The show ended {}.", rawValue(result)).c_str());
            break;
        }
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
    state.counters["windows"] = memberCount;
}

void BM_WorkspaceShowSixWindows(benchmark::State& state) { showSixWindows<ManualClockSwitchDesktop>(state); }
BENCHMARK(BM_WorkspaceShowSixWindows)->Unit(benchmark::kMicrosecond);

// The same show on the real clock: its wall time holds every confirmation wait of the focus run.
void BM_WorkspaceShowSixWindowsRealClock(benchmark::State& state) { showSixWindows<RealClockShowDesktop>(state); }
BENCHMARK(BM_WorkspaceShowSixWindowsRealClock)->Unit(benchmark::kMillisecond)->UseRealTime();

// For counting instructions (bench/workspace-show-instructions.sh): 20 shows, and 20 runs of the
// bare transaction, each group in a function of its own; the layout flips inside (a small part of
// either). A warm-up round comes first, uncounted.
constexpr int countedRounds = 20;

[[gnu::noinline]] bool countedWorkspaceShows(WorkspaceShowWorld<ManualClockSwitchDesktop>& world) {
    bool shown = true;
    for (int round = 0; round < countedRounds; ++round) {
        world.flipLayout();
        shown = world.show() == WorkspaceShowResult::shown && shown;
    }
    return shown;
}

[[gnu::noinline]] bool countedWorkspaceTransactions(WorkspaceShowWorld<ManualClockSwitchDesktop>& world) {
    bool placed = true;
    for (int round = 0; round < countedRounds; ++round) {
        auto prepared = world.workspaceTransaction.prepare(world.flippedRequests());
        placed = prepared && !world.workspaceTransaction.applyFrames(*prepared).failure && placed;
    }
    return placed;
}

void BM_CountedWorkspaceShow(benchmark::State& state, bool transactionOnly) {
    WorkspaceShowWorld<ManualClockSwitchDesktop> world;
    world.flipLayout();
    if (world.show() != WorkspaceShowResult::shown) state.SkipWithError("The warm-up show failed.");
    for (auto _ : state) {
        const bool done = transactionOnly ? countedWorkspaceTransactions(world) : countedWorkspaceShows(world);
        if (!done) state.SkipWithError("A counted round failed.");
    }
}
BENCHMARK_CAPTURE(BM_CountedWorkspaceShow, show, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountedWorkspaceShow, transaction, true)->Iterations(1)->Unit(benchmark::kMillisecond);

// Baseline: the workspace transaction alone writing the same 6 frames, flipping the same way.
void BM_BaselineWorkspaceTransactionSixFrames(benchmark::State& state) {
    WorkspaceShowWorld<ManualClockSwitchDesktop> world;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto requests = world.flippedRequests();
        state.ResumeTiming();
        auto prepared = world.workspaceTransaction.prepare(requests);
        if (!prepared) {
            state.SkipWithError("The transaction could not read the frames.");
            break;
        }
        const auto outcome = world.workspaceTransaction.applyFrames(*prepared);
        if (outcome.failure) {
            state.SkipWithError("The transaction failed.");
            break;
        }
        benchmark::DoNotOptimize(outcome);
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
    state.counters["windows"] = memberCount;
}
BENCHMARK(BM_BaselineWorkspaceTransactionSixFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::workspace_show_bench
