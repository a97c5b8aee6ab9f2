#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Removes white space and line breaks (the Unicode White_Space characters, in UTF-8) from both
// ends of a text.
std::string trimmed(std::string_view text);

// Whether a code point is Unicode White_Space (line breaks included).
bool isUnicodeWhiteSpace(char32_t codepoint);

// The trimmed text, or nothing when nothing is left.
std::optional<std::string> trimmedNonEmpty(std::string_view text);

}  // namespace torvane
