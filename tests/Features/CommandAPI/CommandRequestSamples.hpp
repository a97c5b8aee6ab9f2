/*
 * Builds command requests in two layers. The small helpers start from requestWith, which sets just
 * the command, and fill the one payload member that belongs to it, so command and payload agree.
 * automationRequestSamples combines them in nested loops and returns one list: everything that
 * varies by selector first, then the profile and Finder names.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"

// Small constructors of requests, and the requests the Automation page could build, for the
// tests of the builders and of the command-line tool.
namespace torvane::testing {

// The payload members keep their defaults here; the caller has to fill the one that matches
// `command`, as the helpers below do.
inline TorvaneCommandRequest requestWith(TorvaneCommand command) {
    TorvaneCommandRequest request;
    request.command = command;
    return request;
}
inline TorvaneCommandRequest focus(TorvaneAppSelector selector) {
    auto request = requestWith(TorvaneCommand::focus);
    request.focus = TorvaneFocusCommand{std::move(selector)};
    return request;
}
inline TorvaneCommandRequest window(TorvaneWindowCommand command) {
    auto request = requestWith(TorvaneCommand::window);
    request.window = std::move(command);
    return request;
}
inline TorvaneCommandRequest workspace(TorvaneWorkspaceCommand command) {
    auto request = requestWith(TorvaneCommand::workspace);
    request.workspace = std::move(command);
    return request;
}
inline TorvaneCommandRequest finder(TorvaneFinderAction action, std::optional<std::string> target) {
    auto request = requestWith(TorvaneCommand::finder);
    request.finder = TorvaneFinderCommand{action, std::move(target)};
    return request;
}
inline TorvaneCommandRequest profileUse(std::string profile) {
    auto request = requestWith(TorvaneCommand::profiles);
    request.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, std::move(profile)};
    return request;
}
inline TorvaneCommandRequest shortcut(std::optional<TorvaneAppSelector> app, std::optional<TorvaneTemporaryShortcutTarget> target,
                               std::optional<std::string> key) {
    auto request = requestWith(TorvaneCommand::shortcut);
    request.shortcut = TorvaneShortcutCommand{std::move(app), target, std::move(key)};
    return request;
}

// Every selector shape with every window action, step count and shortcut target, the workspace
// and focus commands, and profile and Finder names that need quoting or escaping.
inline std::vector<TorvaneCommandRequest> automationRequestSamples() {
    // The first entry means no selector. The next four set one field each, some with a space, an
    // ampersand, a non-ASCII letter, a plus or a hash sign, and the last sets two fields at once.
    const std::vector<std::optional<TorvaneAppSelector>> selectors = {
        std::nullopt, TorvaneAppSelector{.name = "Caf\u00e9 & Bar"}, TorvaneAppSelector{.bundleIdentifier = "a.b+c"},
        TorvaneAppSelector{.bindingID = "1F0E"}, TorvaneAppSelector{.shortcutKey = "#"},
        TorvaneAppSelector{.name = "x", .shortcutKey = "y"}};
    std::vector<TorvaneCommandRequest> requests;
    for (const auto& selector : selectors) {
        // A focus request can't be built without a selector, so the six entries give five focus
        // requests but six workspace requests.
        if (selector) requests.push_back(focus(*selector));
        // This variable hides the helper of the same name, so the payload is set by hand.
        auto workspace = requestWith(TorvaneCommand::workspace);
        workspace.workspace = TorvaneWorkspaceCommand{selector};
        requests.push_back(workspace);
        for (const auto action : allCases<TorvaneWindowAction>()) {
            for (const std::optional<std::int64_t> steps : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{1},
                                                            std::optional<std::int64_t>{10}, std::optional<std::int64_t>{12}}) {
                // The direction, recipe and history direction are filled just for the action they
                // belong to, while steps is set for every action. One selector gives four window
                // requests per action, and the six together give twenty-four.
                requests.push_back(window({.action = action,
                                           .app = selector,
                                           .resizeDirection = action == TorvaneWindowAction::resize
                                                                  ? std::optional(TorvaneWindowResizeDirection::smaller)
                                                                  : std::nullopt,
                                           .steps = steps,
                                           .recipe = action == TorvaneWindowAction::place
                                                         ? std::optional(std::vector{TorvaneWindowPlacementStep::down,
                                                                                     TorvaneWindowPlacementStep::combineRight})
                                                         : std::nullopt,
                                           .historyDirection = action == TorvaneWindowAction::history
                                                                   ? std::optional(TorvaneWindowHistoryDirection::forward)
                                                                   : std::nullopt}));
            }
        }
        // The key holds & and =, which separate the parts of a URL query, so a builder that left
        // them unescaped would split it.
        for (const auto target : allCases<TorvaneTemporaryShortcutTarget>()) {
            requests.push_back(shortcut(selector, target, "a&b=c"));
        }
    }
    // Six names, each used for a profile and for a Finder target, add twelve requests. Work is the
    // plain case beside the spaces, apostrophe, percent sign, URL delimiters and non-ASCII text.
    for (const std::string text : {"Work", "Deep Work 2", "O'Brien", "100%", "a/b?c#d", "\u65e5\u672c"}) {
        requests.push_back(profileUse(text));
        requests.push_back(finder(TorvaneFinderAction::focus, text));
    }
    return requests;
}

}  // namespace torvane::testing
