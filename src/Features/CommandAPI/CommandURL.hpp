#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Foundation/URLComponents.hpp"

namespace torvane {

// URL actions: scheme://host/path?query, where the host names the command group ("app",
// "finder", "profile", "window", "workspace", "shortcut"), the path the action (and for window
// resize, place and history the direction or the steps), and the query the named arguments. No
// user, password, port or fragment.
//
// Every function here is pure and never raises: a URL that fails any check gives no request, with
// no reason, and the caller decides what the user sees.

inline constexpr std::size_t commandURLMaximumLength = 2048;           // characters of the whole URL
inline constexpr std::size_t commandURLMaximumQueryValueLength = 512;  // characters of one trimmed value
inline constexpr std::size_t commandURLMaximumPlacementSteps = 8;
inline constexpr std::int64_t commandURLMaximumResizeSteps = 10;

// The scheme of a build variant's bundle identifier, compared exactly: "torvane-debug",
// "torvane-visual-inspection", "torvane-release", "torvane"; any other identifier has none.
std::optional<std::string> commandURLScheme(std::string_view bundleIdentifier);

// The request a URL of `scheme` (letter case ignored) stands for, or nothing.
std::optional<TorvaneCommandRequest> parseCommandURL(std::string_view url, std::string_view scheme);

// Query item name to trimmed value; names are unique and case-sensitive.
using CommandURLQueryValues = std::map<std::string, std::string, std::less<>>;

// The query values table, or nothing when an item repeats a name, has an empty name, has no
// value, or has a trimmed value that is empty, longer than `maximumValueLength` characters or
// holds a control or format character.
std::optional<CommandURLQueryValues> commandURLQueryValues(const std::vector<URLQueryItem>& items,
                                                           std::size_t maximumValueLength);

// True when the text holds a character of the general categories Cc (control) or Cf (format).
bool containsControlCharacters(std::string_view text);

// "name", "bundle-id", "binding-id", "shortcut-key".
const std::set<std::string, std::less<>>& appSelectorQueryKeys();

// A selector with exactly the one field the table names, when every key of the table is a selector
// key and there is exactly one.
std::optional<TorvaneAppSelector> appSelectorFromQuery(const CommandURLQueryValues& values);

CommandURLQueryValues removingQueryKeys(CommandURLQueryValues values, const std::vector<std::string_view>& keys);

// A decimal integer: an optional "+" or "-", then one or more digits "0" to "9", fitting a signed
// 64-bit integer; nothing for any other text.
std::optional<std::int64_t> decimalInteger(std::string_view text);

// The number of resize steps: a missing, empty or non-decimal text counts as 1; the number must
// lie within 1 to 10, else nothing.
std::optional<std::int64_t> resizeStepCount(const std::optional<std::string>& text);

// The steps named by the path segments after "place": 1 to 8 exact step texts, the first a move.
std::optional<std::vector<TorvaneWindowPlacementStep>> placementRecipe(const std::vector<std::string>& segments);

}  // namespace torvane
