/*
 * Builds the table of Input Monitoring operations in two forms, one that asks the system and one
 * with fixed answers. Building a table asks nothing; the system is reached only when an operation
 * is called.
 */
#include "Platform/Hotkeys/InputMonitoringPermissionDependency.hpp"

#include "Platform/Accessibility/OpenFirstURL.hpp"

namespace torvane {

std::vector<std::string> InputMonitoringPermissionDependency::systemSettingsURLs() {
    // The order matters, because openSystemSettings passes the list on as it stands: the specific
    // page has to come before the general one.
    return {"x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent",
            "x-apple.systempreferences:com.apple.preference.security"};
}

InputMonitoringPermissionDependency InputMonitoringPermissionDependency::live(os::Permissions& permissions,
                                                                              os::Workspace& workspace) {
    return InputMonitoringPermissionDependency{
        .status = [&permissions] {
            // The system's answer is a plain yes or no, so a refusal and a question never asked
            // share one status.
            return permissions.isInputMonitoringGranted() ? PermissionStatus::granted
                                                          : PermissionStatus::deniedOrNotDetermined;
        },
        .requestPrompt = [&permissions] { return permissions.requestInputMonitoring(); },
        .openSystemSettings = [&workspace] { openFirstURL(systemSettingsURLs(), workspace); },
    };
}

InputMonitoringPermissionDependency InputMonitoringPermissionDependency::inert() {
    return InputMonitoringPermissionDependency{
        .status = [] { return PermissionStatus::granted; },
        .requestPrompt = [] { return true; },
        .openSystemSettings = [] {},
    };
}

}  // namespace torvane
