#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Removes white space and line breaks (the Unicode White_Space characters, in UTF-8) from both
// ends of a text.
std::string trimmed(std::string_view text);
// The part of `text` that `trimmed` keeps.
std::string_view trimmedView(std::string_view text);
// `trimmed`, in the text's own storage: a text with nothing to trim is handed back as it is.
std::string trimmedInPlace(std::string text);

// Whether a code point is Unicode White_Space (line breaks included).
bool isUnicodeWhiteSpace(char32_t codepoint);

// The trimmed text, or nothing when nothing is left.
std::optional<std::string> trimmedNonEmpty(std::string_view text);
// `trimmedNonEmpty`, in the text's own storage.
std::optional<std::string> trimmedNonEmptyInPlace(std::string text);

}  // namespace torvane
