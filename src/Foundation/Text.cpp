#include "Foundation/Text.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace torvane {
namespace {

// Unicode White_Space code points; line breaks are among them.
constexpr std::array<char32_t, 25> kWhiteSpace = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool isWhiteSpace(char32_t c) {
    // Most text is plain: its white space is tab to carriage return and the space.
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    for (char32_t w : kWhiteSpace) {
        if (w == c) return true;
    }
    return false;
}

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Decodes the code point at `pos`; invalid bytes decode as themselves so they are never trimmed.
char32_t decodeAt(std::string_view text, std::size_t pos, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    length = sequenceLength(lead);
    if (length <= 1 || pos + length > text.size()) {
        length = 1;
        return lead < 0x80 ? lead : 0xFFFD;
    }
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

}  // namespace

bool isUnicodeWhiteSpace(char32_t codepoint) { return isWhiteSpace(codepoint); }

std::string_view trimmedView(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length = 0;
        if (!isWhiteSpace(decodeAt(text, begin, length))) break;
        begin += length;
    }
    // A byte below 0x80 is always a code point of its own, so a text that ends in plain characters
    // is trimmed from the back without decoding the rest.
    std::size_t limit = text.size();
    while (limit > begin && static_cast<unsigned char>(text[limit - 1]) < 0x80) {
        if (!isWhiteSpace(static_cast<char32_t>(text[limit - 1]))) return text.substr(begin, limit - begin);
        --limit;
    }
    // Otherwise walk forward remembering the end of the last non-white code point: UTF-8 is
    // easier to decode forwards than backwards.
    std::size_t end = begin;
    std::size_t pos = begin;
    while (pos < limit) {
        std::size_t length = 0;
        const char32_t c = decodeAt(text, pos, length);
        pos += length;
        if (!isWhiteSpace(c)) end = pos;
    }
    return text.substr(begin, end - begin);
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

std::string trimmedInPlace(std::string text) {
    const auto kept = trimmedView(text);
    if (kept.size() == text.size()) return text;
    const auto begin = static_cast<std::size_t>(kept.data() - text.data());
    text.erase(begin + kept.size());
    text.erase(0, begin);
    return text;
}

std::optional<std::string> trimmedNonEmpty(std::string_view text) {
    std::string result = trimmed(text);
    if (result.empty()) return std::nullopt;
    return result;
}

std::optional<std::string> trimmedNonEmptyInPlace(std::string text) {
    std::string result = trimmedInPlace(std::move(text));
    if (result.empty()) return std::nullopt;
    return result;
}

}  // namespace torvane
