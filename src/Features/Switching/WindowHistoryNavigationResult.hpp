#pragma once

#include <string_view>

namespace torvane {

// How one step through the window focus history ended.
enum class WindowHistoryNavigationResult {
    // A window from the history has focus now.
    focused,
    // Nothing was tried: window history needs Accessibility permission.
    accessibilityRequired,
    // No entry in that direction could be focused.
    unavailable,
};

constexpr std::string_view rawValue(WindowHistoryNavigationResult result) {
    switch (result) {
    case WindowHistoryNavigationResult::focused:
        return "focused";
    case WindowHistoryNavigationResult::accessibilityRequired:
        return "accessibilityRequired";
    case WindowHistoryNavigationResult::unavailable:
        return "unavailable";
    }
    return "";
}

}  // namespace torvane
