/*
 * Exercises the folder of diagnostic reports and the recorder that starts and stops their
 * collection. A report's kind and time live in its file name, so most tests plant files with
 * chosen names and then check which ones pruning keeps or reading returns. The fixture fixes the
 * store's clock and shares one temporary folder and one memory log among the stores it makes, so
 * ages are exact and log lines can be compared. The recorder test uses a counting backend to
 * follow the order of start and stop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>

#include <fmt/format.h>

#include <sys/stat.h>

#include "Features/Diagnostics/MetricKitDiagnosticStore.hpp"
#include "Features/Diagnostics/MetricKitDiagnosticsRecorder.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::metric_kit_diagnostic_store_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The same instant as the 1733990400123 in the file names below. The odd 123 ms would expose a
// conversion that rounds to seconds.
const WallTime storeNow = WallTime(1'733'990'400'123ms);

class MetricKitDiagnosticStoreTests : public ::testing::Test {
protected:
    fs::path folder() const { return MetricKitDiagnosticStore::directoryIn(temporary.path()); }
    // Each call makes a new store, but they share the folder and the log, so a test can call
    // store() repeatedly and still see what earlier ones left behind.
    MetricKitDiagnosticStore store() const {
        return MetricKitDiagnosticStore(folder(), Logger("App", logs, [] { return WallTime{}; }), [] { return storeNow; });
    }
    // The folder is created on the first write and not in the fixture, so a test can also meet a
    // store whose folder does not exist yet.
    void write(const std::string& name, const std::string& content = "{}") const {
        fs::create_directories(folder());
        std::ofstream(folder() / name) << content;
    }
    // The number is padded to twelve digits, so among names of equal kind and time the
    // alphabetical order follows n.
    std::string name(std::int64_t milliseconds, int n, const char* kind = "diagnostic") const {
        return fmt::format("metric-kit-{}-{}-00000000-0000-0000-0000-{:012d}.json", kind, milliseconds, n);
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to give a stable
        // result.
        std::ranges::sort(names);
        return names;
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : logs->allEntries()) lines.push_back(entry.message);
        return lines;
    }

    testing::TemporaryDirectory temporary;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
};

TEST_F(MetricKitDiagnosticStoreTests, NamesCarryKindAndTime) {
    EXPECT_EQ(metricKitFileTime("metric-kit-metric-1733990400123-A.json"), storeNow);
    EXPECT_EQ(metricKitFileKind("metric-kit-metric-1733990400123-A.json"), MetricKitReportKind::metric);
    // A name without a kind is accepted too and counts as a diagnostic report.
    EXPECT_EQ(metricKitFileTime("metric-kit-1733990400123-A.json"), storeNow);
    EXPECT_EQ(metricKitFileKind("metric-kit-1733990400123-A.json"), MetricKitReportKind::diagnostic);
    // Digits followed by letters make the whole time unreadable; the leading 12 is not used. A
    // plus sign is accepted, but a time with no dash and id after it is not, as the next two
    // checks show.
    EXPECT_EQ(metricKitFileTime("metric-kit-metric-12ab-A.json"), std::nullopt);
    EXPECT_EQ(metricKitFileTime("metric-kit-diagnostic-+5-A.json"), WallTime(5ms));
    EXPECT_EQ(metricKitFileTime("metric-kit-diagnostic-5.json"), std::nullopt);
    const auto url = store().fileURL(MetricKitReportKind::metric, storeNow);
    EXPECT_TRUE(url.filename().string().starts_with("metric-kit-metric-1733990400123-"));
    // 36 is the length of the id at the end of the name, as in name(): 32 digits and four dashes.
    EXPECT_EQ(url.filename().string().size(), std::string("metric-kit-metric-1733990400123-.json").size() + 36);
}

TEST_F(MetricKitDiagnosticStoreTests, StoringCreatesTheFolderAndPrunesToTwentyAndThirtyDays) {
    auto diagnostics = store();
    // A folder that does not exist yet reads as an empty list and not as a failure.
    EXPECT_EQ(diagnostics.listFiles().files.size(), 0u);
    EXPECT_EQ(diagnostics.listFiles().failures, 0);
    const std::int64_t nowMs = 1'733'990'400'123;
    // File n is n + 1 seconds old, so n = 0 is the newest and n = 24 the oldest of these.
    for (int n = 0; n < 25; ++n) write(name(nowMs - 1000 * (n + 1), n));
    write(name(nowMs - 2'592'001'000, 90));  // 30 days and a second old
    write(name(nowMs - 2'592'000'000, 91));  // exactly at the cut-off: kept unless crowded out
    // This and the next three entries must survive: a name without the prefix, a hidden file, an
    // extension in capitals and a folder. The last three carry the time 1, far past thirty days,
    // so they would vanish if they were taken for reports.
    write("notes.json");
    write(".metric-kit-diagnostic-1-hidden.json");
    write("metric-kit-diagnostic-1-X.JSON");
    fs::create_directories(folder() / "metric-kit-diagnostic-1-dir.json");
    // Storing a report also prunes. The new report has the time of the fixed clock and is one of
    // the twenty kept, which leaves nineteen places for the files written above.
    diagnostics.storeReport(R"({"a":1})", MetricKitReportKind::metric);

    const auto remaining = files();
    EXPECT_EQ(remaining.size(), 20u + 4u);  // the newest 20 and the four foreign entries
    // Those nineteen places go to n = 0 to 18, so n = 18, aged 19 seconds, is the last one kept
    // and n = 19 is the first to go.
    EXPECT_TRUE(std::ranges::find(remaining, name(nowMs - 1000 * 19, 18)) != remaining.end());
    EXPECT_TRUE(std::ranges::find(remaining, name(nowMs - 1000 * 20, 19)) == remaining.end());
    EXPECT_TRUE(std::ranges::find(remaining, "notes.json") != remaining.end());
    EXPECT_EQ(logLines(), std::vector<std::string>{"Stored MetricKit metric report"});
}

// A time in a name beyond what the clock can hold is taken as the farthest time it can: a name
// from far in the future counts as the newest (kept, listed first) rather than wrapping round to
// a time long gone, which would have it removed as expired.
TEST_F(MetricKitDiagnosticStoreTests, TimesBeyondTheClocksRangeAreBoundedNotWrapped) {
    // A signed 64-bit count of nanoseconds ends at 9223372036854.775807 ms. The name with ...854
    // therefore still fits, while ...855 is the first that would overflow and must be read as the
    // maximum.
    const std::vector<std::pair<std::string, WallTime>> cases{
        {"metric-kit-diagnostic-9223372036854775807-A.json", WallTime::max()},
        {"metric-kit-diagnostic-9223372036855-A.json", WallTime::max()},
        // The last millisecond the clock holds, and one well inside its range.
        {"metric-kit-metric-9223372036854-A.json", WallTime(9'223'372'036'854ms)},
        {"metric-kit-metric-1733990400123-A.json", storeNow},
    };
    for (const auto& [fileName, time] : cases) {
        const auto read = metricKitFileTime(fileName);
        ASSERT_TRUE(read.has_value()) << fileName;
        // The allowance of a millisecond lets a bounded time be cut to whole milliseconds, which
        // puts it 0.775807 ms below the maximum.
        EXPECT_LE(std::chrono::abs(*read - time), std::chrono::milliseconds(1)) << fileName;
    }

    const std::int64_t nowMs = 1'733'990'400'123;
    // These twenty files fill the limit exactly. The one with the far future time makes 21, so the
    // oldest, n = 19, has to make room.
    for (int n = 0; n < 20; ++n) write(name(nowMs - 1000 * (n + 1), n));
    write(name(std::numeric_limits<std::int64_t>::max(), 98));
    auto diagnostics = store();
    {
        // prune is called with the store's lock already held, here and in the next test. The block
        // gives the lock back before the payloads are read below.
        std::lock_guard lock(diagnostics.lock());
        EXPECT_EQ(diagnostics.prune(storeNow), 0);
    }
    EXPECT_TRUE(fs::exists(folder() / name(std::numeric_limits<std::int64_t>::max(), 98))) << "the newest stays";
    EXPECT_FALSE(fs::exists(folder() / name(nowMs - 1000 * 20, 19))) << "crowded out by the newest";
    EXPECT_EQ(diagnostics.readStoredPayloads().payloads.front().fileName, name(std::numeric_limits<std::int64_t>::max(), 98));
}

TEST_F(MetricKitDiagnosticStoreTests, EqualTimesKeepTheGreaterName) {
    const std::int64_t nowMs = 1'733'990'400'123;
    // Twenty-one files of the same age are one too many. Their times cannot decide, so the
    // smallest name, n = 0, goes and n = 1 stays.
    for (int n = 0; n < 21; ++n) write(name(nowMs, n));
    auto diagnostics = store();
    std::lock_guard lock(diagnostics.lock());
    // The result is 0 although a file is removed, so it does not count removals.
    EXPECT_EQ(diagnostics.prune(storeNow), 0);
    EXPECT_FALSE(fs::exists(folder() / name(nowMs, 0)));
    EXPECT_TRUE(fs::exists(folder() / name(nowMs, 1)));
}

TEST_F(MetricKitDiagnosticStoreTests, ABatchThatCannotBeStoredIsCountedOnce) {
    // The store's folder lies under this path, so a regular file in its place makes it impossible
    // to create.
    std::ofstream(temporary.path() / "Diagnostics") << "a file where the folder should be";
    store().storePayloads({"{}", "{}", "{}"}, MetricKitReportKind::diagnostic);
    // Three payloads fail but are reported in one line that carries their number, so a broken
    // folder does not flood the log. The empty batch that follows adds no line.
    EXPECT_EQ(logLines(), std::vector<std::string>{"MetricKit diagnostic storage had 3 failures"});
    store().storePayloads({}, MetricKitReportKind::diagnostic);
    EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(MetricKitDiagnosticStoreTests, APipeOrAHugeFileNeitherStopsNorFillsTheReader) {
    write(name(1000, 1), R"({"ok":true})");
    // Opening a pipe for reading normally waits for a writer, and none comes here. A reader that
    // opened it like a regular file would hang the test.
    ASSERT_EQ(::mkfifo((folder() / name(2000, 2)).c_str(), 0600), 0);
    {
        std::ofstream huge(folder() / name(3000, 3));
        // Writing a single byte after a seek past the limit gives a file that is too large without
        // producing its content; most file systems store the gap as a hole.
        huge.seekp(static_cast<std::streamoff>(MetricKitDiagnosticStore::maximumPayloadSize) + 1);
        huge << '}';
    }
    // The link leads to the valid report, so following it would yield a second payload with the
    // same content.
    fs::create_symlink(folder() / name(1000, 1), folder() / name(4000, 4));
    const auto contents = store().readStoredPayloads();
    ASSERT_EQ(contents.payloads.size(), 1u);
    EXPECT_EQ(contents.payloads[0].data, R"({"ok":true})");
    EXPECT_EQ(contents.unreadableCount, 1);  // the huge file; the pipe and the link are not the store's files
}

TEST(MetricKitDiagnosticsRecorderTests, StartsOnceStopsOnceAndClosesEveryState) {
    // The recorder takes ownership of the backend, so the counts live in the test's own variables
    // and can still be read after the recorder is gone.
    struct CountingBackend final : MetricKitDiagnosticsBackend {
        int* starts;
        int* stops;
        CountingBackend(int* a, int* b) : starts(a), stops(b) {}
        void start() override { ++*starts; }
        void stop() override { ++*stops; }
    };
    int starts = 0, stops = 0, inactive = 0;
    // A callback without a label means that a state was closed, and inactive counts those. The
    // reporter is declared outside the block so that it outlives the recorder using it.
    DiagnosticStateReporter reporter([&](DiagnosticStateDomain, std::optional<std::string_view> label) { inactive += !label; });
    {
        MetricKitDiagnosticsRecorder recorder(reporter, nullptr, std::make_unique<CountingBackend>(&starts, &stops));
        // A stop before the first start neither reaches the backend nor uses up the recorder: the
        // start that follows still works.
        recorder.stop();
        EXPECT_EQ(stops, 0);
        recorder.start();
        recorder.start();
        reporter.begin(DiagnosticStateDomain::quickLayout);
        // Stopping also closes the quickLayout state that was begun and never ended, which gives
        // the single count expected below.
        recorder.stop();
        // Once stopped, the recorder stays stopped. This start is ignored, as is the repeated one
        // above, so the backend sees one start in total.
        recorder.start();
        EXPECT_EQ(inactive, 1);
        EXPECT_TRUE(recorder.hasStopped());
    }
    EXPECT_EQ(starts, 1);
    // Checked after the block, so it also covers the destructor, which must not stop the backend a
    // second time.
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace torvane::metric_kit_diagnostic_store_tests
