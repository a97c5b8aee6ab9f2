#pragma once

#include <optional>
#include <string>
#include <vector>

#include "App/AppHealthIssue.hpp"

namespace torvane {

// The repair button of a banner with one issue.
struct AppHealthRepairButton {
    std::string title;
    AppHealthRepair repair = AppHealthRepair::openAccessibilitySettings;
    std::string accessibilityLabel;
    std::string accessibilityHint;

    bool operator==(const AppHealthRepairButton&) const = default;
};

// The yellow banner of the settings window's sidebar. With one issue: its title and a repair
// button; with several: "Torvane needs attention", the count and a "Review" menu of the issues.
struct AppHealthStatusBarContent {
    std::string headline;
    // "2 issues"; only with several issues.
    std::optional<std::string> countText{};
    std::string accessibilityLabel;
    std::optional<AppHealthRepairButton> repairButton{};
    // The "Review" menu's entries, in list order; only with several issues.
    std::vector<AppHealthIssue> reviewItems{};

    bool operator==(const AppHealthStatusBarContent&) const = default;
};

// None without issues: the banner takes no space.
std::optional<AppHealthStatusBarContent> makeAppHealthStatusBar(const std::vector<AppHealthIssue>& issues);

// The tray item's label for people using assistive tools: "Torvane, needs attention" while there
// are issues (the icon then carries its badge), "Torvane" otherwise.
std::string menuBarLabelAccessibilityText(const std::vector<AppHealthIssue>& issues);

}  // namespace torvane
