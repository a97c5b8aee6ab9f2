/*
 * Compares parsing a 10,000-line replay script with merely walking through its lines, so the gap
 * is the parser's own work. Both benchmarks take the same text, built once on first use outside
 * the timed loops, and both report bytes per second.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "Features/ShortcutReplay/ShortcutReplayScriptParser.hpp"

namespace torvane::shortcut_replay_bench {

namespace {

// A replay script of 10,000 lines, every command of the language among them: comments, quoted
// texts, durations in milliseconds and seconds, combinations, blank lines.
const std::string& tenThousandLineScript() {
    static const std::string text = [] {
        const std::string_view lines[] = {
            "name \"Long replay\"  # the title",
            "defaults press=120ms gap=0.14s",
            "note \"Step with a # inside quotes\"",
            "wait 250ms",
            "down hyper",
            "press cmd+shift+a for 90ms",
            "up hyper",
            "",
            "press \"ctrl + left\" FOR 0.2s",
            "release all",
        };
        std::string out;
        // The ten sample lines repeat in order, so each comes up 1,000 times.
        for (int line = 0; line < 10'000; ++line) {
            out += lines[line % std::size(lines)];
            out += '\n';
        }
        // Without the last newline the text has 9,999 of them and ends on a "release all" line,
        // not on an empty one.
        out.pop_back();
        return out;
    }();
    return text;
}

void BM_ReplayScriptParse(benchmark::State& state) {
    const auto& script = tenThousandLineScript();
    for (auto _ : state) {
        auto scenario = torvane::ShortcutReplayScriptParser::parse(script);
        benchmark::DoNotOptimize(scenario);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_ReplayScriptParse)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes taken line by line, each line looked at once, nothing built.
void BM_ReplayScriptReadLines(benchmark::State& state) {
    const auto& script = tenThousandLineScript();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::size_t bytes = 0;
        std::string_view rest = script;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            // On the last line nothing is found, and a length of npos takes all that is left.
            const std::string_view line = rest.substr(0, end);
            benchmark::DoNotOptimize(line.data());
            bytes += line.size();
            ++lines;
            // The npos case needs its own branch: npos + 1 wraps to 0, which would give back the
            // same last line and never end the loop.
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_ReplayScriptReadLines)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace torvane::shortcut_replay_bench
