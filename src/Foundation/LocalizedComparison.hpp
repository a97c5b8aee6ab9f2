#pragma once

#include <string_view>

namespace torvane {

// Compares two UTF-8 texts the way the user's language orders them, ignoring case but not
// accents: the order of names in lists the user reads ("mail" sorts among "Mail" and "Maps" by
// its letters). Negative when `left` comes first, zero when the two compare equal, positive
// otherwise. Uses the locale of `currentLocaleIdentifier()`. Safe to call from any thread.
int localizedCaseInsensitiveCompare(std::string_view left, std::string_view right);

// The same order with runs of digits compared by their value, as file browsers order names:
// "Editor 9" before "Editor 10".
int localizedStandardCompare(std::string_view left, std::string_view right);

}  // namespace torvane
