#include <gtest/gtest.h>

#include "Foundation/Geometry.hpp"
#include "Foundation/Text.hpp"

#include <cmath>

namespace torvane::text_tests {
namespace {

TEST(Text, TrimsUnicodeWhiteSpaceAndLineBreaks) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"  Work  ", "Work"},
        {"\n\tWork\r\n", "Work"},
        {"\xC2\xA0Work\xE2\x80\xA8", "Work"},  // no-break space, line separator
        {"Two words", "Two words"},
        {"", std::nullopt},
        {" \n\xE3\x80\x80 ", std::nullopt},   // ideographic space
        {"\xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9"},  // non-white multi-byte text stays whole
        {"\xFF ", "\xFF"},                    // an invalid byte is kept, never trimmed
        {"Work\xE2\x80\x83 \t", "Work"},      // plain white space after a multi-byte one
        {"\xE2\x80\x83\xC3\xA9 x", "\xC3\xA9 x"},  // ends in a plain character
        {"\xE2\x80" "a", "\xE2\x80" "a"},      // a cut sequence before a plain character stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedNonEmpty(c.input), c.expected) << c.input;
        // Trimmed in the text's own storage, the same text is left.
        EXPECT_EQ(trimmedNonEmptyInPlace(c.input), c.expected) << c.input;
    }
}

TEST(Geometry, ApproximateEqualityComparesEachEdgeAndRejectsNaN) {
    const Rect a(10, 20, 300, 200);
    EXPECT_TRUE(a.isApproximatelyEqual(Rect(18, 12, 308, 192), 8.0));
    EXPECT_FALSE(a.isApproximatelyEqual(Rect(18.5, 20, 300, 200), 8.0));
    EXPECT_FALSE(a.isApproximatelyEqual(Rect(NAN, 20, 300, 200), 8.0));
    EXPECT_TRUE(a.isApproximatelyEqual(a, 0.0));
}

}  // namespace
}  // namespace torvane::text_tests
