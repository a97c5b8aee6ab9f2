/*
 * Maps each workspace notification to a text spelled like its enumerator; the returned views point
 * at string literals, so they stay valid for the whole run.
 */
#include "OS/Workspace.hpp"

namespace torvane::os {

std::string_view rawValue(WorkspaceNotificationName name) {
    switch (name) {
    case WorkspaceNotificationName::didLaunchApplication:
        return "didLaunchApplication";
    case WorkspaceNotificationName::didActivateApplication:
        return "didActivateApplication";
    case WorkspaceNotificationName::didTerminateApplication:
        return "didTerminateApplication";
    case WorkspaceNotificationName::activeSpaceDidChange:
        return "activeSpaceDidChange";
    case WorkspaceNotificationName::didWake:
        return "didWake";
    case WorkspaceNotificationName::sessionDidBecomeActive:
        return "sessionDidBecomeActive";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace torvane::os
