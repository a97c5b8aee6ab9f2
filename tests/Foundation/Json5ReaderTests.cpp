/*
 * Checks a JSON5 reader that returns `nlohmann::json` values, mostly through two tables. Accepted
 * texts are compared with what the library's strict parser makes of an equivalent JSON text;
 * refused texts go through `expectRejected`, which compares the whole error message, position
 * included. Single tests cover what the tables do not show: whether a number is kept as an integer
 * or a float, infinities and NaN, key order in the ordered read, and the separate parts of an
 * error. The nesting limit is tested from both sides, with 512 levels accepted and 513 refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Foundation/CodecError.hpp"
#include "Foundation/CodecTestSupport.hpp"
#include "Foundation/Json5Reader.hpp"
#include "TestSupport/ParameterNames.hpp"

namespace torvane::json5_reader_tests {
namespace {

using nlohmann::json;
using testing::expectRejected;
using testing::RejectedText;

// Pairs a JSON5 text with strict JSON for the same value. `expectedJson` goes through the
// library's own parser, so a slip in it throws before anything is compared.
struct Json5Case {
    std::string json5;
    std::string expectedJson;
};

class Json5ReaderAccepts : public ::testing::TestWithParam<Json5Case> {};

TEST_P(Json5ReaderAccepts, ReadsTheSameValueAsStrictJson) {
    // Parsed values are compared, so layout and key order do not matter, and an integer 5 equals a
    // float 5.0. The kind of a number therefore needs a test of its own.
    EXPECT_EQ(parseJson5(GetParam().json5), json::parse(GetParam().expectedJson)) << GetParam().json5;
}

// In raw strings the backslashes reach the reader; in ordinary literals C++ resolves them first,
// so `'a\\\nb'` arrives as a backslash before a real line break. Such a pair adds nothing to the
// string, and CR LF counts as one break. An escape without a meaning, such as `\a`, gives the
// letter itself. Integers keep their exact value from -9223372036854775808 to
// 18446744073709551615; one step past either end falls back to a double, so 0x10000000000000000
// reads as 1.8446744073709552e19. 1e-400 is too small for a double and becomes 0.0.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Json5ReaderAccepts,
    ::testing::Values(
        // Comments and trailing commas.
        Json5Case{"// lead\n{/* a */\"a\": 1, // one\n \"b\": [1, 2,], /* end */}\n// tail", R"({"a": 1, "b": [1, 2]})"},
        Json5Case{"[1 /* * / */,]", "[1]"},
        Json5Case{"{}", "{}"},
        Json5Case{"[ ]", "[]"},
        // Keys: identifier names (reserved words included), escapes, Unicode letters, quotes.
        Json5Case{"{$a: 1, _b2: 2, null: 3, true: 4, Infinity: 5}",
                  R"({"$a": 1, "_b2": 2, "null": 3, "true": 4, "Infinity": 5})"},
        Json5Case{R"({\u0061b\u0063: 1, a\u200Db: 2})", "{\"abc\": 1, \"a\u200Db\": 2}"},
        Json5Case{"{café: 1, ünïcödé_١: 2, 𝒜: 3, a̐: 4}", R"({"café": 1, "ünïcödé_١": 2, "𝒜": 3, "a̐": 4})"},
        Json5Case{R"({'single': 'one', "double": "say \"hi\""})", R"({"single": "one", "double": "say \"hi\""})"},
        Json5Case{R"(['it\'s', "\'", '"'])", R"(["it's", "'", "\""])"},
        // Duplicate keys: the last one wins.
        Json5Case{"{a: 1, b: 2, a: 3}", R"({"a": 3, "b": 2})"},
        // Numbers.
        Json5Case{"[0x1F, 0XaB, -0x10, +0x0, +1, -0, .5, 5., +.5e1, -5.E-1, 1e3, 0.0, 0e5]",
                  "[31, 171, -16, 0, 1, 0, 0.5, 5.0, 5.0, -0.5, 1000.0, 0.0, 0.0]"},
        Json5Case{"[9223372036854775807, -9223372036854775808, 18446744073709551615]",
                  "[9223372036854775807, -9223372036854775808, 18446744073709551615]"},
        Json5Case{"[18446744073709551616, -9223372036854775809, 0x10000000000000000, 1e-400]",
                  "[1.8446744073709552e19, -9.223372036854775809e18, 1.8446744073709552e19, 0.0]"},
        // Strings: escapes, line continuations, characters JSON would refuse.
        Json5Case{R"(["\b\f\n\r\t\v\0\/\\", "\x41\xe9", "\u00e9\uD83D\uDE00", "\a\c\ä"])",
                  R"(["\b\f\n\r\t\u000b\u0000/\\", "Aé", "é😀", "acä"])"},
        Json5Case{"['a\\\nb', 'c\\\r\nd', 'e\\\rf', 'g\\\u2028h', 'i\\\u2029j']", R"(["ab", "cd", "ef", "gh", "ij"])"},
        Json5Case{"['tab\there', 'ls\u2028ps\u2029']", "[\"tab\\there\", \"ls\u2028ps\u2029\"]"},
        // White space beyond JSON's.
        Json5Case{"\xEF\xBB\xBF\v\f\u00A0[\u2028\u2029\u3000\u2003\u1680\uFEFF1\t]\r\n", "[1]"}),
    [](const auto& info) { return readableParameterName(info.index, info.param.json5); });

