#include "Foundation/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvane::utf8_tests {
namespace {

// The first bad byte is found wherever it stands among ASCII text, and characters of several bytes
// are taken whole wherever they start (ASCII is passed eight bytes at a time).
TEST(Utf8Test, TheFirstBadByteIsFoundWhereverItStands) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        std::string text(24, 'a');
        text[at] = '\xff';
        std::size_t bad = 99;
        EXPECT_FALSE(utf8::isValid(text, bad));
        EXPECT_EQ(bad, at);

        std::string good(24, 'a');
        good.replace(at, 3, "\xe2\x82\xac");  // a euro sign
        EXPECT_TRUE(utf8::isValid(good, bad));
        good.resize(at + 2);  // cut inside it
        EXPECT_FALSE(utf8::isValid(good, bad));
        EXPECT_EQ(bad, at);
    }
}

// Letters beyond ASCII are mapped as the C library's Unicode tables map them, also when the first
// of them comes only after a long run of ASCII; ASCII letters are mapped alone, and a byte that is
// not UTF-8 stays as it was.
TEST(Utf8Test, CaseMappingTakesEveryLetterWhereverTheFirstOneBeyondAsciiStands) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"Torvane 2.0", "TORVANE 2.0", "torvane 2.0"},
        {"\xc3\xa4pfel", "\xc3\x84PFEL", "\xc3\xa4pfel"},                  // äpfel
        {"Stra\xc3\x9f" "e", "STRA\xc3\x9f" "E", "stra\xc3\x9f" "e"},       // ß has no single capital
        {"\xd0\x96ournal", "\xd0\x96OURNAL", "\xd0\xb6ournal"},            // Ж
        {"a very long plain name before \xce\xa3", "A VERY LONG PLAIN NAME BEFORE \xce\xa3",
         "a very long plain name before \xcf\x83"},                          // Σ
        {"bad \xff byte \xc3\x89", "BAD \xff BYTE \xc3\x89", "bad \xff byte \xc3\xa9"},  // É
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::uppercased(c.text), c.upper) << c.text;
        EXPECT_EQ(utf8::lowercased(c.text), c.lower) << c.text;
    }
}

}  // namespace
}  // namespace torvane::utf8_tests
