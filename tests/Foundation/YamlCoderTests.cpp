/*
 * Checks how YAML text becomes JSON values, how values are written as YAML, and which error text
 * and position a faulty document gives. Reading is tested through tables of scalars and rejected
 * texts, run against the sorted model and in places the one that keeps key order. Writing is
 * tested against exact text and by reading the output back. Many checks compare dump() as well as
 * the values, because nlohmann's equality treats an integer and a float of the same value as
 * equal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Foundation/CodecError.hpp"
#include "Foundation/CodecTestSupport.hpp"
#include "Foundation/Json5Reader.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/YamlCoder.hpp"
#include "TestSupport/ParameterNames.hpp"

namespace torvane::yaml_coder_tests {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using testing::expectRejected;
using testing::RejectedText;

struct ScalarCase {
    std::string yaml;
    std::string expectedJson;
};

class YamlCoderScalars : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(YamlCoderScalars, ResolveByTheCoreSchema) {
    const json value = parseYaml("v: " + GetParam().yaml);
    const json expected = json::parse(GetParam().expectedJson);
    EXPECT_EQ(value["v"], expected) << GetParam().yaml;
    // Comparing the dumps catches a wrong number type: 5 and 5.0 are equal as values, but print as
    // "5" and "5.0".
    EXPECT_EQ(value["v"].dump(), expected.dump()) << "type of " << GetParam().yaml;
}

// Many rows stand at a boundary. 18446744073709551615 is the largest unsigned 64-bit integer, and
// one more turns into a double. "0123" is decimal 123, since octal needs 0o, and "0o8" stays text
// because 8 is no octal digit. A sign is accepted on decimal numbers but not on hexadecimal ones.
// Quoting makes a scalar text unless a tag gives it a type, as in !!int '42', and a lone ! makes
// even a plain 12 text.
INSTANTIATE_TEST_SUITE_P(
    Table, YamlCoderScalars,
    ::testing::Values(
        ScalarCase{"", "null"}, ScalarCase{"~", "null"}, ScalarCase{"null", "null"}, ScalarCase{"NULL", "null"},
        ScalarCase{"nULL", R"("nULL")"}, ScalarCase{"true", "true"}, ScalarCase{"True", "true"},
        ScalarCase{"FALSE", "false"}, ScalarCase{"yes", R"("yes")"}, ScalarCase{"off", R"("off")"},
        ScalarCase{"0", "0"}, ScalarCase{"-12", "-12"}, ScalarCase{"+12", "12"}, ScalarCase{"0123", "123"},
        ScalarCase{"0o17", "15"}, ScalarCase{"0x1F", "31"}, ScalarCase{"0x", R"("0x")"}, ScalarCase{"0o8", R"("0o8")"},
        ScalarCase{"-0x1", R"("-0x1")"}, ScalarCase{"18446744073709551615", "18446744073709551615"},
        ScalarCase{"-9223372036854775808", "-9223372036854775808"}, ScalarCase{"18446744073709551616", "1.8446744073709552e19"},
        ScalarCase{"1.5", "1.5"}, ScalarCase{"-.5", "-0.5"}, ScalarCase{"5.", "5.0"}, ScalarCase{"1e3", "1000.0"},
        ScalarCase{"+1.5E-1", "0.15"}, ScalarCase{"1_000", R"("1_000")"}, ScalarCase{"1.2.3", R"("1.2.3")"},
        ScalarCase{"12:30", R"("12:30")"}, ScalarCase{".", R"(".")"}, ScalarCase{"e3", R"("e3")"},
        ScalarCase{"'true'", R"("true")"}, ScalarCase{"\"123\"", R"("123")"}, ScalarCase{"''", R"("")"},
        ScalarCase{"|\n  null\n", "\"null\\n\""}, ScalarCase{"plain text # comment", R"("plain text")"},
        ScalarCase{"!!str 123", R"("123")"}, ScalarCase{"!!str", R"("")"}, ScalarCase{"! 12", R"("12")"},
        ScalarCase{"!!int '42'", "42"}, ScalarCase{"!!int 0x10", "16"}, ScalarCase{"!!float 1", "1.0"},
        ScalarCase{"!!float \"2.5\"", "2.5"}, ScalarCase{"!!bool 'True'", "true"}, ScalarCase{"!!null ''", "null"},
        ScalarCase{"!!seq [1]", "[1]"}, ScalarCase{"!!map {a: 1}", R"({"a": 1})"}),
    [](const auto& info) { return readableParameterName(info.index, info.param.yaml); });

TEST(YamlCoder, ReadsSpecialFloats) {
    const json value = parseYaml("[.inf, -.Inf, +.INF, .nan, .NaN]");
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(value[0].get<double>(), inf);
    EXPECT_EQ(value[1].get<double>(), -inf);
    EXPECT_EQ(value[2].get<double>(), inf);
    EXPECT_TRUE(std::isnan(value[3].get<double>()));
    EXPECT_TRUE(std::isnan(value[4].get<double>()));
}

TEST(YamlCoder, ReadsBinaryScalarsAsTheirBase64Text) {
    // The line break inside the block is dropped, joining "aGVs" and "bG8=". The value stays
    // Base64 text and is not decoded to bytes.
    EXPECT_EQ(parseYaml("data: !!binary |\n  aGVs\n  bG8=\n"), json::parse(R"({"data": "aGVsbG8="})"));
}

TEST(YamlCoder, TakesKeysAsTheirText) {
    EXPECT_EQ(parseYaml("1: a\ntrue: b\n~: c\n0x10: d\n1.50: e\n'q': f\n"),
              json::parse(R"({"1": "a", "true": "b", "~": "c", "0x10": "d", "1.50": "e", "q": "f"})"));
}

TEST(YamlCoder, ExpandsAnchorsAndAliases) {
    // An alias is resolved by where it is used. *n gives the number 16 as a value but the anchored
    // text "0x10" as a key, and &k marks the key "012", which reads as 12 when the alias is a
    // value.
    const json value = parseYaml(
        "base: &base {a: 1, b: [x, y]}\n"
        "copy: *base\n"
        "number: &n 0x10\n"
        "again: *n\n"
        "*n : keyed by alias\n"
        "&k 012: anchored key\n"
        "keyValue: *k\n");
    EXPECT_EQ(value, json::parse(R"({"base": {"a": 1, "b": ["x", "y"]}, "copy": {"a": 1, "b": ["x", "y"]},
                                     "number": 16, "again": 16, "0x10": "keyed by alias", "012": "anchored key",
                                     "keyValue": 12})"));
}

// Keys are checked in both models, and a key's tag as a value's is.
TEST(YamlCoder, RejectsRepeatedAndMistaggedKeys) {
    const RejectedText rejected[] = {
        {"a: &x k\nk: 1\n*x : 2\n", "Duplicate key 'k' at line 3, column 1."},
        {"m:\n  z: 1\n  a: 2\n  z: 3\n", "Duplicate key 'z' at line 4, column 3."},
        {"!!int abc: 1\n", "Invalid !!int value 'abc' at line 1, column 1."},
    };
    for (const RejectedText& text : rejected) {
        expectRejected([](std::string_view yaml) { return parseYaml(yaml); }, text);
        expectRejected([](std::string_view yaml) { return parseOrderedYaml(yaml, YamlScalars::asWritten); }, text);
    }
}

// What follows the first document would be lost when the value is written back, so the whole
// stream is read: a fault anywhere in it is reported where it is, and so is a second document.
TEST(YamlCoder, ReadsTheWholeStreamAsOneDocument) {
    const RejectedText rejected[] = {
        {"{theme: dark}\nopacity: 0.5\n", "Did not find expected <document start> at line 2, column 1."},
        {"'quoted'\nkey: 1\n", "Did not find expected <document start> at line 2, column 1."},
        {"[1, 2] extra\n", "Did not find expected <document start> at line 1, column 8."},
        {"a: 1\n---\nb: 2\n", "Unexpected second YAML document at line 2, column 1."},
        {"--- 5\n...\nb: 2\n", "Did not find expected <document start> at line 3, column 1."},
        {"--- 5\n...\n--- 6\n", "Unexpected second YAML document at line 3, column 1."},
        {"a: 1\n--- ''\n", "Unexpected second YAML document at line 2, column 1."},
        {"---\ntitle: Case\n---\n`body`: [unclosed\n", "Found character that cannot start any token while scanning for the "
                                                         "next token at line 4, column 1."},
    };
    for (const RejectedText& text : rejected) {
        expectRejected([](std::string_view yaml) { return parseYaml(yaml); }, text);
        expectRejected([](std::string_view yaml) { return parseOrderedYaml(yaml, YamlScalars::asWritten); }, text);
    }
    // An empty document after the first holds nothing that could be lost.
    for (const char* text : {"a: 1\n---\n", "a: 1\n...\n---\n...\n", "a: 1\n--- # nothing\n"}) {
        // A bare second document is ignored, whereas the explicit '' in the rejected texts above
        // counts as content.
        EXPECT_EQ(parseYaml(text), json::parse(R"({"a": 1})")) << text;
    }
}

// For readers that give each value the type its own field asks for.
TEST(YamlCoder, KeepsPlainScalarsAsWrittenWhenAsked) {
    // Plain numbers and booleans stay text here, but null in its various spellings still becomes
    // null, and an explicit tag still converts: !!int 0x10 gives 16.
    const json value = parseYaml("a: 0123\nb: 1.10\nc: 1e3\nd: true\ne: ~\nf: 'x'\ng: !!int 0x10\nh:\ni: [007, NULL]\n",
                                 YamlScalars::asWritten);
    EXPECT_EQ(value, json::parse(R"({"a": "0123", "b": "1.10", "c": "1e3", "d": "true", "e": null, "f": "x", "g": 16,
                                     "h": null, "i": ["007", null]})"));
}

TEST(YamlCoder, ReadsAnEmptyDocumentAsNull) {
    for (const char* text : {"", "\n", "# only a comment\n", "---\n", "---\n...\n"}) {
        EXPECT_EQ(parseYaml(text), json(nullptr)) << text;
    }
}

TEST(YamlCoder, OrderedReadKeepsKeyOrder) {
    // The json type sorts its keys and would put "a" before "z"; comparing the dumped text makes
    // the order count.
    EXPECT_EQ(parseOrderedYaml("z: 1\na:\n  y: 2\n  b: 3\n").dump(), R"({"z":1,"a":{"y":2,"b":3}})");
}

std::string aliasBomb() {
    std::string text = "a: &a [\"" + std::string(10, 'x') + "\"]\n";
    std::string previous = "a";
    for (char level = 'b'; level <= 'k'; ++level) {
        text += std::string(1, level) + ": &" + level + " [";
        for (int i = 0; i < 10; ++i) {
            text += (i ? ", *" : "*") + previous;
        }
        text += "]\n";
        previous = std::string(1, level);
    }
    return text;
}

class YamlCoderRejects : public ::testing::TestWithParam<RejectedText> {};

TEST_P(YamlCoderRejects, WithPositionAndReason) {
    expectRejected([](std::string_view text) { return parseYaml(text); }, GetParam());
}

// Keys are compared by their text, so 1 and '1' are duplicates. For a bad or unsupported tag the
// position is where the tag starts, not its value. The last text has no closing brackets at all,
// yet the depth limit is reported, as the 513th bracket is met before the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, YamlCoderRejects,
    ::testing::Values(
        RejectedText{"a: b: c", "Mapping values are not allowed in this context at line 1, column 5."},
        RejectedText{"key: [1, 2\n", "Did not find expected ',' or ']' while parsing a flow sequence at line 2, column 1."},
        RejectedText{"a:\n\tb: 1\n",
                     "Found character that cannot start any token while scanning for the next token at line 2, column 1."},
        RejectedText{"a: 'open\n", "Found unexpected end of stream while scanning a quoted scalar at line 2, column 1."},
        RejectedText{"a: \xFF", "Invalid UTF-8 at line 1, column 4."},
        RejectedText{"a: 1\nb: 2\na: 3\n", "Duplicate key 'a' at line 3, column 1."},
        RejectedText{"1: a\n'1': b\n", "Duplicate key '1' at line 2, column 1."},
        RejectedText{"? [1, 2]\n: x\n", "Mapping keys must be scalars at line 1, column 3."},
        RejectedText{"a: &a [1]\n*a : x\n", "Mapping keys must be scalars at line 2, column 1."},
        RejectedText{"a: &a [1, *a]\n", "Recursive alias '*a' at line 1, column 11."},
        RejectedText{"a: *nope\n", "Undefined alias '*nope' at line 1, column 4."},
        RejectedText{"a: !!int abc\n", "Invalid !!int value 'abc' at line 1, column 4."},
        RejectedText{"a: !!float x\n", "Invalid !!float value 'x' at line 1, column 4."},
        RejectedText{"a: !!bool yes\n", "Invalid !!bool value 'yes' at line 1, column 4."},
        RejectedText{"a: !!timestamp 2001-12-14\n", "Unsupported tag '!!timestamp' on a scalar at line 1, column 4."},
        RejectedText{"a: !custom x\n", "Unsupported tag '!custom' on a scalar at line 1, column 4."},
        RejectedText{"a: !!map [1]\n", "Unsupported tag '!!map' on a sequence at line 1, column 4."},
        RejectedText{aliasBomb(), "Aliases expand the document beyond its size limit at line 6, column 36."},
        RejectedText{std::string(513, '['), "Values are nested more than 512 levels deep at line 1, column 513."}),
    [](const auto& info) { return readableParameterName(info.index, info.param.message); });

TEST(YamlCoder, AcceptsNestingUpToTheLimit) {
    // The deepest nesting allowed; one more level is refused in the table above.
    EXPECT_NO_THROW(parseYaml(std::string(512, '[') + std::string(512, ']')));
}

// Values whose YAML form is easy to get wrong: each must read back as itself, type included,
// alone, as a mapping value and as a sequence element.
std::vector<json> trickyValues() {
    std::vector<json> values;
    for (const char* text :
         {"", " ", "true", "True", "FALSE", "yes", "no", "On", "off", "y", "null", "Null", "~", "123", "-1", "+1", "0123",
          "0o7", "0x1F", "1.5", "-.5", "1e5", ".inf", "-.inf", ".nan", "1_000", "12:30", "-", "- a", "-a", ":", "a: b",
          "a:b", "?", "? x", "#x", "a #b", "a#b", "@x", "`x", "%x", "!x", "!!str", "&x", "*x", "|", ">", "'", "\"",
          "[", "]", "{a}", "}", ",", "a, b", "---", "...", "--- x", " lead", "trail ", "multi\nline", "multi\nline\n",
          "trailing\n\n", "\nleading", " indented\nline", "line\n indented", "trailing space \nx", "tab\there",
          "\ttab", "\u0085", "\u2028", "\uFEFF", "é ünicode 😀", "back\\slash", "quote's", "a\r\nb", "\r", "\x7F",
          "\x1B[0m", "%YAML 1.2", "<<"}) {
        values.emplace_back(text);
    }
    // The length is given because a plain char pointer would end the string at the NUL; all 8
    // characters must survive.
    values.emplace_back(std::string("nul\0byte", 8));
    // 601 characters with a single space, the one place where a long line could be folded.
    values.emplace_back(std::string(300, 'w') + " " + std::string(300, 'v'));
    // These cover the ends of the 64-bit integer ranges, the smallest positive double, and -0.0
    // and 1.0, which must not come back as integers. NaN has a test of its own because it is not
    // equal to itself.
    for (json number : {json(0), json(-1), json(std::numeric_limits<std::uint64_t>::max()),
                        json(std::numeric_limits<std::int64_t>::min()), json(1.5), json(-0.0), json(1.0), json(0.1),
                        json(1e300), json(5e-324), json(-2.5e-10), json(std::numeric_limits<double>::infinity()),
                        json(-std::numeric_limits<double>::infinity())}) {
        values.push_back(number);
    }
    values.emplace_back(true);
    values.emplace_back(false);
    values.emplace_back(nullptr);
    values.push_back(json::object());
    values.push_back(json::array());
    values.push_back(json::array({json::array(), json::array({1, json::array({2})}), json::object()}));
    values.push_back(json::array({json{{"a", 1}, {"b", json::array({"x"})}}, json{{"c", json::object()}}}));
    json keys = json::object();
    for (const char* key : {"", "true", "1", "a: b", "- x", "multi\nline key", "#", "null", " "}) {
        keys[key] = key;
    }
    keys[std::string(200, 'k')] = "long key";
    values.push_back(keys);
    return values;
}

TEST(YamlCoder, RoundTripsTrickyValues) {
    for (const json& value : trickyValues()) {
        // The wrappers put the value in places with different quoting and indentation needs;
        // "after" also shows that the value does not swallow what follows it.
        for (const json& wrapped : {value, json{{"key", value}}, json::array({value, "after"})}) {
            const std::string yaml = emitYaml(wrapped);
            try {
                const json back = parseYaml(yaml);
                // Both checks are needed: the dump tells 1 from 1.0, while nlohmann dumps infinity
                // as null, so just the comparison of values can tell that it survived.
                EXPECT_EQ(back, wrapped) << yaml;
                EXPECT_EQ(back.dump(), wrapped.dump()) << yaml;
            } catch (const CodecError& error) {
                ADD_FAILURE() << error.what() << "\n" << yaml;
            }
        }
    }
}

TEST(YamlCoder, WritesNaNAsDotNan) {
    EXPECT_EQ(emitYaml(json{{"v", NAN}}), "v: .nan\n");
    EXPECT_TRUE(std::isnan(parseYaml(emitYaml(json(NAN))).get<double>()));
}

TEST(YamlCoder, WritesBlockStyleInTheValuesOwnKeyOrder) {
    const ordered_json value = ordered_json::parse(R"({"name": "Torvane", "count": 3, "list": [1, "two", null, {"k": "v", "a": false}],
        "empty": {}, "none": [], "nested": {"flag": true, "ratio": 0.5}, "text": "line 1\nline 2\n", "quoted": "123"})");
    // Sequences under a key are not indented further, and empty containers take the flow form,
    // since block style cannot express them. The text "123" is quoted because it would read back
    // as a number.
    EXPECT_EQ(emitYaml(value),
              "name: Torvane\n"
              "count: 3\n"
              "list:\n"
              "- 1\n"
              "- two\n"
              "- null\n"
              "- k: v\n"
              "  a: false\n"
              "empty: {}\n"
              "none: []\n"
              "nested:\n"
              "  flag: true\n"
              "  ratio: 0.5\n"
              "text: |\n"
              "  line 1\n"
              "  line 2\n"
              "quoted: '123'\n");
    // Converting to json sorts the keys, so "count" now comes before "name"; its line is 9
    // characters long with the line break.
    EXPECT_EQ(emitYaml(json(value)).substr(0, 9), "count: 3\n");
}

TEST(YamlCoder, EscapesNonAsciiAndTagsBytes) {
    ordered_json value = ordered_json::object();
    value["name"] = "Blåbær ✈ 😀";
    value["bytes"] = ordered_json::binary({0, 1, 2, 250, 255});
    value["none"] = ordered_json::binary({});
    const std::string yaml = emitYaml(value);
    EXPECT_EQ(yaml, "name: \"Bl\\xE5b\\xE6r \\u2708 \\U0001F600\"\nbytes: !!binary AAEC+v8=\nnone: !!binary\n");
    EXPECT_EQ(parseOrderedYaml(yaml).dump(), R"({"name":"Blåbær ✈ 😀","bytes":"AAEC+v8=","none":""})");
}

TEST(YamlCoder, RefusesToWriteInvalidUtf8) {
    try {
        emitYaml(json{{"name", "a\xFF"}});
        // Reached if nothing was thrown; without it, accepting the bad string would pass the test.
        FAIL();
    } catch (const CodecError& error) {
        EXPECT_STREQ(error.what(), "A string holds invalid UTF-8 and cannot be written as YAML.");
    }
}

// One settings-like document in each format a user may write it in.
constexpr const char* kSettingsJson = R"({
  "schemaVersion": 2,
  "global": {"showsDockIcon": false, "launchAtLogin": true, "theme": "dark", "opacity": 0.85},
  "shortcuts": [
    {"id": "switch-apps", "keys": ["cmd", "tab"], "enabled": true, "delayMs": 120},
    {"id": "switch-windows", "keys": ["cmd", "`"], "enabled": false, "delayMs": 0}
  ],
  "blacklist": {"bundleIds": ["com.example.a", "org.example.b"], "mode": "hide"},
  "labels": {"yes": "Yes", "empty": "", "count": "12"},
  "limits": {"maxWindows": 9007199254740993, "offset": -3, "scale": 1e-3},
  "comment": null
})";

// Uses what JSON5 adds: comments, bare keys, single quotes, trailing commas, .85 without its zero,
// and 0x78 for 120.
constexpr const char* kSettingsJson5 = R"(// Torvane settings
{
  schemaVersion: 2,
  global: {
    showsDockIcon: false,
    launchAtLogin: true,
    theme: 'dark',
    opacity: .85, /* slightly see-through */
  },
  shortcuts: [
    {id: 'switch-apps', keys: ['cmd', 'tab'], enabled: true, delayMs: 0x78,},
    {id: "switch-windows", keys: ["cmd", '`'], enabled: false, delayMs: 0},
  ],
  blacklist: {bundleIds: ['com.example.a', 'org.example.b',], mode: 'hide'},
  labels: {'yes': 'Yes', empty: "", count: '12'},
  limits: {maxWindows: 9007199254740993, offset: -3, scale: 1e-3},
  comment: null,
}
)";

