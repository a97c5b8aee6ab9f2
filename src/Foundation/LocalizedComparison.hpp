#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Compares two UTF-8 texts the way the user's language orders them, ignoring case but not
// accents: the order of names in lists the user reads ("mail" sorts among "Mail" and "Maps" by
// its letters). Negative when `left` comes first, zero when the two compare equal, positive
// otherwise. Uses the locale of `currentLocaleIdentifier()`. Safe to call from any thread.
int localizedCaseInsensitiveCompare(std::string_view left, std::string_view right);

// A key whose byte order is the order of `localizedCaseInsensitiveCompare` (equal keys for texts
// that compare equal): for sorting many names, each is keyed once instead of being collated in
// every comparison.
std::string localizedCaseInsensitiveSortKey(std::string_view text);
// The keys of many texts at once, in their order (the locale is looked up once).
std::vector<std::string> localizedCaseInsensitiveSortKeys(const std::vector<std::string_view>& texts);
// The same order with runs of digits compared by their value, as file browsers order names:
// "Editor 9" before "Editor 10".
int localizedStandardCompare(std::string_view left, std::string_view right);

}  // namespace torvane
