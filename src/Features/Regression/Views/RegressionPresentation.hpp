#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneRegressionPayload.hpp"
#include "Features/Regression/RegressionCase.hpp"
#include "Features/Regression/RegressionCategory.hpp"

namespace torvane {

// Texts that the Regression page, the case detail page and the report sheet share.

// The symbol beside a category's title: "arrow.forward.app" for app switching, …
std::string_view regressionCategorySystemImage(RegressionCategory category);

// What is announced when a run ends: "All 12 regression cases passed.", "Regression finished with
// 2 failure(s).", "Regression stopped after 0 of 5 cases."
std::string regressionRunAnnouncement(const TorvaneRegressionReportPayload& report);
// The priority of that announcement: medium.
inline constexpr int regressionRunAnnouncementPriority = 50;

// "250 ms" below a second; from a second on, whole minutes and seconds with abbreviated units and
// zero units left out: "1 sec", "1 min, 5 sec", "2 min", "60 min" (hours are never used).
std::string regressionDurationText(std::int64_t milliseconds);

// The three command lines that run the same tests from a terminal, with the variant's own tool.
std::array<std::string, 3> regressionTerminalLines(std::string_view commandLineToolName);

// The report sheet's values.
struct RegressionReportSummary {
    std::string symbol;  // "checkmark.circle.fill", "xmark.circle.fill", "stop.circle.fill"
    std::string tint;    // "green", "red", "orange"
    std::string headline;
    std::string detail;  // "3 passed · 1 failed · 1 min, 5 sec"
    int passedCount = 0;
    int failedCount = 0;

    static RegressionReportSummary of(const TorvaneRegressionReportPayload& report);
};

// A result's title: the title of the first case with its id, else the id itself.
std::string regressionResultTitle(const TorvaneRegressionCaseResultPayload& result, const std::vector<RegressionCase>& cases);
// The summed durations of the results.
std::string regressionTotalDurationText(const TorvaneRegressionReportPayload& report);
// "3 of 5": results of the run's case count.
std::string regressionCaseCountText(const TorvaneRegressionReportPayload& report);
// "Torvane Regression " and the report id's first eight characters (all of a shorter id).
std::string regressionReportFileName(const TorvaneRegressionReportPayload& report);

}  // namespace torvane
