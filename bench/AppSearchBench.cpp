#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Features/AppShortcuts/Bindings/AppShortcutsListModel.hpp"

namespace torvane::app_search_bench {
namespace {

// 2,000 installed apps with names of one to three words from a small vocabulary, so that a
// three-letter query matches many of them in several ways (prefixes, words, substrings, typos).
std::vector<AppShortcutRowModel> installedRows() {
    static constexpr std::array<const char*, 24> words{
        "Photo", "Studio", "Mail", "Note", "Terminal", "Code", "Music", "Player", "Calendar", "Finder",
        "Browser", "Pro", "Lite", "Editor", "Preview", "Maps", "Weather", "Stocks", "Reminders", "Café",
        "Capture", "Writer", "Sheets", "Slides"};
    std::vector<AppShortcutRowModel> rows;
    rows.reserve(2000);
    for (std::size_t i = 0; i < 2000; ++i) {
        std::string name = words[i % words.size()];
        if (i % 3 != 0) name += fmt::format(" {}", words[(i * 7 + 3) % words.size()]);
        if (i % 5 == 0) name += fmt::format(" {}", i);
        AppShortcutRowModel row;
        row.app.localizedName = name;
        row.app.bundleIdentifier = fmt::format("com.example.app{}", i);
        rows.push_back(std::move(row));
    }
    return rows;
}

constexpr const char* query = "cal";

// The page's search step: fold, score every app (typos included) and sort by relevance.
void appsPageSearch(benchmark::State& state) {
    const auto rows = installedRows();
    for (auto _ : state) {
        auto shown = searchedAppShortcutRows(rows, query);
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(appsPageSearch)->Unit(benchmark::kMicrosecond);

// The baseline: names lowered byte by byte and kept when they contain the query, in list order.
void plainSubstringFilter(benchmark::State& state) {
    const auto rows = installedRows();
    const auto lowered = [](std::string text) {
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    for (auto _ : state) {
        std::vector<AppShortcutRowModel> shown;
        for (const auto& row : rows) {
            if (lowered(row.app.localizedName).find(query) != std::string::npos) shown.push_back(row);
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(plainSubstringFilter)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane::app_search_bench
