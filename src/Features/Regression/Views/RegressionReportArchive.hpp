#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Features/CommandAPI/TorvaneRegressionPayload.hpp"
#include "Features/Regression/RegressionCase.hpp"

namespace torvane {

// The JSON file a user saves from the report sheet: the run's report as the runner made it, the
// cases it covers, a format version and the moment of export. The program never reads one back.
struct RegressionReportArchive {
    struct Case {
        std::string id;
        std::string title;
        std::string category;    // the category's raw id: "app-switching", …
        std::string replayFile;  // the case file's name, extension included
        bool operator==(const Case&) const = default;
    };

    static constexpr std::int64_t currentFormatVersion = 2;

    std::int64_t formatVersion = currentFormatVersion;
    std::chrono::system_clock::time_point generatedAt{};
    std::vector<Case> cases;
    TorvaneRegressionReportPayload report;

    // The given cases that have a result, in the given order (a case listed twice is written
    // twice); results of no given case, such as the fixture start-up, add none.
    static RegressionReportArchive make(const TorvaneRegressionReportPayload& report, const std::vector<RegressionCase>& cases,
                                        std::chrono::system_clock::time_point now);

    // Pretty-printed UTF-8 JSON, keys sorted, slashes as they are, the date as
    // "2026-12-16T03:22:24Z". A number that is not finite has no JSON form: the payload's encoder
    // throws its `CommandMessageError` and nothing is produced.
    std::string jsonData() const;
};

}  // namespace torvane
