/*
 * Checks exact values, texts and error positions of parseJson, parseOrderedJson and encodeJson.
 * Malformed input runs through one table, whose rows pair a text with the message, line and column
 * that the thrown CodecError must carry. The tests of styles, base64, non-finite numbers and
 * invalid UTF-8 build their values with nlohmann itself, so they do not depend on parseJson.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"
#include "TestSupport/ParameterNames.hpp"

namespace torvane::json_codec_tests {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(JsonCodec, ParsesStrictJsonIntoTheRecordModel) {
    // The three leading bytes are a UTF-8 byte order mark, which must be skipped, and the escape
    // must decode to é.
    const json value = parseJson("\xEF\xBB\xBF{\"b\": [1, -2, 2.5, true, null], \"a\": {\"s\": \"caf\\u00e9\"}}");
    EXPECT_EQ(value, json::parse(R"({"a": {"s": "café"}, "b": [1, -2, 2.5, true, null]})"));
    // nlohmann compares numbers by value across signed and unsigned storage, so the equality above
    // would not notice 1 stored as signed.
    EXPECT_TRUE(value["b"][0].is_number_unsigned());
    EXPECT_TRUE(value["b"][1].is_number_integer());
}

TEST(JsonCodec, OrderedParseKeepsKeyOrder) {
    const ordered_json value = parseOrderedJson(R"({"z": 1, "a": {"y": 2, "b": 3}})");
    EXPECT_EQ(value.dump(), R"({"z":1,"a":{"y":2,"b":3}})");
}

struct BadJson {
    std::string text;
    std::string message;
    std::size_t line;
    // Counts characters from 1, not bytes: in the row with é, that two-byte letter is column 2 and
    // the stray 1 is column 5.
    std::size_t column;
};

class JsonCodecErrors : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonCodecErrors, ReportPositionAndReason) {
    const BadJson& bad = GetParam();
    try {
        parseJson(bad.text);
        FAIL() << "accepted " << bad.text;
    } catch (const CodecError& error) {
        EXPECT_EQ(error.what(), bad.message);
        EXPECT_EQ(error.line(), bad.line);
        EXPECT_EQ(error.column(), bad.column);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonCodecErrors,
    ::testing::Values(
        BadJson{"", "Unexpected end of input at line 1, column 1.", 1, 1},
        BadJson{"{\n  \"a\": [1, 2\n", "Unexpected end of input at line 3, column 1.", 3, 1},
        BadJson{"{\"a\": 1,}", "Unexpected character '}' at line 1, column 9.", 1, 9},
        BadJson{"{\r\n\"é\" 1}", "Unexpected character '1' at line 2, column 5.", 2, 5},
        BadJson{"[\"a\nb\"]", "Unescaped control character U+000A in a string at line 1, column 4.", 1, 4},
        BadJson{"[\"\\x41\"]", "Invalid escape sequence in a string at line 1, column 4.", 1, 4},
        BadJson{"[\"\\ud800\"]", "Unpaired surrogate in a Unicode escape at line 1, column 9.", 1, 9},
        BadJson{"[\"\xFF\"]", "Invalid UTF-8 at line 1, column 3.", 1, 3},
        BadJson{"[1.]", "Invalid number: unexpected character ']' at line 1, column 4.", 1, 4},
        BadJson{std::string("372\0garbage", 11), "Unexpected character U+0000 at line 1, column 4.", 1, 4},
        BadJson{std::string("[\"a\0\"]", 6), "Unescaped control character U+0000 in a string at line 1, column 4.", 1, 4},
        BadJson{std::string("{\"a\" 1\0", 7), "Unexpected character '1' at line 1, column 6.", 1, 6},
        BadJson{"[\"1e400\", 1e40, \n -1e400e1]", "Number too large at line 2, column 2.", 2, 2},
        BadJson{"[1] 2", "Unexpected character '2' at line 1, column 5.", 1, 5},
        BadJson{std::string(513, '['), "Values are nested more than 512 levels deep at line 1, column 513.", 1, 513}),
    [](const auto& info) { return readableParameterName(info.index, info.param.message); });

TEST(JsonCodec, AcceptsNestingUpToTheLimit) {
    const std::string text = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(encodeJson(parseJson(text)), text);
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(parseJson("[\"" + std::string(600, '[') + "\\\"\"]"));
}

TEST(JsonCodec, EncodesInEachStyle) {
    const ordered_json value = ordered_json::parse(R"({"z": [1, {"y": true, "b": null}], "a": "é"})");
    EXPECT_EQ(encodeJson(value), R"({"z":[1,{"y":true,"b":null}],"a":"é"})");
    EXPECT_EQ(encodeJson(value, JsonStyle::pretty),
              "{\n  \"z\": [\n    1,\n    {\n      \"y\": true,\n      \"b\": null\n    }\n  ],\n  \"a\": \"é\"\n}");
    EXPECT_EQ(encodeJson(value, JsonStyle::prettySortedKeys),
              "{\n  \"a\": \"é\",\n  \"z\": [\n    1,\n    {\n      \"b\": null,\n      \"y\": true\n    }\n  ]\n}");
    // json already keeps its keys sorted, so plain pretty style must match prettySortedKeys on the
    // ordered value.
    EXPECT_EQ(encodeJson(json(value), JsonStyle::pretty), encodeJson(value, JsonStyle::prettySortedKeys));
    // A value handed over is sorted in place, to the same text.
    for (const JsonStyle style : {JsonStyle::compact, JsonStyle::pretty, JsonStyle::prettySortedKeys}) {
        EXPECT_EQ(encodeJson(ordered_json(value), style), encodeJson(value, style));
    }
}

TEST(JsonCodec, WritesBytesAsBase64Text) {
    const ordered_json value = {{"z", ordered_json::binary({0, 1, 2, 250, 255})}, {"a", {ordered_json::binary({})}}};
    // Bytes 0, 1, 2 give AAEC. 250 and 255 leave 16 bits, split into 62, 47 and 60, which are +, v
    // and 8 in the standard alphabet, with one = as padding.
    EXPECT_EQ(encodeJson(value), R"({"z":"AAEC+v8=","a":[""]})");
    EXPECT_EQ(encodeJson(ordered_json(value), JsonStyle::prettySortedKeys), "{\n  \"a\": [\n    \"\"\n  ],\n  \"z\": \"AAEC+v8=\"\n}");
    EXPECT_EQ(encodeJson(json(value)), R"({"a":[""],"z":"AAEC+v8="})");
}

TEST(JsonCodec, WritesNonFiniteNumbersAsNull) {
    EXPECT_EQ(encodeJson(json::array({NAN, INFINITY, 1.5})), "[null,null,1.5]");
}

TEST(JsonCodec, RefusesToWriteInvalidUtf8) {
    try {
        encodeJson(json{{"name", "a\xFF"}});
        FAIL();
    } catch (const CodecError& error) {
        // Both sides are C strings, for which EXPECT_EQ would compare addresses instead of text.
        EXPECT_STREQ(error.what(), "A string holds invalid UTF-8 and cannot be written as JSON.");
        // Positions in parsed text start at 1, so 0 means the error has no place in a text.
        EXPECT_EQ(error.line(), 0u);
    }
}

}  // namespace
}  // namespace torvane::json_codec_tests
