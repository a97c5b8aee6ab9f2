// The workspace command (focus the next window of a workspace, show one, list them) and the
// temporary shortcut command (bind a key to an app or one of its windows until the app quits).
#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Foundation/Text.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

// A command without an action counts as cycle. Rejected combinations leave the switch by break and
// share the one invalid response at the end, while show tests its own combination in its handler.
// Just the show path awaits anything; cycle and list compute their answer on the spot.
Task<TorvaneCommandResponse> TorvaneCommandRouter::routeWorkspaceCommand(TorvaneWorkspaceCommand command,
                                                                         AppSwitchSource source) {
    switch (command.action.value_or(TorvaneWorkspaceAction::cycle)) {
        case TorvaneWorkspaceAction::cycle:
            // Cycle takes an app but no workspace id. Refusing the id keeps a caller from
            // believing that it had an effect.
            if (command.workspace) break;
            co_return handleWorkspaceCommand(command.app, source);
        case TorvaneWorkspaceAction::show: co_return co_await handleWorkspaceShowCommand(std::move(command), source);
        case TorvaneWorkspaceAction::list:
            if (command.app || command.workspace) break;
            co_return handleWorkspaceListCommand();
    }
    co_return invalidWorkspaceCommandResponse();
}

// Without a selector the coordinator gets an empty request. A selector that does not resolve
// returns its error before the coordinator is called.
TorvaneCommandResponse TorvaneCommandRouter::handleWorkspaceCommand(const std::optional<TorvaneAppSelector>& selector,
                                                                    AppSwitchSource source) {
    std::optional<AppSwitchRequest> request;
    if (selector) {
        const auto target = resolveAppTarget(*selector);
        if (!target) return target.error();
        request = target->switchRequest(source);
    }
    return workspaceResponse(services_.coordinator.performWorkspaceCommand(std::move(request)));
}

// The command is taken by value, so the coroutine owns the app and workspace text while it waits
// for the coordinator. With neither given, the request and the id both go on empty and the
// coordinator decides.
Task<TorvaneCommandResponse> TorvaneCommandRouter::handleWorkspaceShowCommand(TorvaneWorkspaceCommand command,
                                                                              AppSwitchSource source) {
    // A workspace named by id needs no window to find it by.
    if (command.app && command.workspace) co_return invalidWorkspaceCommandResponse();
    std::optional<Uuid> workspaceID;
    if (command.workspace) {
        // Text that does not parse as an id gets the workspaceNotFound answer, not the
        // invalid-command one. It has to end here: passed on, the empty id would look the same as
        // no workspace being named.
        workspaceID = Uuid::parse(*command.workspace);
        if (!workspaceID) co_return workspaceShowResponse(WorkspaceShowResult::workspaceNotFound);
    }
    std::optional<AppSwitchRequest> request;
    if (command.app) {
        const auto target = resolveAppTarget(*command.app);
        if (!target) co_return target.error();
        request = target->switchRequest(source);
    }
    co_return workspaceShowResponse(co_await services_.coordinator.performWorkspaceShowCommand(std::move(request), workspaceID));
}

TorvaneCommandResponse TorvaneCommandRouter::handleWorkspaceListCommand() {
    const auto result = services_.coordinator.performWorkspaceListCommand();
    // Tested before the list is read, so that workspaces being off is a failure with its own code
    // and not the successful "No Workspaces." answer.
    if (result.workspacesDisabled) return TorvaneCommandResponse::failure("Workspaces are off in Settings.", "workspaces-disabled");
    std::vector<TorvaneWorkspacePayload> payloads;
    for (const auto& workspace : result.workspaces) {
        TorvaneWorkspacePayload payload{workspace.id.text(),
                                        static_cast<std::int64_t>(workspace.context.displayID),
                                        std::nullopt,
                                        workspace.isEstablished,
                                        static_cast<std::int64_t>(workspace.regionCount),
                                        {}};
        // A context without a space id leaves space as nullopt, which keeps it apart from a real
        // id of 0.
        if (workspace.context.spaceID) payload.space = static_cast<std::int64_t>(*workspace.context.spaceID);
        for (const auto& member : workspace.members) payload.members.push_back({member.ownerName, member.title, member.isAvailable});
        payloads.push_back(std::move(payload));
    }
    // The text depends on payloads.empty(), so it is chosen before the vector is moved into the
    // response. An empty list is still a success.
    auto response = successResponse("ok", payloads.empty() ? "No Workspaces." : "Workspaces.");
    response.workspaces = std::move(payloads);
    return response;
}

// Turns the key text into a key code in steps that share one invalid answer: trim, normalize, look
// up in the keyboard layouts, test for support. The app is optional; without one the coordinator
// gets an empty request.
TorvaneCommandResponse TorvaneCommandRouter::handleShortcutCommand(const TorvaneShortcutCommand& command,
                                                                   AppSwitchSource source) {
    // The arguments are judged before the app is looked for.
    const auto invalid = [] {
        return TorvaneCommandResponse::failure("Temporary shortcut arguments are invalid.", "invalid-shortcut-command");
    };
    if (!command.target) return invalid();
    // A missing key and a blank one both end as nullopt here.
    const auto key = command.key ? trimmedNonEmpty(*command.key) : std::nullopt;
    if (!key) return invalid();
    const std::string normalized = KeyBinding::normalizedKeyName(*key);
    const auto keyCode = KeyBinding::keyCodeForKeyName(normalized, services_.keyboardLayouts);
    // The order matters: the code may be dereferenced once the lookup is known to have found one.
    if (!keyCode || !KeyBinding::isSupportedKeyCode(*keyCode)) return invalid();
    // This changes the name alone, as keyCode was already looked up from "SPACE". Other names go
    // on as normalized.
    const std::string keyName = normalized == "SPACE" ? "Space" : normalized;

    std::optional<AppSwitchRequest> request;
    if (command.app) {
        const auto target = resolveAppTarget(*command.app);
        if (!target) return target.error();
        request = target->switchRequest(source);
    }
    const bool windowTarget = *command.target == TorvaneTemporaryShortcutTarget::window;
    return temporaryShortcutResponse(
        services_.coordinator.performShortcutCommand(*keyCode, keyName, windowTarget, std::move(request)));
}

}  // namespace torvane
