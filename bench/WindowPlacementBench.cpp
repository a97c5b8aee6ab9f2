// A workspace window transaction of 10 windows without animation on the simulated desktop, against
// the same 10 frame writes made straight through the window provider: the transaction's own share
// is its reads before and after each write and its bookkeeping. Every round moves all 10 windows
// between two layouts, so no window is ever already in place.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "ProviderWorld.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Layout/WorkspaceWindowTransaction.hpp"

namespace torvane::window_placement_bench {
namespace {

constexpr int windowCount = 10;
constexpr os::ProcessID pid = 501;
// The desktop journals every write; it is emptied now and then so memory stays flat.
constexpr int roundsPerJournal = 1000;

// One app with 10 windows on one display, the provider over it and a transaction.
struct PlacementWorld : bench::ProviderWorld {
    PlacementWorld() : ProviderWorld(description()) {
        animator = std::make_unique<WindowFrameAnimator>(*provider, makeContinuousWindowFrameAnimationTiming(world.clock));
        transaction = std::make_unique<WorkspaceWindowTransaction>(*provider, provider.get(), *animator, settler);
        const RunningAppSnapshot owner = app(pid);
        for (const auto& window : provider->windows(owner, true, false)) windows.push_back({window, owner});
    }

    static os::DesktopDescription description() {
        os::DesktopBuilder builder;
        builder.display(Rect(0, 0, 2000, 1000)).app("Editor", "org.example.editor", pid);
        for (int w = 0; w < windowCount; ++w) builder.window(fmt::format("W{}", w), frame(w, 0));
        return builder.description();
    }
    // Window `w` of layout `layout` (0 or 1): a column of the left or the right half.
    static Rect frame(int w, int layout) { return Rect(layout * 1000 + w * 100, 100, 100, 800); }

    std::vector<WorkspaceWindowTransactionRequest> requests(int layout) const {
        std::vector<WorkspaceWindowTransactionRequest> result;
        for (int w = 0; w < windowCount; ++w) {
            result.push_back({WorkspaceWindowTransactionRole::workspaceMember, windows[static_cast<std::size_t>(w)],
                              WorkspaceWindowTransactionDestination::exactFrame(frame(w, layout)), false, std::nullopt});
        }
        return result;
    }

    ContinuousWindowFrameSettler settler;
    std::unique_ptr<WindowFrameAnimator> animator;
    std::unique_ptr<WorkspaceWindowTransaction> transaction;
    std::vector<SelectedWindow> windows;
};

// The transaction as synchronous callers run it: preparation, then frame application.
void BM_TransactionOfTenWindows(benchmark::State& state) {
    PlacementWorld world;
    const std::vector<std::vector<WorkspaceWindowTransactionRequest>> layouts{world.requests(1), world.requests(0)};
    int round = 0;
    for (auto _ : state) {
        const auto prepared = world.transaction->prepare(layouts[static_cast<std::size_t>(round % 2)]);
        const auto result = world.transaction->applyFrames(*prepared);
        if (result.failure) state.SkipWithError("A window was not placed.");
        benchmark::DoNotOptimize(result);
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
    state.counters["windows"] = windowCount;
}
BENCHMARK(BM_TransactionOfTenWindows)->Unit(benchmark::kMicrosecond);

// Baseline: the same 10 frames written through the window provider, nothing read back.
void BM_BaselineTenFrameWrites(benchmark::State& state) {
    PlacementWorld world;
    int round = 0;
    for (auto _ : state) {
        const int layout = 1 - round % 2;
        for (int w = 0; w < windowCount; ++w) {
            benchmark::DoNotOptimize(world.provider->setFrame(PlacementWorld::frame(w, layout),
                                                              world.windows[static_cast<std::size_t>(w)].window));
        }
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
    state.counters["windows"] = windowCount;
}
BENCHMARK(BM_BaselineTenFrameWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::window_placement_bench
