// One Quick Layout placement without animation, from the hold's release to the window verified,
// against the window placement coordinator placing the same frame alone: Quick Layout's own share
// is its preview, its bookkeeping and its report. And Tidy Up over 50 messy windows on one display.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Features/Layout/WindowFrameAnimator.hpp"
#include "Features/Layout/WindowFrameSettling.hpp"
#include "Features/Switching/AppSwitchQuickLayoutSwitching.hpp"
#include "SwitchWorld.hpp"

namespace torvane::quick_layout_bench {
namespace {

constexpr os::ProcessID firstPID = 701;
constexpr int tidyAppCount = 5;
constexpr int windowsPerApp = 10;
constexpr int roundsPerJournal = 1000;

// Window `w` of app `a`: roughly in a half, a quarter or nowhere, a little off, some reaching off
// the screen, so that every rule finds work.
Rect messyFrame(int a, int w) {
    const int i = a * windowsPerApp + w;
    switch (i % 5) {
        case 0: return Rect(10 + i % 7, 30 + i % 5, 1270 - i % 9, 1380);
        case 1: return Rect(1290 + i % 6, 40, 1255, 690 + i % 8);
        case 2: return Rect(-120 + i, 200 + i, 900, 700);
        case 3: return Rect(400 + 10 * i, 300, 3000, 1600);
        default: return Rect(600 + 3 * i, 500 + i, 700, 500);
    }
}

os::DesktopDescription quickLayoutDesktop() {
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 2560, 1440));
    for (int a = 0; a < tidyAppCount; ++a) {
        builder.app(fmt::format("App {}", a), fmt::format("org.example.app{}", a), firstPID + a);
        for (int w = 0; w < windowsPerApp; ++w) builder.window(fmt::format("A{}W{}", a, w), messyFrame(a, w));
    }
    builder.frontmost("App 0").with([](os::DesktopDescription& d) { d.pointer = Point{100, 100}; });
    return builder.description();
}

// Quick Layout itself over the switching world's services, attached to its coordinator.
struct QuickLayoutWorld : bench::SwitchWorld {
    QuickLayoutWorld() : SwitchWorld(quickLayoutDesktop()) {
        animator = std::make_unique<WindowFrameAnimator>(provider, makeContinuousWindowFrameAnimationTiming(world.clock));
        placement = std::make_unique<WindowPlacementCoordinator>(provider, *animator, settler, loggers.accessibility);
        transaction = std::make_unique<WorkspaceWindowTransaction>(provider, &provider, *animator, settler);
        quick = std::make_unique<QuickLayoutCoordinator>(QuickLayoutCoordinatorServices{
            .settingsStore = settings,
            .permissionClient = permission,
            .windowProvider = provider,
            .screens = desktop.screens(),
            .layoutEngine = layoutEngine,
            .placementCoordinator = *placement,
            .frameAnimator = *animator,
            .memberTransaction = *transaction,
            .panel = overlay,
            .notices = notices,
            .hotkeyEngine = engine,
            .workspaces = &workspaces,
            .diagnosticStateReporter = diagnosticStates,
            .context = context,
            .hotkeysLog = loggers.hotkeys,
            .accessibilityLog = loggers.accessibility,
            .switchingLog = loggers.switching,
            .telemetry = {},
            .maximizeRestoreStore = maximizeRestoreStore,
            // Reduce motion keeps every placement unanimated.
            .reducesMotion = [] { return true; },
        });
        switching = std::make_unique<AppSwitchQuickLayoutSwitching>(*coordinator);
        quick->attachSwitching(*switching);
        const RunningAppSnapshot owner = *applications.applicationProvider().runningApplicationForPID(firstPID);
        target = SelectedWindow{provider.windows(owner, true, false).front(), owner};
    }
    ~QuickLayoutWorld() { quick.reset(); }

    void mess() {
        for (int a = 0; a < tidyAppCount; ++a) {
            for (int w = 0; w < windowsPerApp; ++w) {
                desktop.windowFrames().setWindowFrame(*desktop.windowTitled(fmt::format("A{}W{}", a, w)), messyFrame(a, w));
            }
        }
    }

    WindowLayoutEngine layoutEngine{desktop.screens()};
    ContinuousWindowFrameSettler settler;
    std::unique_ptr<WindowFrameAnimator> animator;
    std::unique_ptr<WindowPlacementCoordinator> placement;
    std::unique_ptr<WorkspaceWindowTransaction> transaction;
    std::unique_ptr<QuickLayoutCoordinator> quick;
    std::unique_ptr<AppSwitchQuickLayoutSwitching> switching;
    SelectedWindow target;
};

const ShortcutRegistrationOwner hold = ShortcutRegistrationOwner::quickLayoutHold();

// The board is open on the window with the left or the right half chosen; only the release is timed.
void BM_QuickLayoutPlacementRelease(benchmark::State& state) {
    QuickLayoutWorld world;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.quick->openQuickLayout(world.target, true);
        const auto side = round % 2 == 0 ? LayoutPlacementDirection::left : LayoutPlacementDirection::right;
        world.quick->moveQuickLayoutSelection(side, LayoutPlacementMoveMode::moving);
        state.ResumeTiming();
        world.quick->handleQuickLayoutHoldRelease(hold);
        if (world.quick->visibleLayoutPlacementMode()) state.SkipWithError("The release placed nothing.");
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
}
BENCHMARK(BM_QuickLayoutPlacementRelease)->Unit(benchmark::kMicrosecond);

// Baseline: the placement coordinator placing the same two halves alone.
void BM_BaselinePlacementCoordinatorAlone(benchmark::State& state) {
    QuickLayoutWorld world;
    const auto context = *world.layoutEngine.layoutContext(world.layoutEngine.defaultScreen(), WindowLayoutGap::standard);
    std::vector<Rect> halves;
    for (const auto side : {LayoutPlacementDirection::left, LayoutPlacementDirection::right}) {
        LayoutPlacementSelection selection;
        selection.moveOrSplit(side, {});
        halves.push_back(selection.selectedFrame(context));
    }
    int round = 0;
    for (auto _ : state) {
        const auto result = world.placement->apply(world.target, WindowPlacementCommand::frame(halves[round % 2]), context);
        if (!isPlaced(result.status)) state.SkipWithError("The window was not placed.");
        benchmark::DoNotOptimize(result);
        if (++round % roundsPerJournal == 0) world.desktop.clearJournal();
    }
}
BENCHMARK(BM_BaselinePlacementCoordinatorAlone)->Unit(benchmark::kMicrosecond);

// Tidy Up over the 50 windows, made messy again (untimed) before each run.
void BM_TidyUpFiftyWindows(benchmark::State& state) {
    QuickLayoutWorld world;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.mess();
        state.ResumeTiming();
        world.quick->runTidyUp(Rect(0, 0, 2560, 1440));
        if (++round % 100 == 0) world.desktop.clearJournal();
    }
    state.counters["windows"] = tidyAppCount * windowsPerApp;
}
BENCHMARK(BM_TidyUpFiftyWindows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane::quick_layout_bench
