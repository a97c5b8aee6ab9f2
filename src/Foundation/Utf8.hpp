#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvane::utf8 {

// Returned by `decode` for ill-formed input.
inline constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes the scalar value starting at byte `pos` and moves `pos` past it. Overlong forms,
// surrogates, values above U+10FFFF and truncated sequences give `invalid` and leave `pos` alone.
char32_t decode(std::string_view text, std::size_t& pos);

// Appends `codepoint`, which must be a scalar value, in UTF-8.
void append(std::string& out, char32_t codepoint);

// Whether `text` is well-formed UTF-8; on failure `badOffset` is the first byte that is not.
bool isValid(std::string_view text, std::size_t& badOffset);

struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
};

// The 1-based line and column of byte `offset`. Lines end at LF, CR or CRLF; columns count
// characters, so a multi-byte character counts once.
TextPosition positionAt(std::string_view text, std::size_t offset);

// `text` cut to at most `maxBytes` bytes at a character boundary, with "…" when cut; for quoting
// input in messages.
std::string shortened(std::string_view text, std::size_t maxBytes = 40);

// How an error message shows one character: printable ASCII quoted ('}'), anything else by
// its code point (U+00A0), since invisible and look-alike characters are what confuse people.
std::string describe(char32_t codepoint);

// `text` with every character mapped to upper (lower) case by Unicode's simple case mapping, from
// C.UTF-8's tables so the user's locale settings never change the result; bytes that are not
// UTF-8 are kept as they are, and where the system has no such tables only ASCII is mapped.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

}  // namespace torvane::utf8
