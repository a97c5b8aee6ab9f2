/*
 * Times parsing one settings document as JSON5, JSON and YAML, and emitting it as YAML. The JSON
 * and YAML texts are made by parsing the JSON5 one and encoding the result, so the parsers all
 * work on the same data. Each text is built once, on first use, which falls before the timed
 * loops.
 */
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>

#include "Foundation/Json5Reader.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/YamlCoder.hpp"

namespace torvane::codec_bench {

namespace {

// A settings-like document of about 50 KB, written the way people write JSON5 by hand:
// comments, unquoted keys, single quotes, trailing commas, hexadecimal and leading-point numbers.
const std::string& settingsJson5() {
    static const std::string text = [] {
        std::string out =
            "// Torvane settings\n{\n  schemaVersion: 2,\n"
            "  global: {showsDockIcon: false, theme: 'dark', opacity: .85, /* see-through */},\n  apps: [\n";
        // The size is checked before an entry is added, so the text runs past 50,000 bytes by at
        // most one entry and the closing brackets.
        for (int i = 0; out.size() < 50'000; ++i) {
            out += fmt::format(
                "    {{ // app {0}\n"
                "      bundleId: 'com.example.app{0}', name: \"App \\u00e9 {0}\", enabled: {1}, weight: {0}.5,\n"
                "      hotkey: 0x{2:X}, keys: ['cmd', 'shift', '{3}',],\n"
                "      windows: [{{title: 'Window {0}', frame: [0, 0, 1280, 800], minimized: null}},],\n"
                "    }},\n",
                i, i % 2 == 0 ? "true" : "false", i * 7, static_cast<char>('a' + i % 26));
        }
        out += "  ],\n}\n";
        return out;
    }();
    return text;
}

const std::string& settingsJson() {
    static const std::string text = torvane::encodeJson(torvane::parseJson5(settingsJson5()), torvane::JsonStyle::pretty);
    return text;
}

const std::string& settingsYaml() {
    static const std::string text = torvane::emitYaml(torvane::parseJson5(settingsJson5()));
    return text;
}

void BM_ParseJson5Settings(benchmark::State& state) {
    const std::string& text = settingsJson5();
    for (auto _ : state) {
        benchmark::DoNotOptimize(torvane::parseJson5(text));
    }
    // Bytes are counted in each format's own text, so compare formats by time per iteration, not
    // by bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson5Settings);

void BM_ParseJsonSettings(benchmark::State& state) {
    const std::string& text = settingsJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(torvane::parseJson(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonSettings);

void BM_ParseYamlSettings(benchmark::State& state) {
    const std::string& text = settingsYaml();
    for (auto _ : state) {
        benchmark::DoNotOptimize(torvane::parseYaml(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseYamlSettings);

void BM_EmitYamlSettings(benchmark::State& state) {
    // Parsed ahead of the loop so that only emitting is timed.
    const nlohmann::json value = torvane::parseJson5(settingsJson5());
    for (auto _ : state) {
        benchmark::DoNotOptimize(torvane::emitYaml(value));
    }
}
BENCHMARK(BM_EmitYamlSettings);

}  // namespace

}  // namespace torvane::codec_bench
