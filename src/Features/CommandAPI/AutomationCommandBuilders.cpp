/*
 * Turns a command request into text a user can paste: a URL or a terminal command. For a URL,
 * urlLayout picks the host, path words and query items, assembled encodes and joins them, and
 * makeCommandURL keeps the result only if parsing it gives the request back. The terminal path
 * runs that URL check first, then commandWords builds the shell words, reading fields the check
 * has already found present. An empty optional from a step ends the build, so the caller gets no
 * text instead of a partial one. The functions share no state.
 */
#include "Features/CommandAPI/AutomationCommandBuilders.hpp"

#include <utility>

#include "Features/CommandAPI/CommandURL.hpp"
#include "Foundation/Text.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {
namespace {

// An unset action counts as cycle, while a set workspace field rules cycling out even when the
// action is cycle. The URL and terminal paths both ask this, so they agree on which workspace
// requests they accept.
bool isWorkspaceCycle(const TorvaneWorkspaceCommand& command) {
    return command.action.value_or(TorvaneWorkspaceAction::cycle) == TorvaneWorkspaceAction::cycle && !command.workspace;
}

// The parts of a URL before encoding. assembled encodes each part on its own, so text stored here
// must be plain, or it would be encoded twice.
struct URLLayout {
    std::string host;
    std::vector<std::string> pathWords;
    std::vector<URLQueryItem> queryItems;
};

void append(std::vector<URLQueryItem>& items, const std::vector<URLQueryItem>& more) {
    items.insert(items.end(), more.begin(), more.end());
}

// Fields an action has no use for are mostly left out here without complaint. A maximize request
// with steps set still gets a layout, but the steps are not in it, so the comparison in
// makeCommandURL then refuses the request.
std::optional<URLLayout> windowURLLayout(const TorvaneWindowCommand& window) {
    auto items = appSelectorQueryItems(window.app);
    // An empty optional means an unusable selector. A missing selector gives an empty list
    // instead, which leads to a URL that names no app.
    if (!items) return std::nullopt;
    switch (window.action) {
    case TorvaneWindowAction::maximize:
    case TorvaneWindowAction::restore:
    case TorvaneWindowAction::center:
    case TorvaneWindowAction::cycle: return URLLayout{"window", {std::string(rawValue(window.action))}, *items};
    case TorvaneWindowAction::resize: {
        if (!window.resizeDirection) return std::nullopt;
        if (window.steps) {
            const std::string steps = std::to_string(*window.steps);
            // The count is checked as text, the form it takes in the URL. With larger, 3 steps and
            // no app, the layout becomes window/resize/larger?steps=3; with steps unset, no steps
            // item is written.
            if (!resizeStepCount(steps)) return std::nullopt;
            items->push_back({"steps", steps});
        }
        return URLLayout{"window", {"resize", std::string(rawValue(*window.resizeDirection))}, *items};
    }
    case TorvaneWindowAction::place: {
        if (!window.recipe || window.steps) return std::nullopt;
        std::vector<std::string> words;
        for (const auto step : *window.recipe) words.emplace_back(rawValue(step));
        // The recipe must be checked before "place" goes in front, because that word is part of
        // the path and not a step.
        if (!placementRecipe(words)) return std::nullopt;
        words.insert(words.begin(), "place");
        return URLLayout{"window", std::move(words), *items};
    }
    case TorvaneWindowAction::history:
        // History takes no app, so a selector is refused here, even a blank one, and the query
        // stays empty.
        if (window.app || !window.historyDirection) return std::nullopt;
        return URLLayout{"window", {"history", std::string(rawValue(*window.historyDirection))}, {}};
    }
    return std::nullopt;
}

std::optional<URLLayout> urlLayout(const TorvaneCommandRequest& request) {
    switch (request.command) {
    case TorvaneCommand::focus: {
        if (!request.focus) return std::nullopt;
        auto items = appSelectorQueryItems(request.focus->app);
        // A missing selector gives an empty list, which other commands accept. Focus needs an app,
        // so exactly one item is required.
        if (!items || items->size() != 1) return std::nullopt;
        return URLLayout{"app", {"focus"}, *items};
    }
    case TorvaneCommand::finder: {
        if (!request.finder || request.finder->action != TorvaneFinderAction::focus || !request.finder->target) {
            return std::nullopt;
        }
        // The URL carries the trimmed text. A target with outer spaces therefore comes back
        // different from the request and fails the comparison in makeCommandURL; the profile name
        // below follows the same rule.
        auto target = trimmedNonEmpty(*request.finder->target);
        if (!target) return std::nullopt;
        return URLLayout{"finder", {"focus"}, {{"target", *target}}};
    }
    case TorvaneCommand::profiles: {
        if (!request.profiles || request.profiles->action != TorvaneProfilesAction::use || !request.profiles->profile) {
            return std::nullopt;
        }
        auto profile = trimmedNonEmpty(*request.profiles->profile);
        if (!profile) return std::nullopt;
        return URLLayout{"profile", {"use"}, {{"profile", *profile}}};
    }
    case TorvaneCommand::window:
        if (!request.window) return std::nullopt;
        return windowURLLayout(*request.window);
    case TorvaneCommand::workspace: {
        // The Automation page builds cycling only; showing and listing have no URL.
        if (!request.workspace || !isWorkspaceCycle(*request.workspace)) return std::nullopt;
        auto items = appSelectorQueryItems(request.workspace->app);
        if (!items) return std::nullopt;
        return URLLayout{"workspace", {"cycle"}, *items};
    }
    case TorvaneCommand::shortcut: {
        const auto& shortcut = request.shortcut;
        // The app is optional for a shortcut, but the target and key are not. commandWords reads
        // both without testing them again.
        if (!shortcut || !shortcut->target || !shortcut->key) return std::nullopt;
        auto key = trimmedNonEmpty(*shortcut->key);
        auto items = appSelectorQueryItems(shortcut->app);
        if (!key || !items) return std::nullopt;
        // The app item, if there is one, stays first, followed by target and key. The terminal
        // command puts the app last instead.
        append(*items, {{"target", std::string(rawValue(*shortcut->target))}, {"key", *key}});
        return URLLayout{"shortcut", {"assign-temporary"}, *items};
    }
    case TorvaneCommand::status:
    case TorvaneCommand::apps:
    case TorvaneCommand::regression:
    case TorvaneCommand::desktop:
    case TorvaneCommand::settings: return std::nullopt;
    }
    return std::nullopt;
}

std::string assembled(std::string_view scheme, const URLLayout& layout) {
    std::string url = std::string(scheme) + "://" + percentEncoded(layout.host);
    for (const auto& word : layout.pathWords) url += "/" + percentEncoded(word);
    for (std::size_t index = 0; index < layout.queryItems.size(); ++index) {
        const auto& item = layout.queryItems[index];
        url += index == 0 ? "?" : "&";
        url += percentEncoded(item.name) + "=" + percentEncoded(item.value.value_or(""));
    }
    return url;
}

// Call this only for a request that has passed makeCommandURL: the parts of the command, such as
// request.focus or the Finder target, are read here without a presence test.
std::optional<std::vector<std::string>> commandWords(const TorvaneCommandRequest& request) {
    switch (request.command) {
    case TorvaneCommand::focus: {
        auto selector = appSelectorArguments(request.focus->app);
        if (!selector || selector->empty()) return std::nullopt;
        selector->insert(selector->begin(), "focus");
        return selector;
    }
    case TorvaneCommand::finder: return std::vector<std::string>{"finder", "focus", shellQuoted(*request.finder->target)};
    case TorvaneCommand::profiles:
        return std::vector<std::string>{"profiles", "use", shellQuoted(*request.profiles->profile)};
    case TorvaneCommand::window: return windowCommandArguments(*request.window);
    case TorvaneCommand::workspace: {
        if (!isWorkspaceCycle(*request.workspace)) return std::nullopt;
        auto selector = appSelectorArguments(request.workspace->app);
        if (!selector) return std::nullopt;
        selector->insert(selector->begin(), {"workspace", "cycle"});
        return selector;
    }
    case TorvaneCommand::shortcut: {
        const auto& shortcut = *request.shortcut;
        auto selector = appSelectorArguments(shortcut.app);
        if (!selector) return std::nullopt;
        // Only the key needs quoting, since it is free text; the target word comes from a fixed
        // set. The selector's words arrive already quoted.
        std::vector<std::string> words{"shortcut", "assign-temporary", "--target",
                                       std::string(rawValue(*shortcut.target)), "--key", shellQuoted(*shortcut.key)};
        words.insert(words.end(), selector->begin(), selector->end());
        return words;
    }
    case TorvaneCommand::status:
    case TorvaneCommand::apps:
    case TorvaneCommand::regression:
    case TorvaneCommand::desktop:
    case TorvaneCommand::settings: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// The version is compared first, so a request of another protocol version gets no text at all. The
// scheme is trimmed only to test that it is not blank; the URL and the parser both receive it as
// passed in.
std::optional<std::string> makeCommandURL(const TorvaneCommandRequest& request, std::string_view scheme) {
    if (request.version != torvaneCommandProtocolVersion) return std::nullopt;
    const auto layout = urlLayout(request);
    if (!layout || !trimmedNonEmpty(scheme)) return std::nullopt;
    std::string url = assembled(scheme, *layout);
    // The check that decides: a request a URL cannot carry faithfully has no URL.
    if (parseCommandURL(url, scheme) != request) return std::nullopt;
    return url;
}

std::optional<std::string> makeCommandLineCommand(const TorvaneCommandRequest& request, std::string_view toolName) {
    // The URL is built only for its checks and then dropped. The fixed scheme keeps the outcome
    // independent of the scheme the caller uses for its own URLs, and commandWords relies on this
    // call having succeeded.
    if (!makeCommandURL(request, "torvane")) return std::nullopt;
    const auto words = commandWords(request);
    if (!words) return std::nullopt;
    std::string command(toolName);
    // Plain spaces are enough between words because free text was quoted when the words were made.
    // The tool name goes in as given.
    for (const auto& word : *words) command += " " + word;
    return command;
}

std::optional<std::vector<URLQueryItem>> appSelectorQueryItems(const std::optional<TorvaneAppSelector>& selector) {
    if (!selector) return std::vector<URLQueryItem>{};
    std::vector<URLQueryItem> items;
    // The table holds pointers so the optionals are not copied. Below, one star reaches the
    // optional and two reach its text.
    const std::pair<const std::optional<std::string>*, const char*> fields[] = {
        {&selector->bundleIdentifier, "bundle-id"},
        {&selector->name, "name"},
        {&selector->bindingID, "binding-id"},
        {&selector->shortcutKey, "shortcut-key"}};
    for (const auto& [field, key] : fields) {
        if (!*field) continue;
        if (auto value = trimmedNonEmpty(**field)) items.push_back({key, std::move(*value)});
    }
    // Counting after trimming means a blank field does not compete with a filled one: a blank name
    // beside a bundle identifier leaves one item. None or several would not name one app, so both
    // give nothing.
    if (items.size() != 1) return std::nullopt;
    return items;
}

// Presence alone decides here, with no trimming: a blank bundle identifier still wins over a
// filled name. makeCommandLineCommand runs the stricter appSelectorQueryItems first, through
// makeCommandURL.
std::optional<std::vector<std::string>> appSelectorArguments(const std::optional<TorvaneAppSelector>& selector) {
    if (!selector) return std::vector<std::string>{};
    if (selector->bundleIdentifier) return std::vector<std::string>{"--bundle-id", shellQuoted(*selector->bundleIdentifier)};
    if (selector->name) return std::vector<std::string>{"--name", shellQuoted(*selector->name)};
    if (selector->bindingID) return std::vector<std::string>{"--binding-id", shellQuoted(*selector->bindingID)};
    if (selector->shortcutKey) return std::vector<std::string>{"--shortcut-key", shellQuoted(*selector->shortcutKey)};
    return std::nullopt;
}

// Checks that the fields an action needs are present, but not the step range or the recipe's
// validity. Those are tested on the URL path, so a direct caller must check them itself.
std::optional<std::vector<std::string>> windowCommandArguments(const TorvaneWindowCommand& window) {
    std::vector<std::string> words{"window", std::string(rawValue(window.action))};
    switch (window.action) {
    case TorvaneWindowAction::maximize:
    case TorvaneWindowAction::restore:
    case TorvaneWindowAction::center:
    case TorvaneWindowAction::cycle: break;
    case TorvaneWindowAction::resize:
        if (!window.resizeDirection) return std::nullopt;
        words.emplace_back(rawValue(*window.resizeDirection));
        if (window.steps) words.insert(words.end(), {"--steps", std::to_string(*window.steps)});
        break;
    case TorvaneWindowAction::place:
        if (!window.recipe) return std::nullopt;
        for (const auto step : *window.recipe) words.emplace_back(rawValue(step));
        break;
    case TorvaneWindowAction::history:
        if (!window.historyDirection) return std::nullopt;
        words.emplace_back(rawValue(*window.historyDirection));
        // Returns before the selector is added, because history has no app option.
        return words;
    }
    const auto selector = appSelectorArguments(window.app);
    if (!selector) return std::nullopt;
    words.insert(words.end(), selector->begin(), selector->end());
    return words;
}

// Nothing can be escaped inside single quotes, so each quote in the text closes the word, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. Empty text gives '', which the shell
// still counts as a word.
std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

// The result has exactly one field set, already trimmed, which is the form appSelectorQueryItems
// accepts and the URL comparison needs. A blank bundle identifier falls through to the name.
std::optional<TorvaneAppSelector> appSelectorForInstalledApp(const InstalledAppSnapshot& app) {
    if (!app.usesBundleURLForIdentity && app.bundleIdentifier) {
        if (auto identifier = trimmedNonEmpty(*app.bundleIdentifier)) {
            return TorvaneAppSelector{.bundleIdentifier = std::move(*identifier)};
        }
    }
    if (auto name = trimmedNonEmpty(app.localizedName)) return TorvaneAppSelector{.name = std::move(*name)};
    return std::nullopt;
}

}  // namespace torvane
