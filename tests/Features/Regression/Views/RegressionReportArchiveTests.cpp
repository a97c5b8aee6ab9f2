// The report archive: its JSON against a golden file, the cases it keeps, and the values it
// refuses.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Regression/Views/RegressionReportArchive.hpp"

namespace torvane::regression_report_archive_tests {
namespace {

// Checks that a report, the presenter's cases and an export time always turn into the same JSON.
// sampleReport and presenterCases supply the input, RegressionReportArchive::make joins them, and
// jsonData encodes the result, which is compared byte for byte with a golden file or parsed again.
// The input is built anew for each call, so a test can alter its copy without touching another.
// The time zone is process-wide state, and ScopedTimeZone puts it back at the end of its scope.
const std::filesystem::path goldenFile =
    std::filesystem::path(TORVANE_SOURCE_DIR) / "tests/Features/Regression/Views/RegressionReportArchive.golden.json";

// 2026-12-16T03:22:24Z and a little.
const std::chrono::system_clock::time_point exportTime =
    std::chrono::system_clock::time_point(std::chrono::seconds(1797391344)) + std::chrono::milliseconds(750);

RegressionCase regressionCase(std::string id, std::string title, RegressionCategory category) {
    RegressionCase entry;
    // The path is built while id still holds its text; after the move on the next line its content
    // is unspecified.
    entry.replayURL = "/usr/share/torvane/Scenarios/" + id + ".tvreplay";
    entry.id = std::move(id);
    entry.title = std::move(title);
    entry.category = category;
    return entry;
}

// Gathers values that are easily lost in JSON: absent optionals, a fraction, the largest 64-bit
// number, a negative duration and text with slashes. No string here may contain the letters null,
// because the golden test searches the whole text for them.
TorvaneRegressionReportPayload sampleReport() {
    TorvaneRegressionEvidencePayload evidence;
    evidence.frameTolerance = 4.0;
    evidence.frames.push_back({.target = {.application = "messages", .windowID = "chat"},
                               .expectation = "normalized(0.0,0.0,0.5,1.0)",
                               .usablePlacementBounds = TorvaneRegressionRectPayload{0, 0, 1440, 875},
                               .expectedFrame = TorvaneRegressionRectPayload{0, 0, 720, 875},
                               .actualFrame = std::nullopt});
    evidence.preservedWindows.push_back({.application = "messages", .windowID = "other"});
    evidence.mismatches.push_back({.field = "messages/chat.frame", .expected = "x 0.0", .actual = "x 360.5"});
    TorvaneRegressionSnapshotPayload snapshot;
    snapshot.application = "messages";
    // This is 2^64 - 1, which neither a signed 64-bit integer nor a double holds exactly, so it
    // shows whether the number passes through either on its way to text.
    snapshot.generation = 18446744073709551615ULL;
    snapshot.active = true;
    snapshot.keyWindowID = "chat";
    snapshot.screens.push_back({.id = "screen-1", .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}});
    snapshot.windows.push_back({.id = "chat", .frame = {360.5, 100, 720, 600}, .minimized = false, .visible = true,
                                .key = true, .main = false, .screenID = std::nullopt});
    snapshot.recentEvents.push_back({.generation = 3, .timestampNanoseconds = 9000000000ULL, .name = "app-became-active",
                                     .windowID = std::nullopt});
    evidence.initialSnapshots.push_back(snapshot);
    evidence.finalSnapshots.push_back(snapshot);
    return {.id = "5B1D3E2A-7C44-4F0B-9D1A-0E6C2B8F4A10",
            .outcome = TorvaneRegressionOutcome::failed,
            .totalCaseCount = 3,
            .results = {{.caseID = "quick-layout-left-half", .passed = false, .message = "Frame of chat/left differs",
                         .durationMilliseconds = 2350, .evidence = evidence},
                        {.caseID = "app-switch-brings-safari-forward", .passed = true, .message = "Passed",
                         .durationMilliseconds = 1200, .evidence = std::nullopt},
                        {.caseID = "fixture-startup", .passed = false, .message = "never", .durationMilliseconds = -1,
                         .evidence = std::nullopt}}};
}

std::vector<RegressionCase> presenterCases() {
    // The presenter's order, not the results': the archive follows it, and leaves out cases
    // without a result.
    return {regressionCase("app-switch-brings-safari-forward", "App switching brings Safari forward", RegressionCategory::appSwitching),
            regressionCase("window-cycling-closes-nothing", "Window cycling closes nothing", RegressionCategory::windowCycling),
            regressionCase("quick-layout-left-half", "Quick Layout left half", RegressionCategory::quickLayout)};
}

std::string readFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an
    // empty string, so a missing golden file shows up as a failed comparison.
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The process's time zone, for the life of one object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied at once, because setenv may replace the storage that getenv
        // points into.
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A zone that was unset is removed again rather than set to an empty string, which is a
    // different setting, and tzset makes the C library take up the restored value.
    ~ScopedTimeZone() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// Whatever the machine's time zone (behind UTC by half hours and across midnight, or ahead of it),
// the archive says the same moment in UTC.
TEST(RegressionReportArchiveTests, TheArchiveIsSortedPrettyJSONAsInTheGoldenFileInEveryTimeZone) {
    // At 03:22:24 UTC it is 12:22:24 in Tokyo, 23:52:24 on the day before in St. John's and
    // 17:22:24 on Kiritimati, so local time in the archive would show in three of the four rounds.
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/St_Johns", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        // It needs a name: an unnamed temporary would put the old zone back before the archive is
        // made.
        const ScopedTimeZone timeZone(zone);
        const auto json = RegressionReportArchive::make(sampleReport(), presenterCases(), exportTime).jsonData();
        // The 750 milliseconds of exportTime are cut off; rounding would give 25 seconds.
        EXPECT_EQ(nlohmann::json::parse(json)["generatedAt"], "2026-12-16T03:22:24Z");
        EXPECT_TRUE(json == readFile(goldenFile)) << "the archive differs from the golden file";
    }
    const auto archive = RegressionReportArchive::make(sampleReport(), presenterCases(), exportTime);
    const auto json = archive.jsonData();
    // The temporary stream closes at the end of this statement, so the comparison below reads the
    // finished file. The loop above has already compared with the earlier contents.
    if (std::getenv("TORVANE_UPDATE_GOLDEN") != nullptr) std::ofstream(goldenFile, std::ios::binary) << json;
    EXPECT_EQ(json, readFile(goldenFile));
    EXPECT_NE(json.find("\"generatedAt\": \"2026-12-16T03:22:24Z\""), std::string::npos);
    EXPECT_NE(json.find("messages/chat.frame"), std::string::npos) << "slashes stay unescaped";
    EXPECT_EQ(json.find("\\/"), std::string::npos);
    // Keys sort by byte value, where the capital T of frameTolerance (0x54) comes before the s of
    // frames (0x73); an order that ignores case would put frames first.
    EXPECT_LT(json.find("\"frameTolerance\""), json.find("\"frames\""));
    EXPECT_NE(json.find("18446744073709551615"), std::string::npos);
    EXPECT_EQ(json.find("null"), std::string::npos) << "absent values are left out, never null";
}

