#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OS/Permissions.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/PermissionStatus.hpp"

namespace torvane {

// The three Input Monitoring operations the program uses (the permission to listen to keyboard
// events), as replaceable operations, so that previews and tests can use the inert table. None of
// them fails. Main thread.
struct InputMonitoringPermissionDependency {
    // Whether this process may listen to keyboard events now; never cached.
    std::function<PermissionStatus()> status;
    // Asks the system for it (which may show the system's prompt); the system's answer.
    std::function<bool()> requestPrompt;
    // Opens the Input Monitoring list of the privacy settings, or the privacy settings themselves
    // when the list cannot be opened.
    std::function<void()> openSystemSettings;

    // The links `openSystemSettings` tries, in order: the Input Monitoring list, then the pane.
    static std::vector<std::string> systemSettingsURLs();

    // Over the system's permissions; the settings are opened through the workspace. Both must
    // outlive the table.
    static InputMonitoringPermissionDependency live(os::Permissions& permissions, os::Workspace& workspace);
    // Always granted; the prompt answers granted and the settings do nothing.
    static InputMonitoringPermissionDependency inert();
};

}  // namespace torvane
