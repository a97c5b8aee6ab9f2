#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OS/Permissions.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/PermissionStatus.hpp"

namespace torvane {

// The three accessibility-permission operations the program uses, as replaceable operations, so
// that previews and tests can use the inert table (or swap one operation). None of them fails.
// Main thread.
struct AccessibilityPermissionDependency {
    // Whether this process is trusted now.
    std::function<PermissionStatus()> status;
    // Asks the system to show its permission prompt; the answer comes later, if at all.
    std::function<void()> requestPrompt;
    // Opens the accessibility list of the privacy settings, or the privacy settings themselves
    // when the list cannot be opened.
    std::function<void()> openSystemSettings;

    // The links `openSystemSettings` tries, in order: the accessibility list, then the pane.
    static std::vector<std::string> systemSettingsURLs();

    // Over the system's permissions; the settings are opened through the workspace. Both must
    // outlive the table.
    static AccessibilityPermissionDependency live(os::Permissions& permissions, os::Workspace& workspace);
    // Always granted; the prompt and the settings do nothing.
    static AccessibilityPermissionDependency inert();
};

}  // namespace torvane
