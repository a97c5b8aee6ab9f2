// The workspace command (focus the next window of a workspace) and the temporary shortcut command
// (bind a key to an app or one of its windows until the app quits).
#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Foundation/Text.hpp"
#include "Settings/KeyBinding.hpp"

namespace torvane {

TorvaneCommandResponse TorvaneCommandRouter::handleWorkspaceCommand(const std::optional<TorvaneAppSelector>& selector,
                                                                    AppSwitchSource source) {
    std::optional<AppSwitchRequest> request;
    if (selector) {
        const auto target = resolveAppTarget(*selector);
        if (!target) return appNotFoundResponse();
        request = target->switchRequest(source);
    }
    return workspaceResponse(services_.coordinator.performWorkspaceCommand(std::move(request)));
}

TorvaneCommandResponse TorvaneCommandRouter::handleShortcutCommand(const TorvaneShortcutCommand& command,
                                                                   AppSwitchSource source) {
    // The arguments are judged before the app is looked for.
    const auto invalid = [] {
        return TorvaneCommandResponse::failure("Temporary shortcut arguments are invalid.", "invalid-shortcut-command");
    };
    if (!command.target) return invalid();
    const auto key = command.key ? trimmedNonEmpty(*command.key) : std::nullopt;
    if (!key) return invalid();
    const std::string normalized = KeyBinding::normalizedKeyName(*key);
    const auto keyCode = KeyBinding::keyCodeForKeyName(normalized, services_.keyboardLayouts);
    if (!keyCode || !KeyBinding::isSupportedKeyCode(*keyCode)) return invalid();
    const std::string keyName = normalized == "SPACE" ? "Space" : normalized;

    std::optional<AppSwitchRequest> request;
    if (command.app) {
        const auto target = resolveAppTarget(*command.app);
        if (!target) return appNotFoundResponse();
        request = target->switchRequest(source);
    }
    const bool windowTarget = *command.target == TorvaneTemporaryShortcutTarget::window;
    return temporaryShortcutResponse(
        services_.coordinator.performShortcutCommand(*keyCode, keyName, windowTarget, std::move(request)));
}

}  // namespace torvane
