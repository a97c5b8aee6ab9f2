/*
 * Reads, writes, checks, repairs, shortens and case-maps UTF-8 held in plain strings. `decode` is
 * the strict reader on which `isValid`, `repaired` and `caseMapped` are built, each deciding for
 * itself what a bad byte means; `append` is its counterpart for writing. `positionAt` and
 * `shortened` do not decode but recognise continuation bytes by their top two bits, so ill-formed
 * text passes through them too. Case mapping beyond ASCII shares one C library locale, created on
 * first need.
 */
#include "Foundation/Utf8.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace torvane::utf8 {

// Advances `pos` past the sequence on success and leaves it untouched on failure or at the end. A
// caller that loops must step over a bad byte itself, or it would never finish.
char32_t decode(std::string_view text, std::size_t& pos) {
    const std::size_t size = text.size();
    if (pos >= size) {
        return invalid;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The bounds of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the surrogate
        // U+D800; the narrowed bounds refuse both.
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be
        // 0x110000, just past the last code point.
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return invalid;
    }
    // Must come before the reads below, which trust that the whole sequence is there. The
    // subtraction cannot wrap, as `pos` is below `size` here.
    if (size - pos < length) {
        return invalid;
    }
    const unsigned char second = byte(pos + 1);
    if (second < low || second > high) {
        return invalid;
    }
    // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29 is
    // 0xE9, "é".
    value = (value << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return invalid;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

// Picks the shortest form by range: U+20AC takes three bytes, E2 82 AC. The value is not checked,
// so the caller must not pass a surrogate or anything above U+10FFFF.
void append(std::string& out, char32_t codepoint) {
    if (codepoint < 0x80) {
        out.push_back(static_cast<char>(codepoint));
    } else if (codepoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codepoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else if (codepoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codepoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codepoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codepoint & 0x3F)));
    }
}

// `badOffset` is written only on failure. It is then the first byte of the ill-formed sequence,
// since `decode` does not move on failure.
bool isValid(std::string_view text, std::size_t& badOffset) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Settings files and most titles are ASCII: eight such bytes are passed at once.
        if (text.size() - pos >= sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            // Copied rather than read through a cast pointer, because `pos` may be at an unaligned
            // address.
            std::memcpy(&word, text.data() + pos, sizeof word);
            // The mask picks the top bit of each of the eight bytes, so the byte order of the
            // machine does not matter. If one is set, the loop moves on by a single character and
            // tries again from there.
            if ((word & 0x8080808080808080ULL) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
        } else if (decode(text, pos) == invalid) {
            badOffset = pos;
            return false;
        }
    }
    return true;
}

TextPosition positionAt(std::string_view text, std::size_t offset) {
    if (offset > text.size()) {
        offset = text.size();
    }
    TextPosition position{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Looks ahead in the whole text, not just up to `offset`, so a position between "\r" and
        // "\n" still belongs to the line they end.
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if ((c & 0xC0) != 0x80 && c != '\r') {
            ++position.column;
        }
    }
    return position;
}

std::string repaired(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const char32_t codepoint = decode(bytes, pos);
        if (codepoint == invalid) {
            // Only one byte is given up, so decoding resumes at the next one and no valid
            // character after it is lost. A text ending in the cut-off E2 82 gets two replacement
            // characters.
            pos = start + 1;
            append(text, 0xFFFD);
        } else {
            text.append(bytes.substr(start, pos - start));
        }
    }
    return text;
}

// `maxBytes` limits the part that is kept; the ellipsis comes on top of it.
std::string shortened(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t end = maxBytes;
    // `end` indexes the first byte dropped, which exists because the text is longer than
    // `maxBytes`. If it is a continuation byte the cut would split a character: "aé" at 2 bytes
    // backs up to 1 and gives "a…".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "…";
}

// The space and control characters would be hard to see in quotes, so they take the numeric form:
// "A" gives 'A', a space gives U+0020.
std::string describe(char32_t codepoint) {
    if (codepoint > 0x20 && codepoint < 0x7F) {
        return fmt::format("'{}'", static_cast<char>(codepoint));
    }
    return fmt::format("U+{:04X}", static_cast<std::uint32_t>(codepoint));
}

namespace {

// Made when the first text beyond ASCII is case-mapped: making it reads the C library's locale files,
// which a program that meets only ASCII names never needs.
locale_t unicodeCaseLocale() {
    // Kept for the life of the program. A failed creation is remembered as null and not tried
    // again.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Maps one code point to one code point, so "ß" cannot become "SS". The byte length may still
// change, which is why the result is built anew instead of in place.
std::string caseMapped(std::string_view text, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t value = decode(text, i);
        if (value == invalid) {
            // Kept byte for byte: a text is never made worse by being case-mapped.
            out += text[i++];
        } else if (value < 0x80) {
            const char c = static_cast<char>(value);
            if (upper) out += c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
            else out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        } else if (const locale_t locale = unicodeCaseLocale(); locale != static_cast<locale_t>(nullptr)) {
            const auto mapped = upper ? towupper_l(static_cast<wint_t>(value), locale)
                                      : towlower_l(static_cast<wint_t>(value), locale);
            append(out, static_cast<char32_t>(mapped));
        } else {
            // Without the locale, characters beyond ASCII are copied unchanged while ASCII letters
            // are still mapped.
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace

std::string uppercased(std::string_view text) { return caseMapped(text, true); }

std::string lowercased(std::string_view text) { return caseMapped(text, false); }

}  // namespace torvane::utf8
