// The shipped regression catalog run through the program on the simulated desktop and a manual
// clock, against the floor no run can beat: the sum of its scripts' own durations (every wait,
// every key's hold, the pause after each key step). Reported per run, besides the wall time the
// program's own work takes (the benchmark's time):
//   runSeconds      the clock time the run took (what the run waits on a real clock),
//   scriptSeconds   the sum of the scripts' own durations,
//   casesSeconds    the sum of the cases' own durations as the report gives them,
//   overheadSeconds runSeconds less scriptSeconds: start-up delays, preconditions, settling,
//                   launching and ending the fixture apps.
// `torvane_app_bench [--benchmark_...]`; it makes its own offscreen application and folders.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "App/AppContainer.hpp"
#include "App/AppRegressionHarness.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Settings/AppVariant.hpp"
#include "App/RegressionTestDesktop.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_run_bench {
namespace {

using namespace std::chrono_literals;

void BM_ShippedCatalogRunOnTheSimulatedDesktop(benchmark::State& state) {
    const auto catalog = RegressionCatalog::load(regressionResourceDirectory());
    std::int64_t scriptTotal = 0;
    for (const auto& regressionCase : catalog.cases) scriptTotal += regressionCase.replay.playingMilliseconds();

    double runSeconds = 0;
    double casesSeconds = 0;
    bool passed = true;
    // Why the run did not pass, shown with the error: the first failed case and its message.
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        testing::TemporaryDirectory root;
        ::setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root.path() / "data").c_str(), 1);
        std::ofstream(root.path() / "desktop.yaml") << testing::regressionDesktop;
        ManualExecutor executor;
        ManualClock clock{executor};
        auto container = std::make_unique<AppContainer>(AppContainerOptions{
            .desktopFile = root.path() / "desktop.yaml",
            .commandSocketPath = (root.path() / "command.sock").string(),
            .mainExecutor = &executor,
            .clock = &clock,
            // The runner exists in the development variants only; an optimized build runs it too.
            .variant = AppVariant::debug});
        container->start();
        executor.runUntilIdle();
        state.ResumeTiming();

        TorvaneCommandRequest request;
        request.command = TorvaneCommand::regression;
        request.regression = TorvaneRegressionCommand{.action = TorvaneRegressionAction::run};
        std::optional<TorvaneCommandResponse> response;
        spawn(TaskContext{executor, clock}, [&, request]() -> Task<void> {
            response = co_await container->commandInterface().router()->handle(request, TorvaneCommandSource::commandLine);
        });
        executor.runUntilIdle();
        const auto start = clock.now();
        while (!response && clock.now() - start < 3600s) {
            clock.advance(10ms);
            executor.runUntilIdle();
        }
        runSeconds = std::chrono::duration<double>(clock.now() - start).count();

        state.PauseTiming();
        passed = response && response->ok && response->regression && response->regression->report &&
                 response->regression->report->outcome == TorvaneRegressionOutcome::passed;
        casesSeconds = 0;
        if (!passed) {
            failure = !response ? "no answer" : !response->ok ? response->message : "no report";
            if (response && response->regression && response->regression->report) {
                for (const auto& result : response->regression->report->results) {
                    if (result.passed) continue;
                    failure = result.caseID + ": " + result.message;
                    break;
                }
            }
        }
        if (passed) {
            for (const auto& result : response->regression->report->results) casesSeconds += result.durationMilliseconds / 1000.0;
        }
        container->stop();
        executor.runUntilIdle();
        container.reset();
        state.ResumeTiming();
    }
    const std::string error = "the shipped catalog did not pass (" + failure + ")";
    if (!passed) state.SkipWithError(error.c_str());
    state.counters["cases"] = static_cast<double>(catalog.cases.size());
    state.counters["runSeconds"] = runSeconds;
    state.counters["scriptSeconds"] = static_cast<double>(scriptTotal) / 1000.0;
    state.counters["casesSeconds"] = casesSeconds;
    state.counters["overheadSeconds"] = runSeconds - static_cast<double>(scriptTotal) / 1000.0;
}
BENCHMARK(BM_ShippedCatalogRunOnTheSimulatedDesktop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace torvane::regression_run_bench

int main(int argc, char** argv) {
    // Panels are drawn nowhere: the benchmark times the program's work, not a display's.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