// The key yes must stay text and "12" needs its quotes to remain a string, while True, ~ and 0x78
// must resolve to true, null and 120.
constexpr const char* kSettingsYaml = R"(# Torvane settings
schemaVersion: 2
global:
  showsDockIcon: false
  launchAtLogin: True
  theme: dark
  opacity: 0.85
shortcuts:
  - id: switch-apps
    keys: [cmd, tab]
    enabled: true
    delayMs: 0x78
  - id: "switch-windows"
    keys:
      - cmd
      - '`'
    enabled: false
    delayMs: 0
blacklist:
  bundleIds: [com.example.a, org.example.b]
  mode: hide
labels:
  yes: "Yes"
  empty: ''
  count: "12"
limits: {maxWindows: 9007199254740993, offset: -3, scale: 1.0e-3}
comment: ~
)";

// The dumps must match too, so that number types agree across formats. 9007199254740993 is 2^53 +
// 1, which a double cannot hold, so a reader that passed integers through double would change it.
TEST(YamlCoder, SettingsReadEquallyFromJsonJson5AndYaml) {
    const json fromJson = parseJson(kSettingsJson);
    EXPECT_EQ(parseJson5(kSettingsJson5), fromJson);
    EXPECT_EQ(parseYaml(kSettingsYaml), fromJson);
    EXPECT_EQ(parseYaml(kSettingsYaml).dump(), fromJson.dump());
    EXPECT_EQ(parseJson5(kSettingsJson5).dump(), fromJson.dump());
    EXPECT_EQ(parseYaml(emitYaml(fromJson)), fromJson);
    EXPECT_EQ(parseJson5(encodeJson(fromJson, JsonStyle::pretty)), fromJson);
}

}  // namespace
}  // namespace torvane::yaml_coder_tests
