#include <benchmark/benchmark.h>

#include <chrono>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Task.hpp"

namespace {

using namespace std::chrono_literals;
using torvane::ManualClock;
using torvane::ManualExecutor;
using torvane::Task;
using torvane::TaskContext;

Task<int> child(int value) {
    co_return value + 1;
}

Task<int> parent(int value) {
    co_return co_await child(value);
}

// Spawning and finishing a batch of tasks, each awaiting one nested child.
void BM_SpawnAndCompleteTasks(benchmark::State& state) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            benchmark::DoNotOptimize(torvane::spawn(context, parent(i)));
        }
        executor.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpawnAndCompleteTasks)->Arg(1000);

Task<void> sleeper(int index) {
    co_await torvane::sleepFor(std::chrono::milliseconds(index % 10 + 1));
}

// Tasks sleeping on the manual clock, woken by one advance.
void BM_SleepAndWakeTasks(benchmark::State& state) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            torvane::spawn(context, sleeper(i));
        }
        executor.runUntilIdle();
        clock.advance(10ms);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SleepAndWakeTasks)->Arg(1000);

}  // namespace
