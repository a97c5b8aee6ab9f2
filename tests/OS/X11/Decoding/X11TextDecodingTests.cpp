/*
 * Checks that text from X11 properties comes out as valid UTF-8, whatever its declared encoding
 * and however broken its bytes. decodeX11Text is tested first, for each encoding and at its length
 * bound. The tests after it cover titles, single text properties and window classes, where the
 * choice of source and the treatment of empty text matter as well.
 */
#include "OS/X11/Decoding/X11TextDecoding.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Foundation/Utf8.hpp"

namespace torvane::os::x11_text_decoding_tests {
namespace {

bool isValidUtf8(std::string_view text) {
    std::size_t bad = 0;
    return utf8::isValid(text, bad);
}

TEST(X11TextDecodingTest, EveryEncodingGivesValidUtf8) {
    const struct {
        const char* name;
        // Literals are split where a hex digit follows an escape, since "\xFFb" would be read as
        // one escape. In the surrogate case each of the three bytes gets its own U+FFFD.
        std::string bytes;
        X11TextEncoding encoding;
        std::string expected;
    } cases[] = {
        {"Latin-1", "Caf\xE9 \xBD", X11TextEncoding::latin1, "Caf\xC3\xA9 \xC2\xBD"},
        {"UTF-8 kept", "Caf\xC3\xA9", X11TextEncoding::utf8, "Caf\xC3\xA9"},
        {"invalid UTF-8 replaced", "a\xFF" "b\xC3", X11TextEncoding::utf8, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        {"surrogate replaced", "\xED\xA0\x80", X11TextEncoding::utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"only the first text", std::string("first\0second", 12), X11TextEncoding::utf8, "first"},
        // COMPOUND_TEXT starts with ASCII on the left and Latin-1's right half on the right.
        {"compound text, Latin-1 right half", "Caf\xE9", X11TextEncoding::compoundText, "Caf\xC3\xA9"},
        // ESC - F designates ISO 8859-7 (Greek) to the right half: 0xE1 is alpha.
        {"compound text, Greek", "\x1B-F\xE1\xE2", X11TextEncoding::compoundText, "\xCE\xB1\xCE\xB2"},
        // xterm's title of a UTF-8 locale: ESC % G (UTF-8) ... ESC % @.
        {"compound text, UTF-8 segment", "x\x1B%G\xE2\x9C\x93\x1B%@y", X11TextEncoding::compoundText, "x\xE2\x9C\x93y"},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeX11Text(c.bytes, c.encoding);
        EXPECT_EQ(decoded, c.expected) << c.name;
        EXPECT_TRUE(isValidUtf8(decoded)) << c.name;
    }
    // Broken escapes and stray bytes still give valid text.
    for (const std::string bytes : {"\x1B", "\x1B$(", "\x1B%G\xFF\xFE", "\x1B-Z\xE9", "\x9B\x1B\x1B\x1B"}) {
        // Only validity is asked for, not an exact text. The third input opens a UTF-8 segment,
        // never closes it, and fills it with bytes that UTF-8 never uses.
        EXPECT_TRUE(isValidUtf8(decodeX11Text(bytes, X11TextEncoding::compoundText)));
    }
}

TEST(X11TextDecodingTest, TextsAreCutAtTheBound) {
    const std::string huge(1 << 20, '\xE9');
    // The cut counts bytes read, not written: each 0xE9 becomes the two bytes C3 A9, so the result
    // is twice the bound.
    EXPECT_EQ(decodeX11Text(huge, X11TextEncoding::latin1).size(), 2 * x11MaximumTextBytes);
    EXPECT_EQ(decodeX11Text(std::string(1 << 20, 'a'), X11TextEncoding::utf8).size(), x11MaximumTextBytes);
}

TEST(X11TextDecodingTest, TitlesPreferTheUtf8NameAndDecodeTheOtherByItsType) {
    const struct {
        const char* name;
        std::optional<std::string_view> netWmName;
        std::optional<std::string_view> wmName;
        // Applies to wmName alone: the netWmName "Caf\xE9" is read as UTF-8 and repaired with
        // U+FFFD, although its case says latin1.
        X11TextEncoding encoding;
        std::optional<std::string> expected;
    } cases[] = {
        {"both", "Caf\xC3\xA9", "Other", X11TextEncoding::latin1, "Caf\xC3\xA9"},
        {"empty UTF-8 name wins", "", "Other", X11TextEncoding::latin1, ""},
        {"invalid UTF-8 name repaired", "Caf\xE9", "Other", X11TextEncoding::latin1, "Caf\xEF\xBF\xBD"},
        {"Latin-1 name", std::nullopt, "Caf\xE9 \xBD", X11TextEncoding::latin1, "Caf\xC3\xA9 \xC2\xBD"},
        {"name of another type as UTF-8", std::nullopt, "Caf\xC3\xA9", X11TextEncoding::utf8, "Caf\xC3\xA9"},
        {"compound text name", std::nullopt, "\x1B-F\xE1", X11TextEncoding::compoundText, "\xCE\xB1"},
        {"none", std::nullopt, std::nullopt, X11TextEncoding::latin1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeWindowTitle(c.netWmName, c.wmName, c.encoding), c.expected) << c.name;
    }
    EXPECT_EQ(decodeTextProperty(std::string_view("editor\0second", 13)), "editor");
    EXPECT_EQ(decodeTextProperty("r\xF4le"), "r\xC3\xB4le");
    // An empty first text counts as no value here, whereas an empty netWmName above is kept as the
    // title.
    EXPECT_EQ(decodeTextProperty(std::string_view("\0second", 7)), std::nullopt);
    EXPECT_EQ(decodeTextProperty(""), std::nullopt);
}

TEST(X11TextDecodingTest, WindowClassesAreLatin1) {
    const struct {
        const char* name;
        // Lengths are given because a string built from a bare literal ends at the first NUL and
        // would lose the class: 5 + 1 + 5 + 1 = 12 for xterm.
        std::string bytes;
        X11WindowClassNames expected;
    } cases[] = {
        {"both", std::string("xterm\0XTerm\0", 12), {"xterm", "XTerm"}},
        {"Latin-1", std::string("caf\xE9\0Caf\xE9\0", 10), {"caf\xC3\xA9", "Caf\xC3\xA9"}},
        {"no second NUL", std::string("a\0B", 3), {"a", "B"}},
        {"instance only", "alone", {"alone", ""}},
        {"empty", "", {"", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeWindowClass(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace torvane::os::x11_text_decoding_tests