TEST(Json5Reader, KeepsIntegerAndFloatKinds) {
    // A decimal point or an exponent makes a float even of a whole value, so `5.` and `5e0` are
    // floats while `0x5` is an unsigned integer.
    const json value = parseJson5("[5, -5, 5., 5e0, 0x5, 18446744073709551615]");
    EXPECT_TRUE(value[0].is_number_unsigned());
    // `is_number_integer` is true for unsigned values as well, so the second half is what shows a
    // signed one.
    EXPECT_TRUE(value[1].is_number_integer() && !value[1].is_number_unsigned());
    EXPECT_TRUE(value[2].is_number_float());
    EXPECT_TRUE(value[3].is_number_float());
    EXPECT_TRUE(value[4].is_number_unsigned());
    EXPECT_EQ(value[5].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

// Strict JSON has no spelling for these values, so they cannot be rows of the table above.
TEST(Json5Reader, ReadsInfinityAndNaNAsDoubles) {
    // 1e400 lies beyond the largest double, about 1.8e308, and reads as infinity instead of being
    // refused.
    const json value = parseJson5("[Infinity, -Infinity, +Infinity, NaN, -NaN, 1e400, -1e400]");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(value[0].get<double>(), inf);
    EXPECT_EQ(value[1].get<double>(), -inf);
    EXPECT_EQ(value[2].get<double>(), inf);
    // NaN is unequal even to itself, so it needs `isnan` rather than a comparison.
    EXPECT_TRUE(std::isnan(value[3].get<double>()));
    EXPECT_TRUE(std::isnan(value[4].get<double>()));
    EXPECT_EQ(value[5].get<double>(), inf);
    EXPECT_EQ(value[6].get<double>(), -inf);
}

TEST(Json5Reader, OrderedReadKeepsFirstPlaceOfRepeatedKey) {
    // Compared as dumped text, because the order is the point: `z` stays in front of `a` but takes
    // its later value, 3.
    EXPECT_EQ(parseOrderedJson5("{z: 1, a: 2, z: 3}").dump(), R"({"z":3,"a":2})");
}

TEST(Json5Reader, AcceptsNestingUpToTheLimit) {
    // Arrays and objects are tried separately, so that each kind is shown to reach the full 512
    // levels.
    EXPECT_NO_THROW(parseJson5(std::string(512, '[') + std::string(512, ']')));
    std::string objects;
    for (int i = 0; i < 512; ++i) {
        // Each step opens an object as the value of the one before, so the text needs an innermost
        // value, `1`, ahead of the 512 closing braces.
        objects += "{a:";
    }
    EXPECT_NO_THROW(parseJson5(objects + "1" + std::string(512, '}')));
}

// Repeats a whole byte sequence. The count-and-character constructor of `std::string` would not
// do, since `é` takes two bytes in UTF-8.
std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

class Json5ReaderRejects : public ::testing::TestWithParam<RejectedText> {};

// An exception other than `CodecError` is not caught by the helper and fails the test too.
TEST_P(Json5ReaderRejects, WithPositionAndReason) { expectRejected(parseJson5, GetParam()); }

// A position marks where the offending item starts, not where reading gave up: an unterminated
// string is reported at its opening quote, a bad escape at its backslash. Columns count
// characters, not bytes: in `['é\xFF']` the bad byte follows `[`, `'` and `é`, so it is in column
// 4 although `é` takes two bytes. `[1.5.3]` reads 1.5 as a complete number and then misses a
// separator at the second point, column 5. The word of 30 letters is quoted with its first 20 and
// an ellipsis. Of 513 brackets, the last is the one refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Json5ReaderRejects,
    ::testing::Values(
        RejectedText{"", "Unexpected end of input at line 1, column 1."},
        RejectedText{"  // only a comment\n", "Unexpected end of input at line 2, column 1."},
        RejectedText{"{a: 1", "Unexpected end of input at line 1, column 6."},
        RejectedText{"{\n  a: 1\n  b: 2\n}", "Expected ',' or '}' after an object member at line 3, column 3."},
        RejectedText{"[1 2]", "Expected ',' or ']' after an array element at line 1, column 4."},
        RejectedText{"{a 1}", "Expected ':' after an object key at line 1, column 4."},
        RejectedText{"{1: 2}", "Expected an object key at line 1, column 2."},
        RejectedText{"{a-b: 2}", "Expected ':' after an object key at line 1, column 3."},
        RejectedText{"{\\u0031a: 2}", "Invalid escape sequence in an object key at line 1, column 2."},
        RejectedText{"{\\x61: 2}", "Invalid escape sequence in an object key at line 1, column 2."},
        RejectedText{"[1,,2]", "Unexpected character ',' at line 1, column 4."},
        RejectedText{"[,]", "Unexpected character ',' at line 1, column 2."},
        RejectedText{"{,}", "Expected an object key at line 1, column 2."},
        RejectedText{"[1] x", "Unexpected character 'x' after the end of the value at line 1, column 5."},
        RejectedText{"[1]]", "Unexpected character ']' after the end of the value at line 1, column 4."},
        RejectedText{"{a: yes}", "Invalid value 'yes' at line 1, column 5."},
        RejectedText{"[tru]", "Invalid value 'tru' at line 1, column 2."},
        RejectedText{"[-Infinit]", "Invalid value '-Infinit' at line 1, column 2."},
        RejectedText{"[undefined]", "Invalid value 'undefined' at line 1, column 2."},
        RejectedText{"[" + repeated("é", 30) + "]", "Invalid value '" + repeated("é", 20) + "…' at line 1, column 2."},
        RejectedText{"\u00A0\u3000@", "Unexpected character '@' at line 1, column 3."},
        RejectedText{"[\u200B]", "Unexpected character U+200B at line 1, column 2."},
        // Strings.
        RejectedText{"['abc]", "Unterminated string at line 1, column 2."},
        RejectedText{"{a: \"line\nbreak\"}", "Unterminated string at line 1, column 5."},
        RejectedText{"['a\\", "Unterminated string at line 1, column 2."},
        RejectedText{R"(['\1'])", "Invalid escape sequence at line 1, column 3."},
        RejectedText{R"(['\01'])", "Invalid escape sequence at line 1, column 3."},
        RejectedText{R"(['ab\x4'])", "Invalid escape sequence at line 1, column 5."},
        RejectedText{R"(['\u12G4'])", "Invalid escape sequence at line 1, column 3."},
        RejectedText{R"(['\u{41}'])", "Invalid escape sequence at line 1, column 3."},
        RejectedText{R"(['\uD83D'])", "Unpaired surrogate in a Unicode escape at line 1, column 3."},
        RejectedText{R"(['\uD83Dx'])", "Unpaired surrogate in a Unicode escape at line 1, column 3."},
        RejectedText{R"(['\uD83D\u0041'])", "Unpaired surrogate in a Unicode escape at line 1, column 3."},
        RejectedText{R"(['\uDE00\uD83D'])", "Unpaired surrogate in a Unicode escape at line 1, column 3."},
        // Numbers.
        RejectedText{"[01]", "Leading zeros are not allowed in numbers at line 1, column 2."},
        RejectedText{"[-00.5]", "Leading zeros are not allowed in numbers at line 1, column 2."},
        RejectedText{"[.]", "Invalid number at line 1, column 2."},
        RejectedText{"[+]", "Invalid number at line 1, column 2."},
        RejectedText{"[1e]", "Invalid number at line 1, column 2."},
        RejectedText{"[1e+]", "Invalid number at line 1, column 2."},
        RejectedText{"[0x]", "Invalid number at line 1, column 2."},
        RejectedText{"[--1]", "Invalid number at line 1, column 2."},
        RejectedText{"[1.5.3]", "Expected ',' or ']' after an array element at line 1, column 5."},
        RejectedText{"[12abc]", "Expected ',' or ']' after an array element at line 1, column 4."},
        // Comments, encoding, depth.
        RejectedText{"[1] /* never closed *", "Unterminated comment at line 1, column 5."},
        RejectedText{"[1] / 2", "Unexpected character '/' after the end of the value at line 1, column 5."},
        RejectedText{"['é\xFF']", "Invalid UTF-8 at line 1, column 4."},
        RejectedText{"// \xC0\x80\n1", "Invalid UTF-8 at line 1, column 4."},
        RejectedText{"['\xED\xA0\x80']", "Invalid UTF-8 at line 1, column 3."},
        RejectedText{"{\xF4\x90\x80\x80: 1}", "Invalid UTF-8 at line 1, column 2."},
        RejectedText{"[\"\xE2\x82\"]", "Invalid UTF-8 at line 1, column 3."},
        RejectedText{std::string(513, '['), "Values are nested more than 512 levels deep at line 1, column 513."}),
    [](const auto& info) { return readableParameterName(info.index, info.param.message); });

TEST(Json5Reader, ReportsLineAndColumnSeparately) {
    try {
        parseJson5("{\r\n  naïve: 'ok',\r\n  bad: ]\r\n}");
        FAIL();
    } catch (const CodecError& error) {
        EXPECT_EQ(error.line(), 3u);
        EXPECT_EQ(error.column(), 8u);
        // The reason comes without the position, which the full message adds after it.
        EXPECT_EQ(error.reason(), "Unexpected character ']'");
    }
}

}  // namespace
}  // namespace torvane::json5_reader_tests
