/*
 * Turns an action URL into a TorvaneCommandRequest, or into nothing when a check fails.
 * parseCommandURL tests the length, the scheme and the parts a URL must not have, then lets
 * commandURLQueryValues build the table of trimmed query values. requestFor picks the command by
 * host and path and passes window actions on to windowURL. Each command takes out the query keys
 * it knows; what is left may name one app at most, so an unknown key refuses the URL instead of
 * being ignored.
 */
#include "Features/CommandAPI/CommandURL.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>

#include "Foundation/Text.hpp"
#include "Foundation/UserPerceivedCharacters.hpp"
#include "Foundation/Utf8.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {
namespace {

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::vector<std::string> pathSegments(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        // Empty pieces are dropped, so "/a//b/" gives "a" and "b", and "" or "/" gives no
        // segments.
        if (end > start) segments.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

std::string joinedPath(const std::vector<std::string>& segments) {
    std::string text;
    for (const auto& segment : segments) {
        if (!text.empty()) text += '/';
        text += segment;
    }
    return text;
}

// App selector keys pass along with extraKeys. How many selectors there are is not checked here
// but by optionalSelector afterwards.
bool onlyKeysFrom(const CommandURLQueryValues& values, const std::vector<std::string_view>& extraKeys) {
    for (const auto& [key, value] : values) {
        const bool allowed = appSelectorQueryKeys().contains(key) ||
                             std::ranges::find(extraKeys, std::string_view(key)) != extraKeys.end();
        if (!allowed) return false;
    }
    return true;
}

// Rows with an optional selector: none given is no app; anything given must be exactly one.
// The outer optional is the verdict, the inner one the app.
std::optional<std::optional<TorvaneAppSelector>> optionalSelector(const CommandURLQueryValues& values) {
    // The type is spelled out because a plain std::nullopt would mean a refusal: this result is
    // "accepted, no app", an outer optional with a value holding an empty inner one.
    if (values.empty()) return std::optional<TorvaneAppSelector>{};
    auto selector = appSelectorFromQuery(values);
    if (!selector) return std::nullopt;
    return std::optional<TorvaneAppSelector>(std::move(*selector));
}

std::optional<std::string> valueOf(const CommandURLQueryValues& values, std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

TorvaneCommandRequest windowRequest(TorvaneWindowCommand window) {
    TorvaneCommandRequest request;
    request.command = TorvaneCommand::window;
    request.window = std::move(window);
    return request;
}

std::optional<TorvaneCommandRequest> windowURL(const std::vector<std::string>& segments, const std::string& action,
                                               const CommandURLQueryValues& values) {
    if (action == "maximize" || action == "restore" || action == "center" || action == "cycle") {
        const auto selector = optionalSelector(values);
        if (!selector) return std::nullopt;
        // The dereference relies on the four words above being raw values of TorvaneWindowAction;
        // a word added there must be one too, or this reads an empty optional.
        return windowRequest({.action = *fromRawValue<TorvaneWindowAction>(action), .app = *selector});
    }
    if (segments.size() == 2 && segments[0] == "resize") {
        const auto direction = fromRawValue<TorvaneWindowResizeDirection>(segments[1]);
        if (!direction || !onlyKeysFrom(values, {"steps"})) return std::nullopt;
        const auto steps = valueOf(values, "steps");
        const auto count = resizeStepCount(steps);
        // "steps" has to go first, because appSelectorFromQuery takes a table of exactly one
        // entry: "steps=3&name=X" leaves "name" as the selector, and "steps=3" alone leaves no
        // app.
        const auto selector = optionalSelector(removingQueryKeys(values, {"steps"}));
        if (!count || !selector) return std::nullopt;
        // A missing "steps" is checked as 1 but stays unset in the request, so it can still be
        // told from a given "steps=1".
        return windowRequest({.action = TorvaneWindowAction::resize,
                              .app = *selector,
                              .resizeDirection = *direction,
                              .steps = steps ? std::optional(*count) : std::nullopt});
    }
    if (!segments.empty() && segments[0] == "place") {
        // A bare "place" gives an empty list, which placementRecipe refuses. The segments after it
        // keep their order, which becomes the order of the recipe.
        const auto recipe = placementRecipe(std::vector(segments.begin() + 1, segments.end()));
        const auto selector = optionalSelector(values);
        if (!recipe || !selector) return std::nullopt;
        return windowRequest({.action = TorvaneWindowAction::place, .app = *selector, .recipe = *recipe});
    }
    if (segments.size() == 2 && segments[0] == "history") {
        const auto direction = fromRawValue<TorvaneWindowHistoryDirection>(segments[1]);
        if (!direction || !values.empty()) return std::nullopt;
        return windowRequest({.action = TorvaneWindowAction::history, .historyDirection = *direction});
    }
    return std::nullopt;
}

std::optional<TorvaneCommandRequest> requestFor(const std::string& host, const std::vector<std::string>& segments,
                                                const CommandURLQueryValues& values) {
    const std::string action = joinedPath(segments);
    TorvaneCommandRequest request;
    if (host == "app" && action == "focus") {
        // Focus needs an app, so an empty query is refused here, unlike in the rows that use
        // optionalSelector.
        auto selector = appSelectorFromQuery(values);
        if (!selector) return std::nullopt;
        request.command = TorvaneCommand::focus;
        request.focus = TorvaneFocusCommand{std::move(*selector)};
        return request;
    }
    if (host == "finder" && action == "focus") {
        // One entry that is "target" rules out any other key and makes the at call below sure to
        // find its value.
        if (values.size() != 1 || !values.contains("target")) return std::nullopt;
        request.command = TorvaneCommand::finder;
        request.finder = TorvaneFinderCommand{TorvaneFinderAction::focus, values.at("target")};
        return request;
    }
    if (host == "profile" && action == "use") {
        if (values.size() != 1 || !values.contains("profile")) return std::nullopt;
        request.command = TorvaneCommand::profiles;
        request.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::use, values.at("profile")};
        return request;
    }
    if (host == "window") return windowURL(segments, action, values);
    if (host == "workspace" && action == "cycle") {
        const auto selector = optionalSelector(values);
        if (!selector) return std::nullopt;
        request.command = TorvaneCommand::workspace;
        request.workspace = TorvaneWorkspaceCommand{*selector};
        return request;
    }
    if (host == "shortcut" && action == "assign-temporary") {
        if (!onlyKeysFrom(values, {"target", "key"})) return std::nullopt;
        const auto targetText = valueOf(values, "target");
        const auto key = valueOf(values, "key");
        const auto target = targetText ? fromRawValue<TorvaneTemporaryShortcutTarget>(*targetText) : std::nullopt;
        const auto selector = optionalSelector(removingQueryKeys(values, {"target", "key"}));
        if (!target || !key || !selector) return std::nullopt;
        request.command = TorvaneCommand::shortcut;
        request.shortcut = TorvaneShortcutCommand{*selector, *target, *key};
        return request;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> commandURLScheme(std::string_view bundleIdentifier) {
    if (bundleIdentifier == debugBundleIdentifier) return "torvane-debug";
    if (bundleIdentifier == visualInspectionBundleIdentifier) return "torvane-visual-inspection";
    if (bundleIdentifier == releaseBundleIdentifier) return "torvane-release";
    if (bundleIdentifier == publicBundleIdentifier) return "torvane";
    return std::nullopt;
}

std::optional<TorvaneCommandRequest> parseCommandURL(std::string_view url, std::string_view scheme) {
    // Length comes first, so an overlong URL is never parsed. The limit counts user-perceived
    // characters, so the byte count may be higher.
    if (userPerceivedCharacterCount(url) > commandURLMaximumLength) return std::nullopt;
    const auto components = URLComponents::parse(url);
    if (!components || !components->scheme || !equalsIgnoringASCIICase(*components->scheme, scheme)) {
        return std::nullopt;
    }
    if (!components->host) return std::nullopt;
    if (components->user || components->password || components->port || components->fragment) return std::nullopt;
    // A URL without a query gets an empty table, which is valid for the actions whose app is
    // optional.
    const auto values = commandURLQueryValues(components->queryItems.value_or(std::vector<URLQueryItem>{}),
                                              commandURLMaximumQueryValueLength);
    if (!values) return std::nullopt;
    return requestFor(*components->host, pathSegments(components->path), *values);
}

std::optional<CommandURLQueryValues> commandURLQueryValues(const std::vector<URLQueryItem>& items,
                                                           std::size_t maximumValueLength) {
    CommandURLQueryValues values;
    for (const auto& item : items) {
        // A repeated name refuses the URL instead of letting the first or last win:
        // "name=a&name=b" gives nothing. The test for a missing value must come before the
        // dereference below.
        if (values.contains(item.name) || item.name.empty() || !item.value) return std::nullopt;
        auto value = trimmedNonEmpty(*item.value);
        if (!value || userPerceivedCharacterCount(*value) > maximumValueLength || containsControlCharacters(*value)) {
            return std::nullopt;
        }
        values.emplace(item.name, std::move(*value));
    }
    return values;
}

bool containsControlCharacters(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        // decode moves position past the character it read, which is what ends the loop.
        const char32_t codepoint = utf8::decode(text, position);
        if (codepoint == utf8::invalid) return true;  // not text at all
        const auto category = u_charType(static_cast<UChar32>(codepoint));
        // Format characters include U+200D, the zero width joiner, so an emoji built with it is
        // refused, as are the marks that override the text direction.
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) return true;
    }
    return false;
}

const std::set<std::string, std::less<>>& appSelectorQueryKeys() {
    // Each key here needs its branch in appSelectorFromQuery. std::less<> lets callers look up a
    // string_view without building a string.
    static const std::set<std::string, std::less<>> keys{"name", "bundle-id", "binding-id", "shortcut-key"};
    return keys;
}

std::optional<TorvaneAppSelector> appSelectorFromQuery(const CommandURLQueryValues& values) {
    if (values.size() != 1) return std::nullopt;
    const auto& [key, value] = *values.begin();
    TorvaneAppSelector selector;
    if (key == "name") {
        selector.name = value;
    } else if (key == "bundle-id") {
        selector.bundleIdentifier = value;
    } else if (key == "binding-id") {
        selector.bindingID = value;
    } else if (key == "shortcut-key") {
        selector.shortcutKey = value;
    } else {
        return std::nullopt;
    }
    return selector;
}

// The table is taken by value, so the caller's own stays whole, and a key that is not in it is
// passed over.
CommandURLQueryValues removingQueryKeys(CommandURLQueryValues values, const std::vector<std::string_view>& keys) {
    for (const auto key : keys) {
        if (const auto found = values.find(key); found != values.end()) values.erase(found);
    }
    return values;
}

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    // Only one sign is removed, so "+-5" fails the digit test below. from_chars takes no "+",
    // which is why it is cut off.
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // The sign is parsed with the digits, so the most negative number fits as well.
    const std::string_view number = negative ? text : digits;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number too large for 64 bits sets error, so it gives nothing rather than a clipped value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> resizeStepCount(const std::optional<std::string>& text) {
    // No text, "" and "abc" all count as 1, while "0", "-3" and "11" are read as numbers and fall
    // outside the range below.
    const std::int64_t count = text ? decimalInteger(*text).value_or(1) : 1;
    if (count < 1 || count > commandURLMaximumResizeSteps) return std::nullopt;
    return count;
}

std::optional<std::vector<TorvaneWindowPlacementStep>> placementRecipe(const std::vector<std::string>& segments) {
    // The empty list must be refused before front is called below. Steps may repeat, and only the
    // first has to be a move.
    if (segments.empty() || segments.size() > commandURLMaximumPlacementSteps) return std::nullopt;
    std::vector<TorvaneWindowPlacementStep> recipe;
    for (const auto& segment : segments) {
        const auto step = fromRawValue<TorvaneWindowPlacementStep>(segment);
        if (!step) return std::nullopt;
        recipe.push_back(*step);
    }
    if (!isMoveStep(recipe.front())) return std::nullopt;
    return recipe;
}

}  // namespace torvane
