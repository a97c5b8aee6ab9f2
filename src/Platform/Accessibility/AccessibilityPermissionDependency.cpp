/*
 * Builds the two tables of permission operations. The live one turns each operation into a call on
 * the permissions or workspace object it was given, and the inert one touches neither. The
 * settings links live in one list, whose order decides which is tried first.
 */
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"

#include "Platform/Accessibility/OpenFirstURL.hpp"

namespace torvane {

std::vector<std::string> AccessibilityPermissionDependency::systemSettingsURLs() {
    return {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility",
            "x-apple.systempreferences:com.apple.preference.security"};
}

AccessibilityPermissionDependency AccessibilityPermissionDependency::live(os::Permissions& permissions,
                                                                          os::Workspace& workspace) {
    // The lambdas hold references, so copies of the table still act on the same two objects.
    return AccessibilityPermissionDependency{
        .status = [&permissions] {
            // A false answer does not tell a refusal from a question never asked, hence the joint
            // status.
            return permissions.isAccessibilityTrusted() ? PermissionStatus::granted
                                                        : PermissionStatus::deniedOrNotDetermined;
        },
        // The answer is the state before the prompt, which the caller does not need.
        .requestPrompt = [&permissions] { static_cast<void>(permissions.requestAccessibilityTrust(true)); },
        .openSystemSettings = [&workspace] { openFirstURL(systemSettingsURLs(), workspace); },
    };
}

AccessibilityPermissionDependency AccessibilityPermissionDependency::inert() {
    return AccessibilityPermissionDependency{
        .status = [] { return PermissionStatus::granted; },
        .requestPrompt = [] {},
        .openSystemSettings = [] {},
    };
}

}  // namespace torvane
