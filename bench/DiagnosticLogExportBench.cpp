/*
 * Writes one synthetic log of 100,000 lines to a temporary folder, then times two ways of going
 * through it: bare line reading and the full diagnostic export. Both benchmarks share the same
 * folder, and both count log lines as items, so their rates can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <fstream>

#include <fmt/format.h>

#include "Features/Diagnostics/DiagnosticLogExporter.hpp"
#include "OS/Linux/FileLogStore.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::diagnostic_log_export_bench {
namespace {

constexpr int lineCount = 100'000;

// A log of 100,000 lines as the program writes them: mostly plain lines, a share with titles,
// names, paths and candidate lists to redact, and telemetry lines the export leaves out.
struct LogFolder {
    // Must stay declared before the file path, which is initialised from it.
    testing::TemporaryDirectory folder;
    std::filesystem::path file = folder.path() / "torvane.log";
    WallTime now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + std::chrono::hours(12);

    LogFolder() {
        // Local to the constructor, so the file is flushed and closed before a benchmark opens it.
        std::ofstream out(file, std::ios::binary);
        for (int index = 0; index < lineCount; ++index) {
            const WallTime time = now - std::chrono::milliseconds(lineCount - index);
            std::string message;
            std::string category = "Switching";
            // The eight kinds take turns, 12,500 lines each; cases that set no category stay under
            // Switching.
            switch (index % 8) {
                case 0: message = fmt::format("switch target=Notes {} window=Untitled active=true reason=hotkey", index); break;
                case 1: message = fmt::format("focus app=Safari title=Inbox {} - Mail windows=[a, b] count=2", index); break;
                case 2: message = fmt::format("Notice: Opened Report {}", index); category = "App"; break;
                case 3: message = fmt::format("Failed to save settings: \"/home/alice/Docs {}/settings.json\"", index); category = "App"; break;
                case 4: message = fmt::format("PostHog telemetry queued usage_daily {}", index); category = "Telemetry"; break;
                case 5: message = fmt::format("workspace-resize committed workspace={} axis=horizontal memberCount=2", index); break;
                case 6: message = fmt::format("Window history navigation succeeded direction=back {}", index); break;
                default: message = fmt::format("Hotkey engine registered {} shortcuts", index); category = "Hotkeys"; break;
            }
            // The store's own encoder writes the line, so the file has the store's format; no
            // newline is added here.
            out << os::FileLogStore::encodedLine({time, LogLevel::info, std::string(loggingSubsystem), category, message});
        }
    }
};

LogFolder& logFolder() {
    // Built by whichever benchmark asks first, before its timed loop, and kept until the program
    // exits.
    static LogFolder folder;
    return folder;
}

// The floor: reading the file line by line, nothing parsed.
void BM_DiagnosticLogReadLineByLine(benchmark::State& state) {
    auto& folder = logFolder();
    for (auto _ : state) {
        // Reopened in each iteration to start from the top, so opening the file is part of the
        // time.
        std::ifstream in(folder.file, std::ios::binary);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(in, line)) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_DiagnosticLogReadLineByLine)->Unit(benchmark::kMillisecond);

// The whole export: reading the store, filtering, redacting and rendering.
void BM_DiagnosticLogExportAndRedact(benchmark::State& state) {
    auto& folder = logFolder();
    // The rotation size is 2^34, far above what this log reaches.
    os::FileLogStore store(folder.folder.path(), {.rotationSize = 1ull << 34});
    MetricKitDiagnosticStore reports(folder.folder.path() / "MetricKit", Logger(), [] { return WallTime{}; });
    // Takes the log's fixed time as the present, so the lines stay recent whatever day the
    // benchmark runs.
    const DiagnosticLogExporter::Context context{folder.now, os::BundleInfo{"dev.brandvik.Torvane", {}}, DiagnosticLogRedaction()};
    for (auto _ : state) {
        const auto text = DiagnosticLogExporter::exportText({{"system", &store}}, reports, 3600, context);
        benchmark::DoNotOptimize(text.data());
    }
    // Counts the lines in the file, including the telemetry ones the export drops.
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_DiagnosticLogExportAndRedact)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane::diagnostic_log_export_bench
