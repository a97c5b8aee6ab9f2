#include "Features/Regression/Views/RegressionPresentation.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace torvane {

// The returned view points at a string literal, so a caller may keep it without copying.
std::string_view regressionCategorySystemImage(RegressionCategory category) {
    switch (category) {
    case RegressionCategory::appSwitching: return "arrow.forward.app";
    case RegressionCategory::windowCycling: return "macwindow.on.rectangle";
    case RegressionCategory::quickLayout: return "macwindow";
    case RegressionCategory::workspaces: return "rectangle.3.offgrid";
    case RegressionCategory::shortcutGroups: return "square.stack.3d.up";
    case RegressionCategory::temporaryShortcuts: return "pin";
    case RegressionCategory::tidyUp: return "wand.and.sparkles";
    case RegressionCategory::reliability: return "shield.checkered";
    }
    // Reached only by a value that is none of the enumerators above. With no default label, a
    // compiler can still warn when a new category has no symbol.
    return "questionmark";
}

std::string regressionRunAnnouncement(const TorvaneRegressionReportPayload& report) {
    switch (report.outcome) {
    case TorvaneRegressionOutcome::passed:
        return "All " + std::to_string(report.totalCaseCount) + " regression cases passed.";
    case TorvaneRegressionOutcome::failed: {
        // Counted from the results, so a case that never produced one is not announced as a
        // failure.
        const auto failures = std::ranges::count_if(report.results, [](const auto& result) { return !result.passed; });
        return "Regression finished with " + std::to_string(failures) + " failure(s).";
    }
    case TorvaneRegressionOutcome::cancelled:
        return "Regression stopped after " + std::to_string(report.results.size()) + " of " +
               std::to_string(report.totalCaseCount) + " cases.";
    }
    return {};
}

// 999 stays "999 ms" and 1000 becomes "1 sec". 65400 rounds to 65 seconds, which splits into 1 and
// 5: "1 min, 5 sec".
std::string regressionDurationText(std::int64_t milliseconds) {
    if (milliseconds < 1000) return std::to_string(milliseconds) + " ms";
    // Seconds are rounded first, so 59.6 seconds read as one minute.
    const auto seconds = static_cast<std::int64_t>(std::llround(static_cast<double>(milliseconds) / 1000.0));
    const auto minutes = seconds / 60;
    const auto rest = seconds % 60;
    std::string text;
    if (minutes > 0) text = std::to_string(minutes) + " min";
    // At least one part is written: from 1000 ms on, the rounded seconds are 1 or more, so minutes
    // and rest cannot both be zero.
    if (rest > 0) {
        if (!text.empty()) text += ", ";
        text += std::to_string(rest) + " sec";
    }
    return text;
}

std::array<std::string, 3> regressionTerminalLines(std::string_view commandLineToolName) {
    const std::string tool(commandLineToolName);
    return {tool + " regression run [case-id]", tool + " regression run --category [category-id]",
            tool + " regression run --json --full-evidence"};
}

RegressionReportSummary RegressionReportSummary::of(const TorvaneRegressionReportPayload& report) {
    RegressionReportSummary summary;
    switch (report.outcome) {
    case TorvaneRegressionOutcome::passed:
        summary.symbol = "checkmark.circle.fill";
        summary.tint = "green";
        summary.headline = "All cases passed";
        break;
    case TorvaneRegressionOutcome::failed:
        summary.symbol = "xmark.circle.fill";
        summary.tint = "red";
        summary.headline = "Regression needs attention";
        break;
    case TorvaneRegressionOutcome::cancelled:
        summary.symbol = "stop.circle.fill";
        summary.tint = "orange";
        summary.headline = "Regression was stopped";
        break;
    }
    summary.passedCount = static_cast<int>(std::ranges::count_if(report.results, [](const auto& result) { return result.passed; }));
    // Taken as the remainder, so both counts add up to the number of results; cases without a
    // result are in neither.
    summary.failedCount = static_cast<int>(report.results.size()) - summary.passedCount;
    summary.detail = std::to_string(summary.passedCount) + " passed \u00b7 " + std::to_string(summary.failedCount) +
                     " failed \u00b7 " + regressionTotalDurationText(report);
    return summary;
}

std::string regressionResultTitle(const TorvaneRegressionCaseResultPayload& result, const std::vector<RegressionCase>& cases) {
    const auto found = std::ranges::find(cases, result.caseID, &RegressionCase::id);
    return found == cases.end() ? result.caseID : found->title;
}

std::string regressionTotalDurationText(const TorvaneRegressionReportPayload& report) {
    // The 64-bit seed sets the type of the running sum; a plain 0 would make it an int. Rounding
    // happens once, on the total: three results of 400 ms give 1200 and read "1 sec".
    const auto total = std::accumulate(report.results.begin(), report.results.end(), std::int64_t{0},
                                       [](std::int64_t sum, const auto& result) { return sum + result.durationMilliseconds; });
    return regressionDurationText(total);
}

std::string regressionCaseCountText(const TorvaneRegressionReportPayload& report) {
    return std::to_string(report.results.size()) + " of " + std::to_string(report.totalCaseCount);
}

// The name carries no extension; RegressionSettingsModel::proposedFileName() appends ".json".
std::string regressionReportFileName(const TorvaneRegressionReportPayload& report) {
    return "Torvane Regression " + report.id.substr(0, std::min<std::size_t>(8, report.id.size()));
}

}  // namespace torvane
