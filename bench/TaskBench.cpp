#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "Foundation/CancellationError.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/Task.hpp"

namespace torvane::task_bench {

namespace {

using namespace std::chrono_literals;
using torvane::ManualClock;
using torvane::ManualExecutor;
using torvane::Task;
using torvane::TaskContext;
using torvane::TaskHandle;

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

Task<void> sleepOneSecond() {
    co_await torvane::sleepFor(1s);
}

// One task spawned, started (its sleep armed on the clock), cancelled and unwound, with the plain
// cancel or with the owner's, which unwinds the task before returning.
void BM_SpawnSleepCancel(benchmark::State& state, void (TaskHandle<void>::*cancel)() const) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    for (auto _ : state) {
        auto handle = torvane::spawn(context, sleepOneSecond());
        executor.runUntilIdle();
        (handle.*cancel)();
        executor.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SpawnSleepCancel, cancel, &TaskHandle<void>::cancel);
BENCHMARK_CAPTURE(BM_SpawnSleepCancel, cancelAndFinish, &TaskHandle<void>::cancelAndFinish);

// A shortcut pressed again and again: each press starts a flow that cancels the one before, waits
// for it to unwind, then sleeps.
TaskHandle<void> press(const TaskContext& context, ManualExecutor& executor, const TaskHandle<void>& newest) {
    auto next = torvane::spawn(context, [previous = newest]() -> Task<void> {
        if (previous) {
            previous.cancel();
            try {
                co_await previous;
            } catch (const torvane::CancellationError&) {
            }
        }
        co_await torvane::sleepFor(300ms);
    });
    executor.runUntilIdle();
    return next;
}

void BM_SupersessionChain(benchmark::State& state) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    for (auto _ : state) {
        TaskHandle<void> newest;
        for (int i = 0; i < state.range(0); ++i) {
            newest = press(context, executor, newest);
        }
        newest.cancel();
        executor.runUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SupersessionChain)->Arg(1000);

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Resident memory over a long chain of supersessions: what the first tenth of the presses left
// in memory, and what the rest added. Flat means the superseded flows are freed.
void BM_SupersessionResidentMemory(benchmark::State& state) {
    ManualExecutor executor;
    ManualClock clock{executor};
    const TaskContext context{executor, clock};
    const int presses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double before = residentMegabytes();
        TaskHandle<void> newest;
        double afterTenth = before;
        for (int i = 0; i < presses; ++i) {
            newest = press(context, executor, newest);
            if (i + 1 == presses / 10) {
                afterTenth = residentMegabytes();
            }
        }
        const double atEnd = residentMegabytes();
        newest.cancel();
        executor.runUntilIdle();
        state.counters["rss_start_MB"] = before;
        state.counters["rss_after_tenth_MB"] = afterTenth;
        state.counters["rss_end_MB"] = atEnd;
        state.counters["bytes_per_press_late"] =
            (atEnd - afterTenth) * 1024.0 * 1024.0 / (presses - presses / 10);
    }
    state.SetItemsProcessed(state.iterations() * presses);
}
BENCHMARK(BM_SupersessionResidentMemory)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace torvane::task_bench
