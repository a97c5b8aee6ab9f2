/*
 * Times loading a folder of 200 generated regression cases, with a second benchmark that only
 * reads the same files, so the gap between them is what listing, decoding, parsing and validating
 * cost. Both share one folder, written on first use and kept until the program ends, which leaves
 * the writing outside the timed loops. The file names are spelled once in the writer and again in
 * the baseline's reader, and the two spellings must agree.
 */
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Features/Regression/RegressionCatalog.hpp"
#include "Foundation/RegularFile.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::regression_catalog_bench {
namespace {

constexpr int caseCount = 200;

// A case as large as the shipped ones: two fixture apps, overrides, window expectations and a
// replay of a dozen steps.
std::string caseText(int number) {
    // Doubled braces come out as single ones, and the two lone pairs take the category and the
    // number: 7 gives "quick-layout" and "Case 7". The opening "---" follows the parenthesis
    // directly, so the frontmatter starts at the file's first byte.
    return fmt::format(R"(---
category: {}
fixtures:
  - application: safari
    activateApplication: true
    focusedWindowID: front
    windows:
      - id: front
        title: Start Page
        frame: {{x: 0.1, y: 0.1, width: 0.5, height: 0.5}}
      - id: back
        frame: {{x: 0.5, y: 0.0, width: 0.5, height: 0.5}}
        minimumSize: {{width: 0.2, height: 0.2}}
  - application: mail
    windows:
      - id: inbox
        display: 1
settings:
  directShortcutWindowSelectionMode: lastFocused
  isLayoutEnabled: true
  applications:
    - application: safari
      keyBinding: S
    - application: mail
      keyBinding: M
      shortcutLayer: second
expect:
  applications:
    - application: safari
      active: true
      windowIDs: [front, back]
      windows:
        - id: front
          key: true
          frame: leftHalf
          screen: unchanged
    - application: mail
      active: false
  activationOrder: [safari]
  preserveUnassertedWindows: true
---
name Case {}
description Places the front window on the left half
defaults press=80ms gap=40ms
press "hyper + m"
wait 200ms
press "hyper + s"
wait 200ms
down hyper
press leftarrow
up hyper
wait 0.3s
note done
release all
)",
                       number % 2 ? "quick-layout" : "app-switching", number);
}

class CaseFolder {
public:
    CaseFolder() {
        for (int i = 0; i < caseCount; ++i) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a benchmark reads it.
            std::ofstream(folder_.path() / fmt::format("case-{}.tvreplay", i), std::ios::binary) << caseText(i);
        }
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    testing::TemporaryDirectory folder_;
};

const CaseFolder& caseFolder() {
    // The library may call a benchmark function several times while choosing its iteration count;
    // the static keeps the files from being written again.
    static const CaseFolder folder;
    return folder;
}

// The whole load: list, read, decode the frontmatter, parse the script and validate every case.
void BM_RegressionCatalogLoad200(benchmark::State& state) {
    const auto& folder = caseFolder();
    for (auto _ : state) {
        auto cases = RegressionCatalog::loadDirectory(folder.path());
        benchmark::DoNotOptimize(cases);
    }
}
BENCHMARK(BM_RegressionCatalogLoad200)->Unit(benchmark::kMillisecond);

// The baseline: only reading the same files' bytes.
void BM_RegressionCaseFilesRead200(benchmark::State& state) {
    const auto& folder = caseFolder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int i = 0; i < caseCount; ++i) bytes += readFile(folder.path() / fmt::format("case-{}.tvreplay", i)).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_RegressionCaseFilesRead200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane::regression_catalog_bench
