/*
 * Turns the issue list into the sidebar banner's content and the tray item's spoken label,
 * choosing the banner's form by the number of issues.
 */
#include "App/AppHealthStatusBar.hpp"

#include <fmt/format.h>

namespace torvane {

std::optional<AppHealthStatusBarContent> makeAppHealthStatusBar(const std::vector<AppHealthIssue>& issues) {
    if (issues.empty()) return std::nullopt;
    if (issues.size() == 1) {
        const auto& issue = issues.front();
        // The button's spoken label joins title and action, as in "Accessibility Needed. Open
        // Settings"; the detail becomes its hint.
        return AppHealthStatusBarContent{
            .headline = issue.title,
            .accessibilityLabel = issue.title,
            .repairButton = AppHealthRepairButton{.title = issue.repairTitle,
                                                  .repair = issue.repair,
                                                  .accessibilityLabel = issue.title + ". " + issue.repairTitle,
                                                  .accessibilityHint = issue.detail},
        };
    }
    // Two or more issues get here, so the plural "issues" always fits. No repair button is set;
    // each review item carries its own repair.
    return AppHealthStatusBarContent{
        .headline = "Torvane needs attention",
        .countText = fmt::format("{} issues", issues.size()),
        .accessibilityLabel = fmt::format("Torvane needs attention. {} issues.", issues.size()),
        .reviewItems = issues,
    };
}

std::string menuBarLabelAccessibilityText(const std::vector<AppHealthIssue>& issues) {
    return issues.empty() ? "Torvane" : "Torvane, needs attention";
}

}  // namespace torvane
