#pragma once

#include <string_view>

namespace torvane {

// How assigning a temporary shortcut ended. The command router turns each case into its reply;
// the Quick Layout path ignores it.
enum class TemporaryShortcutAssignmentResult {
    assigned,
    // The app a command named does not run.
    appNotRunning,
    // A window target was asked for and the app has no eligible window.
    windowNotFound,
    // A window target was asked for without Accessibility permission.
    accessibilityRequired,
    // The target is this program itself.
    invalidTarget,
    // The key is not free.
    keyUnavailable,
};

constexpr std::string_view rawValue(TemporaryShortcutAssignmentResult result) {
    using R = TemporaryShortcutAssignmentResult;
    switch (result) {
        case R::assigned: return "assigned";
        case R::appNotRunning: return "appNotRunning";
        case R::windowNotFound: return "windowNotFound";
        case R::accessibilityRequired: return "accessibilityRequired";
        case R::invalidTarget: return "invalidTarget";
        case R::keyUnavailable: return "keyUnavailable";
    }
    return "";
}

}  // namespace torvane
