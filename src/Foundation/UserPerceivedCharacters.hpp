#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace torvane {

// Texts as people count them: user-perceived characters (extended grapheme clusters), so "é"
// written as "e" plus a combining accent, or a flag made of two regional indicators, counts once.
// Ill-formed UTF-8 counts one character per bad byte.

std::size_t userPerceivedCharacterCount(std::string_view utf8);

// The characters of `utf8` in order, as views into it.
std::vector<std::string_view> userPerceivedCharacters(std::string_view utf8);

}  // namespace torvane
