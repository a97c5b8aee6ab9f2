/*
 * Maps each category to its identifier and to its display title. A new category needs a line in
 * both switches and an entry in `EnumCases`, which is a separate list. The returned views point at
 * string literals and stay valid for the whole run.
 */
#include "Features/Regression/RegressionCategory.hpp"

namespace torvane {

std::string_view rawValue(RegressionCategory category) {
    switch (category) {
        case RegressionCategory::appSwitching: return "app-switching";
        case RegressionCategory::windowCycling: return "window-cycling";
        case RegressionCategory::quickLayout: return "quick-layout";
        case RegressionCategory::workspaces: return "workspaces";
        case RegressionCategory::shortcutGroups: return "shortcut-groups";
        case RegressionCategory::temporaryShortcuts: return "temporary-shortcuts";
        case RegressionCategory::tidyUp: return "tidy-up";
        case RegressionCategory::reliability: return "reliability";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. With no
    // `default` above, compilers can warn about an enumerator left out.
    return "";
}

// Titles are not derived from the identifiers: "window-cycling" is shown as "Window switching".
std::string_view title(RegressionCategory category) {
    switch (category) {
        case RegressionCategory::appSwitching: return "App switching";
        case RegressionCategory::windowCycling: return "Window switching";
        case RegressionCategory::quickLayout: return "Quick Layout";
        case RegressionCategory::workspaces: return "Workspaces";
        case RegressionCategory::shortcutGroups: return "Shortcut Groups";
        case RegressionCategory::temporaryShortcuts: return "Temporary shortcuts";
        case RegressionCategory::tidyUp: return "Tidy Up";
        case RegressionCategory::reliability: return "Reliability";
    }
    return "";
}

}  // namespace torvane