TEST(RegressionReportArchiveTests, CasesFollowThePresentersListAndOnlyThoseWithAResult) {
    auto cases = presenterCases();
    cases.push_back(cases[0]);  // listed twice: written twice
    const auto archive = RegressionReportArchive::make(sampleReport(), cases, exportTime);
    // Four cases go in and three come out: window-cycling-closes-nothing has no result, and the
    // repeated case counts both times.
    ASSERT_EQ(archive.cases.size(), 3U);
    EXPECT_EQ(archive.cases[0].id, "app-switch-brings-safari-forward");
    EXPECT_EQ(archive.cases[1], (RegressionReportArchive::Case{.id = "quick-layout-left-half",
                                                               .title = "Quick Layout left half",
                                                               .category = "quick-layout",
                                                               .replayFile = "quick-layout-left-half.tvreplay"}));
    EXPECT_EQ(archive.cases[2].id, "app-switch-brings-safari-forward");
    EXPECT_EQ(archive.formatVersion, 2);
    // The report is carried whole: fixture-startup, which has no case entry, stays among its
    // results.
    EXPECT_EQ(archive.report, sampleReport());
}

TEST(RegressionReportArchiveTests, AReportWithoutResultsStillCarriesItsFacts) {
    const TorvaneRegressionReportPayload empty{.id = "AB", .outcome = TorvaneRegressionOutcome::cancelled, .totalCaseCount = 4, .results = {}};
    const auto json = nlohmann::json::parse(RegressionReportArchive::make(empty, presenterCases(), exportTime).jsonData());
    // An empty list is written as an empty array, unlike an absent optional, whose key is left
    // out.
    EXPECT_EQ(json["cases"], nlohmann::json::array());
    EXPECT_EQ(json["formatVersion"], 2);
    EXPECT_EQ(json["report"]["results"], nlohmann::json::array());
    EXPECT_EQ(json["report"]["outcome"], "cancelled");
    EXPECT_EQ(json["report"]["totalCaseCount"], 4);
    // Two exports differ only in their date.
    auto later = nlohmann::json::parse(RegressionReportArchive::make(empty, presenterCases(), exportTime + std::chrono::hours(1)).jsonData());
    EXPECT_NE(later["generatedAt"], json["generatedAt"]);
    later["generatedAt"] = json["generatedAt"];
    EXPECT_EQ(later, json);
}

TEST(RegressionReportArchiveTests, ANumberThatIsNotFiniteRefusesTheExport) {
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        auto report = sampleReport();
        // The bad number sits deep inside the first result, the only one with evidence, so the
        // refusal has to reach nested values.
        report.results[0].evidence->initialSnapshots[0].windows[0].frame.x = bad;
        const auto archive = RegressionReportArchive::make(report, presenterCases(), exportTime);
        // make accepts the value, and the refusal comes from the encoding. JSON has no notation
        // for such numbers, and nlohmann would otherwise write them as null.
        EXPECT_THROW(static_cast<void>(archive.jsonData()), CommandMessageError);
    }
}

}  // namespace
}  // namespace torvane::regression_report_archive_tests
