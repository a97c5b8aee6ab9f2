#pragma once

#include <array>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The categories of regression cases, in the order in which they are listed everywhere.
enum class RegressionCategory {
    appSwitching,
    windowCycling,
    quickLayout,
    workspaces,
    shortcutGroups,
    temporaryShortcuts,
    tidyUp,
    reliability,
};

// The identifier in case files and commands: "app-switching", "window-cycling", …
std::string_view rawValue(RegressionCategory category);
// "App switching", "Window switching", "Quick Layout", "Workspaces", "Shortcut Groups",
// "Temporary shortcuts", "Tidy Up", "Reliability".
std::string_view title(RegressionCategory category);

template <>
struct EnumCases<RegressionCategory> {
    static constexpr std::array all{RegressionCategory::appSwitching,      RegressionCategory::windowCycling,
                                    RegressionCategory::quickLayout,       RegressionCategory::workspaces,
                                    RegressionCategory::shortcutGroups,    RegressionCategory::temporaryShortcuts,
                                    RegressionCategory::tidyUp,            RegressionCategory::reliability};
};

}  // namespace torvane
