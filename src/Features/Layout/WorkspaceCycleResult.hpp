#pragma once

#include <string_view>

namespace torvane {

// How cycling the windows of a workspace ended (the workspace command's outcome).
enum class WorkspaceCycleResult { focused, workspacesDisabled, accessibilityRequired, workspaceNotFound, noWindows, focusFailed };

constexpr std::string_view rawValue(WorkspaceCycleResult result) {
    using R = WorkspaceCycleResult;
    switch (result) {
        case R::focused: return "focused";
        case R::workspacesDisabled: return "workspacesDisabled";
        case R::accessibilityRequired: return "accessibilityRequired";
        case R::workspaceNotFound: return "workspaceNotFound";
        case R::noWindows: return "noWindows";
        case R::focusFailed: return "focusFailed";
    }
    return "";
}

}  // namespace torvane
