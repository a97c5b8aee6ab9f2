/*
 * Maps the outcomes of switching, window and Workspace commands to responses with a stable code
 * and a readable sentence. Each mapping is a switch without a default, in which one failure
 * outcome breaks out to the return at the end. That return also covers a value outside the
 * enumeration, so every path gives an answer, and leaving out the default lets a compiler warn
 * when a new outcome is not handled. All answers are built through two small helpers, one for
 * success and one for failure.
 */
#include "Features/CommandAPI/CommandOutcomeResponses.hpp"

#include <fmt/format.h>

namespace torvane {

namespace {

using Response = TorvaneCommandResponse;

Response fail(std::string message, std::string code) { return Response::failure(std::move(message), std::move(code)); }

// Shared by window placement, window cycling and temporary shortcuts, so the same condition reads
// the same in all three.
const char* const appNotRunningMessage = "The selected app is not running.";

}  // namespace

// Only these three fields are set; everything else keeps the value a new response starts with.
Response successResponse(std::string code, std::string message) {
    Response response;
    response.ok = true;
    response.code = std::move(code);
    response.message = std::move(message);
    return response;
}

// An empty list means nothing matched, otherwise it holds the apps that matched. Both cases answer
// with the same code and differ in the message, so a script cannot tell them apart by code alone.
Response appNotFoundResponse(const std::vector<CommandAppNameCandidate>& ambiguous) {
    if (ambiguous.empty()) return fail("No matching app found.", "app-not-found");
    std::string names;
    for (const auto& candidate : ambiguous) {
        // The separator goes before every name but the first. Two candidates, one of them without
        // an identifier, read "Notes (org.example.notes), Notes".
        if (!names.empty()) names += ", ";
        names += candidate.name;
        if (candidate.bundleIdentifier) names += fmt::format(" ({})", *candidate.bundleIdentifier);
    }
    return fail(fmt::format("No app was chosen: the name matches {} apps: {}. Name one by its identifier (--bundle-id, or "
                            "\"bundle-id\" in a URL).",
                            ambiguous.size(), names),
                "app-not-found");
}

Response invalidWorkspaceCommandResponse() {
    return fail("Workspace command has invalid arguments.", "invalid-workspace-command");
}

// The name appears in the message alone; the code depends only on the outcome, so scripts can
// match it for any app.
Response focusResponse(AppSwitchResult::Kind result, std::string_view name) {
    using K = AppSwitchResult::Kind;
    switch (result) {
        case K::focused: return successResponse("app-focused", fmt::format("Focused {}.", name));
        case K::focusFailed: return fail(fmt::format("Could not focus {}.", name), "app-focus-failed");
        case K::cancelled: return fail("App switch was cancelled.", "app-switch-cancelled");
        case K::launched: return successResponse("app-launched", fmt::format("Launched {}.", name));
        case K::launchFailed: return fail(fmt::format("Could not launch {}.", name), "app-launch-failed");
        // Counts as success because the app did come forward; the separate code and sentence tell
        // the caller that no exact window was focused.
        case K::activatedWithoutAccessibility:
            return successResponse("app-activated-without-accessibility",
                                   fmt::format("Activated {} without exact window focus.", name));
        case K::handledWindowlessApp: return successResponse("app-activated", fmt::format("Activated {}.", name));
        // Leaves the switch for the failure after it, which says that the app has no window to
        // select.
        case K::noSelectableWindows: break;
    }
    return fail(fmt::format("No selectable windows found for {}.", name), "app-no-windows");
}

Response destinationResponse(DestinationSwitchResult::Kind result, std::string_view name) {
    using K = DestinationSwitchResult::Kind;
    switch (result) {
        case K::focused: return successResponse("destination-focused", fmt::format("Focused {}.", name));
        case K::focusFailed: return fail(fmt::format("Could not focus {}.", name), "destination-focus-failed");
        // Opening the destination is enough for success, even when no exact window was found. The
        // word "Opened" and its own code set this apart from a focused one.
        case K::openedWithoutExactWindow: return successResponse("destination-opened", fmt::format("Opened {}.", name));
        case K::openedWithoutAccessibility:
            return successResponse("destination-opened-without-accessibility",
                                   fmt::format("Opened {} without exact window focus.", name));
        case K::unavailable: return fail(fmt::format("{} is unavailable.", name), "destination-unavailable");
        // Said as a cancelled app switch is: a newer switch took over.
        case K::cancelled: return fail("Destination switch was cancelled.", "destination-switch-cancelled");
        // The remaining outcome, answered by the return below the switch.
        case K::openFailed: break;
    }
    return fail(fmt::format("Could not open {}.", name), "destination-open-failed");
}

Response windowPlacementResponse(DirectWindowCommandResult result, TorvaneWindowAction action) {
    using R = DirectWindowCommandResult;
    switch (result) {
        case R::applied:
            // The code is built from the action's raw value: for "center" it is
            // "window-center-applied" and the message is "Window center completed." A change to a
            // raw value therefore changes the codes that scripts see.
            return successResponse(fmt::format("window-{}-applied", rawValue(action)),
                                   fmt::format("Window {} completed.", rawValue(action)));
        // Nothing moved, yet the requested state holds, so this is a success. Unlike the applied
        // case, its code is the same for every action.
        case R::unchanged: return successResponse("window-unchanged", "Window was already in the requested state.");
        case R::accessibilityRequired:
            return fail("Window actions need Accessibility permission.", "accessibility-required");
        case R::appNotRunning: return fail(appNotRunningMessage, "app-not-running");
        case R::windowNotFound: return fail("No eligible window found.", "window-not-found");
        case R::restoreUnavailable: return fail("No remembered window frame is available.", "window-restore-unavailable");
        // The sentence matches the one for showing a Workspace during an edit, but the code
        // differs, so the two commands can be told apart.
        case R::busy: return fail("Finish the current Workspace edit first.", "window-action-busy");
        case R::notPlaced:
            return fail("The window manager did not place the window; it may arrange its windows itself.",
                        "window-not-placed");
        case R::failed: break;
    }
    return fail("Could not complete the window action.", "window-action-failed");
}

// Reads the same outcomes as an app switch but judges them for cycling, which needs an app that is
// already running and has windows. Several outcomes that are successes for a switch are therefore
// failures here. No name is passed, so the sentences stay general.
Response windowCycleResponse(AppSwitchResult::Kind result) {
    using K = AppSwitchResult::Kind;
    switch (result) {
        case K::focused: return successResponse("app-window-focused", "Focused the next app window.");
        case K::focusFailed: return fail("Could not focus the next app window.", "app-window-focus-failed");
        case K::cancelled: return fail("App switch was cancelled.", "app-switch-cancelled");
        // Either launch outcome implies the app was not running when asked, so both get the same
        // refusal, even if the launch itself worked.
        case K::launched:
        case K::launchFailed: return fail(appNotRunningMessage, "app-not-running");
        // Activating the app is not enough here: without the permission no particular window can
        // be chosen, so the outcome that passes for an app switch is refused.
        case K::activatedWithoutAccessibility:
            return fail("Window cycling needs Accessibility permission.", "accessibility-required");
        // An app without windows and one without selectable windows leave the same result, nothing
        // to cycle to, and share the failure at the end.
        case K::handledWindowlessApp:
        case K::noSelectableWindows: break;
    }
    return fail("No eligible app windows are available.", "app-window-unavailable");
}

// A missing permission is kept apart from an empty direction because the user can act on the
// first, while the second just means there is nowhere to go.
Response windowHistoryResponse(WindowHistoryNavigationResult result) {
    switch (result) {
        case WindowHistoryNavigationResult::focused:
            return successResponse("window-history-focused", "Focused a window from history.");
        case WindowHistoryNavigationResult::accessibilityRequired:
            return fail("Window history needs Accessibility permission.", "accessibility-required");
        case WindowHistoryNavigationResult::unavailable: break;
    }
    return fail("No window is available in that history direction.", "window-history-unavailable");
}

// A Workspace that does not match and one that matches but has no windows get separate codes, so a
// caller can tell a wrong selector from an empty Workspace.
Response workspaceResponse(WorkspaceCycleResult result) {
    using R = WorkspaceCycleResult;
    switch (result) {
        case R::focused: return successResponse("workspace-window-focused", "Focused the next Workspace window.");
        case R::workspacesDisabled: return fail("Workspaces are off in Settings.", "workspaces-disabled");
        case R::accessibilityRequired:
            return fail("Workspace cycling needs Accessibility permission.", "accessibility-required");
        case R::workspaceNotFound: return fail("No matching Workspace found.", "workspace-not-found");
        case R::noWindows: return fail("No Workspace windows are available.", "workspace-no-windows");
        case R::focusFailed: break;
    }
    return fail("Could not focus the next Workspace window.", "workspace-focus-failed");
}

Response workspaceShowResponse(WorkspaceShowResult result) {
    using R = WorkspaceShowResult;
    switch (result) {
        case R::shown: return successResponse("workspace-shown", "Showed the Workspace.");
        // This code and those for a missing permission, an unknown Workspace and one without
        // windows equal the ones used for cycling, so a script can handle both commands alike.
        case R::workspacesDisabled: return fail("Workspaces are off in Settings.", "workspaces-disabled");
        case R::accessibilityRequired:
            return fail("Showing a Workspace needs Accessibility permission.", "accessibility-required");
        case R::workspaceNotFound: return fail("No matching Workspace found.", "workspace-not-found");
        case R::noWindows: return fail("No Workspace windows are available.", "workspace-no-windows");
        case R::busy: return fail("Finish the current Workspace edit first.", "workspace-busy");
        // Restoring the layout and focusing a window fail with different codes, which tells the
        // caller which of the two went wrong.
        case R::restoreFailed: return fail("Could not restore the Workspace layout.", "workspace-restore-failed");
        case R::focusFailed: return fail("Could not focus the Workspace window.", "workspace-focus-failed");
        // Falls to the return below, whose sentence says that another action took over, not that
        // something broke.
        case R::cancelled: break;
    }
    return fail("Another action took over before the Workspace was shown.", "workspace-show-cancelled");
}

Response temporaryShortcutResponse(TemporaryShortcutAssignmentResult result) {
    using R = TemporaryShortcutAssignmentResult;
    switch (result) {
        case R::assigned: return successResponse("temporary-shortcut-assigned", "Temporary shortcut assigned.");
        case R::appNotRunning: return fail(appNotRunningMessage, "app-not-running");
        // The same sentence and code as for window placement, so a missing window is reported
        // alike by both commands.
        case R::windowNotFound: return fail("No eligible window found.", "window-not-found");
        case R::accessibilityRequired:
            return fail("Window shortcuts need Accessibility permission.", "accessibility-required");
        case R::invalidTarget: return fail("That temporary shortcut target is unavailable.", "invalid-shortcut-target");
        // The key is already taken; the return after the switch says so, and the caller has to
        // choose another key.
        case R::keyUnavailable: break;
    }
    return fail("That shortcut key is already used.", "shortcut-key-unavailable");
}

}  // namespace torvane
