#include <random>
#include <set>

#include <benchmark/benchmark.h>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Features/Layout/TidyUpEdgeRules.hpp"
#include "Features/Layout/TidyUpGeometry.hpp"
#include "Features/Layout/WindowLayoutContext.hpp"
#include "Features/Layout/LayoutTestSupport.hpp"

namespace torvane::layout_bench {
namespace {

const WindowLayoutContext screen{Rect(0, 0, 2560, 1415), WindowLayoutGap::standard};

// A 64-region layout grown by random arrow, combine and resize steps from a fixed seed.
LayoutPlacementSelection deepLayout() {
    std::mt19937 random(64);
    return testing::randomLayout(random, 64);
}

// Every region of the layout moved one step in each direction.
void BM_LayoutSelectionMoves64(benchmark::State& state) {
    const auto selection = deepLayout();
    const auto ids = selection.root.regionIDs();
    for (auto _ : state) {
        for (const auto id : ids) {
            for (const auto direction : {LayoutPlacementDirection::left, LayoutPlacementDirection::right,
                                         LayoutPlacementDirection::up, LayoutPlacementDirection::down}) {
                LayoutRegionID moved = id;
                benchmark::DoNotOptimize(selection.root.moveSelection(moved, direction, {}, layoutUnitSquare));
                benchmark::DoNotOptimize(moved);
            }
        }
    }
    state.counters["regions"] = static_cast<double>(ids.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size() * 4));
}
BENCHMARK(BM_LayoutSelectionMoves64);

// The gapped, rounded screen frames of all 64 regions.
void BM_LayoutGappedFrames64(benchmark::State& state) {
    const auto selection = deepLayout();
    for (auto _ : state) benchmark::DoNotOptimize(selection.regions(screen));
}
BENCHMARK(BM_LayoutGappedFrames64);

// Baseline: the same tree laid out in the unit square, without grid or gaps.
void BM_LayoutUnitFrames64Baseline(benchmark::State& state) {
    const auto selection = deepLayout();
    for (auto _ : state) benchmark::DoNotOptimize(selection.root.treeRegions(layoutUnitSquare));
}
BENCHMARK(BM_LayoutUnitFrames64Baseline);

// 50 windows on one display: some near halves and quarters, some overlapping or nearly aligned,
// some reaching off the screen or larger than it.
std::vector<SelectedWindow> fiftyWindows() {
    std::mt19937 random(50);
    std::uniform_real_distribution<double> x(-200, 2400);
    std::uniform_real_distribution<double> y(-100, 1300);
    std::uniform_real_distribution<double> width(200, 2000);
    std::uniform_real_distribution<double> height(150, 1300);
    std::vector<SelectedWindow> windows;
    for (int i = 0; i < 50; ++i) {
        windows.push_back(testing::layoutWindow(Rect(x(random), y(random), width(random), height(random)), 100 + i % 7,
                                                "W" + std::to_string(i), static_cast<os::WindowID>(i + 1)));
    }
    return windows;
}

// Every rule once, in the order the command runs them.
void BM_TidyUpRulePass50(benchmark::State& state) {
    const auto windows = fiftyWindows();
    const Rect frame = screen.screenFrame;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tidyUpMaximizeCandidates(windows, frame, screen));
        benchmark::DoNotOptimize(tidyUpCommonLayoutCandidates(windows, frame, screen));
        benchmark::DoNotOptimize(tidyUpOffscreenCandidates(windows, frame, screen));
        benchmark::DoNotOptimize(tidyUpOversizedCandidates(windows, frame, screen));
        const auto framed = tidyUpFramedWindows(windows, {}, frame);
        benchmark::DoNotOptimize(tidyUpEdgeAlignmentCandidates(framed, screen, TidyUpEdgeAlignmentMode::tinyOverlaps));
        benchmark::DoNotOptimize(tidyUpEdgeAlignmentCandidates(framed, screen, TidyUpEdgeAlignmentMode::splitGaps));
        benchmark::DoNotOptimize(tidyUpNearbyEdgeCandidates(windows, screen, {}, frame));
        benchmark::DoNotOptimize(tidyUpOuterScreenGapCandidates(windows, frame, screen));
    }
}
BENCHMARK(BM_TidyUpRulePass50);

// Baseline: one plain loop over the same 50 rectangles (on-screen share, moved inside, rounded).
void BM_TidyUpPlainLoop50Baseline(benchmark::State& state) {
    const auto windows = fiftyWindows();
    const Rect frame = screen.screenFrame;
    const Rect available = screen.availableFrame();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& window : windows) {
            const Rect& bounds = *window.window.bounds;
            if (area(bounds.intersection(frame)) / area(bounds) < 0.5) continue;
            const Rect kept = roundedToWholePoints(keptInside(bounds, available));
            sum += kept.minX() + kept.minY();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TidyUpPlainLoop50Baseline);

}  // namespace
}  // namespace torvane::layout_bench
