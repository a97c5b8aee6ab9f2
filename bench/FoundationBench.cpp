/*
 * Times a small nested JSON record being written to text and parsed back, with both halves inside
 * the loop as one figure.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace torvane::foundation_bench {

namespace {

void BM_JsonRoundTrip(benchmark::State& state) {
    const nlohmann::json record = {{"schemaVersion", 2}, {"global", {{"showsDockIcon", false}}}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(record.dump()));
    }
}
BENCHMARK(BM_JsonRoundTrip);

}  // namespace

}  // namespace torvane::foundation_bench
