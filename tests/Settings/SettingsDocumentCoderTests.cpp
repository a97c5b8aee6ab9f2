/*
 * Feeds hand-written JSON, JSON5 and YAML texts to the settings decoder and compares either the
 * decoded fields or the exact error message, including the path or position it names. The encoder
 * is checked by looking for expected fragments in its output and by decoding that output again,
 * which must give an equal document. Both decoding and the round trips need a keyboard layout, so
 * each test builds a provider with the US layout. Error cases follow one pattern: a load that
 * succeeds is reported as a failure, and the catch block compares the message.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/CodecError.hpp"
#include "Settings/SettingsDocumentCoder.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_document_coder_tests {
namespace {

using Format = SettingsFileFormat;
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// A hand-written document with three integers in it, written as given, in JSON (also read as
// JSON5) or block-style YAML.
std::string documentWithIntegers(Format format, const std::string& schemaVersion, const std::string& bindingOrder,
                                 const std::string& groupOrder) {
    // Both branches describe the same profile, binding and group, so one set of error paths fits
    // either syntax. The numbers are spliced in without quoting, which lets a case pass
    // hexadecimal or a quoted '42' straight to the parser. In the YAML branch the indentation
    // inside the strings is part of the structure.
    if (isYaml(format)) {
        return "schemaVersion: " + schemaVersion +
               "\n"
               "profiles:\n"
               "  - id: default\n"
               "    name: Default\n"
               "    settings:\n"
               "      bindings:\n"
               "        - id: 11111111-1111-4111-8111-111111111111\n"
               "          app: {fallbackName: Terminal}\n"
               "          keyBinding: t\n"
               "          isPinned: false\n"
               "          displayOrder: " +
               bindingOrder +
               "\n"
               "      shortcutGroups:\n"
               "        - id: 55555555-5555-4555-8555-555555555555\n"
               "          name: Web\n"
               "          members: []\n"
               "          displayOrder: " +
               groupOrder + "\n";
    }
    return R"({"schemaVersion": )" + schemaVersion + R"(, "profiles": [{"id": "default", "name": "Default", "settings": {
        "bindings": [{"id": "11111111-1111-4111-8111-111111111111", "app": {"fallbackName": "Terminal"},
                      "keyBinding": "t", "isPinned": false, "displayOrder": )" +
           bindingOrder + R"(}],
        "shortcutGroups": [{"id": "55555555-5555-4555-8555-555555555555", "name": "Web", "members": [],
                            "displayOrder": )" +
           groupOrder + "}]}}]}";
}

// One spelling of a number in one syntax, with the result expected wherever the settings hold an
// integer.
struct IntegerCase {
    Format format;
    std::string written;
    std::optional<std::int64_t> value;  // nothing: the load fails
    std::string shownAs = {};           // how the error names the number, when not as written
};

// A number that does not fit a signed 64-bit integer is no integer: it fails the load like any
// other number out of range, never wrapping round to the other end of the range.
TEST(SettingsDocumentCoderTests, ReadsIntegersAtAndJustBeyondBothEndsOfTheRange) {
    // The limits are tried as a pair: 9223372036854775807 is the largest value that loads, and
    // 9223372036854775808, one more, must fail. JSON and JSON5 errors name a number below the
    // range in rounded floating-point form, hence the separate text for -9223372036854775809,
    // while YAML errors repeat what was written. A fraction of zero is accepted, so 3.0 reads as 3
    // but 3.5 fails.
    const IntegerCase cases[] = {
        {Format::json, "9223372036854775807", int64Max},
        {Format::json, "9223372036854775808", std::nullopt},
        {Format::json, "18446744073709551615", std::nullopt},
        {Format::json, "-9223372036854775808", int64Min},
        {Format::json, "-9223372036854775809", std::nullopt, "-9.223372036854776e+18"},
        {Format::json, "1e19", std::nullopt, "1e+19"},
        {Format::json, "3.0", 3},
        {Format::json, "3.5", std::nullopt},
        {Format::json5, "0x7FFFFFFFFFFFFFFF", int64Max},
        {Format::json5, "0x8000000000000000", std::nullopt, "9223372036854775808"},
        {Format::json5, "0xFFFFFFFFFFFFFFFF", std::nullopt, "18446744073709551615"},
        {Format::json5, "-0x8000000000000000", int64Min},
        {Format::json5, "+9223372036854775807", int64Max},
        {Format::json5, "-9223372036854775809", std::nullopt, "-9.223372036854776e+18"},
        {Format::yaml, "9223372036854775807", int64Max},
        {Format::yaml, "9223372036854775808", std::nullopt},
        {Format::yaml, "0xFFFFFFFFFFFFFFFF", std::nullopt},
        {Format::yaml, "0o1000000000000000000000", std::nullopt},
        {Format::yaml, "-9223372036854775808", int64Min},
        {Format::yaml, "-9223372036854775809", std::nullopt},
        {Format::yaml, "'42'", 42},
        {Format::yaml, "0x10", 16},
    };
    const os::SelectedKeyboardLayoutProvider layouts(testing::usLayout());
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(std::string(fileName(c.format)) + " " + c.written);
        // Hexadecimal JSON5 input needs the override, as the error gives the number in decimal:
        // 0x8000000000000000 is reported as 9223372036854775808.
        const std::string shown = c.shownAs.empty() ? c.written : c.shownAs;
        const std::string range = "The number " + shown + " is not a whole number in range.";
        // Every integer the settings hold reads the same way.
        const std::pair<std::string, std::string> placements[] = {
            {documentWithIntegers(c.format, "2", c.written, "0"), "profiles[0].settings.bindings[0].displayOrder"},
            {documentWithIntegers(c.format, "2", "0", c.written), "profiles[0].settings.shortcutGroups[0].displayOrder"},
            {documentWithIntegers(c.format, c.written, "0", "0"), "schemaVersion"},
        };
        for (const auto& [text, path] : placements) {
            try {
                const SettingsDocument document = decodeSettingsDocument(text, c.format, layouts);
                // Reached only when the load succeeded. It has to be an ASSERT: the checks below
                // dereference the optional, which is empty for a case that should have failed.
                ASSERT_TRUE(c.value.has_value()) << path << " read";
                const ProfileSettings& settings = document.profiles.at(0).settings;
                // The schemaVersion placement matches neither branch, so for it a load without an
                // error is all that is checked. That still means that extreme values such as the
                // smallest 64-bit integer must be accepted there.
                if (path.ends_with("bindings[0].displayOrder")) {
                    EXPECT_EQ(settings.bindings.at(0).displayOrder, *c.value);
                } else if (path.ends_with("shortcutGroups[0].displayOrder")) {
                    EXPECT_EQ(settings.shortcutGroups.at(0).displayOrder, *c.value);
                }
            } catch (const SettingsDecodingError& error) {
                // An error for a number that should have loaded fails here and prints the
                // decoder's message.
                EXPECT_FALSE(c.value.has_value()) << error.what();
                EXPECT_EQ(error.kind(), SettingsDecodingError::Kind::dataCorrupted);
                // For 3.5 as the schema version the whole text is: The number 3.5 is not a whole
                // number in range. (at "schemaVersion")
                EXPECT_EQ(std::string(error.what()), range + " (at \"" + path + "\")");
            }
        }
    }
}

// A text field takes a plain YAML scalar exactly as it was written, whatever type it would have
// on its own; the other fields still read numbers and Booleans from it.
TEST(SettingsDocumentCoderTests, YamlTextFieldsKeepPlainScalarsAsWritten) {
    // The scalars are picked so that reading them as numbers or Booleans first would lose
    // something: 0123 its leading zero, 1.10 its last zero, FALSE its capitals, 1_000 its
    // underscore. The same text also has typed fields, to show that the target field decides how a
    // scalar is read.
    const std::string yaml = R"(profiles:
  - id: 0123
    name: 007
    settings:
      bindings:
        - id: 11111111-1111-4111-8111-111111111111
          app: {bundleIdentifier: 1e3, fallbackName: 1.10}
          keyBinding: {key: 1, keyCode: 18}
          isPinned: True
          displayOrder: 0x10
      shortcutGroups:
        - id: 55555555-5555-4555-8555-555555555555
          name: true
          members: [{fallbackName: 0o17}, {fallbackName: .inf}, {fallbackName: -0}, {fallbackName: FALSE}, {bundleIdentifier: ~, fallbackName: '2'}]
          displayOrder: '5'
      destinationBindings:
        - id: 33333333-3333-4333-8333-333333333333
          customDisplayName: 1_000
          folder: {bookmarkData: AAEC, lastKnownURL: file:///home/me/Projects/}
      quickLayoutHoldDuration: 1
      isLayoutEnabled: false
)";
    const os::SelectedKeyboardLayoutProvider layouts(testing::usLayout());
    for (const Format format : {Format::yaml, Format::yml}) {
        const SettingsDocument document = decodeSettingsDocument(yaml, format, layouts);
        const SettingsProfile& profile = document.profiles.at(0);
        EXPECT_EQ(profile.id, "0123");
        EXPECT_EQ(profile.name, "007");
        const AppBinding& binding = profile.settings.bindings.at(0);
        EXPECT_EQ(binding.app, (AppIdentity{"1e3", std::nullopt, "1.10"}));
        // Both values are plain numbers in the YAML, yet the key becomes the text "1" and the key
        // code the integer 18.
        EXPECT_EQ(binding.keyBinding, (KeyBinding{18, "1"}));
        EXPECT_TRUE(binding.isPinned);
        // Written as 0x10, which an integer field reads as hexadecimal: 16.
        EXPECT_EQ(binding.displayOrder, 16);
        const AppShortcutGroup& group = profile.settings.shortcutGroups.at(0);
        EXPECT_EQ(group.name, "true");
        std::vector<std::string> names;
        for (const AppIdentity& member : group.members) names.push_back(member.fallbackName);
        EXPECT_EQ(names, (std::vector<std::string>{"0o17", ".inf", "-0", "FALSE", "2"}));
        // The last member has ~ here, which in an optional text field means no value rather than
        // the text "~".
        EXPECT_EQ(group.members.back().bundleIdentifier, std::nullopt);
        // Quotes do not stop an integer field from reading a number: '5' gives 5.
        EXPECT_EQ(group.displayOrder, 5);
        EXPECT_EQ(profile.settings.destinationBindings.at(0).customDisplayName, "1_000");
        EXPECT_EQ(profile.settings.quickLayoutHoldDuration, 1.0);
        EXPECT_FALSE(profile.settings.isLayoutEnabled);

        // Written back, the texts are quoted where needed and read back as they were.
        EXPECT_EQ(decodeSettingsDocument(encodeSettingsDocument(document, format), format, layouts), document);
    }

    // Only true and false spellings count as Booleans. The YAML 1.1 word yes is a text, 1 is a
    // number, and an empty quoted scalar is a text rather than null or false.
    const std::pair<std::string, std::string> refused[] = {
        {"isPinned: yes", "Expected a Boolean but found a text. (at \"profiles[0].settings.bindings[0].isPinned\")"},
        {"isPinned: 1", "Expected a Boolean but found a number. (at \"profiles[0].settings.bindings[0].isPinned\")"},
        {"isPinned: ''", "Expected a Boolean but found a text. (at \"profiles[0].settings.bindings[0].isPinned\")"},
    };
    for (const auto& [line, what] : refused) {
        std::string text = documentWithIntegers(Format::yaml, "2", "0", "0");
        // 15 is the length of "isPinned: false", so exactly that entry is swapped and the
        // indentation before it stays. If the template's wording changes, find returns npos and
        // replace throws.
        text.replace(text.find("isPinned: false"), 15, line);
        try {
            (void)decodeSettingsDocument(text, Format::yaml, layouts);
            ADD_FAILURE() << line;
        } catch (const SettingsDecodingError& error) {
            EXPECT_EQ(std::string(error.what()), what);
        }
    }
}

// Bytes carry the binary tag and non-ASCII text is escaped, so the file is plain ASCII; both the
// written forms and the plain ones of a hand-written file read back.
TEST(SettingsDocumentCoderTests, YamlWritesTaggedBytesAndEscapedText) {
    SettingsDocument document = SettingsDocument::defaults();
    document.profiles.push_back(SettingsProfile{"work", "Arbeit ✈ Blåbær", SettingsProfileIcon::sky, testing::profileUsingEveryRecord()});
    const os::SelectedKeyboardLayoutProvider layouts(testing::usLayout());
    for (const Format format : {Format::yaml, Format::yml}) {
        const std::string yaml = encodeSettingsDocument(document, format);
        EXPECT_NE(yaml.find("\n  name: \"Arbeit \\u2708 Bl\\xE5b\\xE6r\"\n"), std::string::npos) << yaml;
        EXPECT_NE(yaml.find("\n        bookmarkData: !!binary AAEC+v8=\n"), std::string::npos) << yaml;
        // The tag with nothing after it must appear as well, and the round trip below shows that
        // it reads back.
        EXPECT_NE(yaml.find("\n        bookmarkData: !!binary\n"), std::string::npos) << yaml;
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative,
        // and they would pass the comparison.
        EXPECT_TRUE(std::all_of(yaml.begin(), yaml.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_EQ(decodeSettingsDocument(yaml, format, layouts), document);
    }
    // JSON keeps the bytes as Base64 text and the text as UTF-8.
    const std::string json = encodeSettingsDocument(document, Format::json);
    EXPECT_NE(json.find("\"bookmarkData\": \"AAEC+v8=\""), std::string::npos);
    EXPECT_NE(json.find("\"name\": \"Arbeit ✈ Blåbær\""), std::string::npos);
    EXPECT_EQ(decodeSettingsDocument(json, Format::json, layouts), document);
}

// What follows the settings document would be dropped by the next save, so it fails the load,
// with where it is.
TEST(SettingsDocumentCoderTests, YamlRefusesTextAfterTheDocument) {
    const std::pair<std::string, std::string> cases[] = {
        {"{schemaVersion: 2, profiles: [{id: a, name: A, settings: {}}]}\nopacity: 0.5\n",
         "Did not find expected <document start> at line 2, column 1."},
        {"'quoted'\nkey: 1\n", "Did not find expected <document start> at line 2, column 1."},
        {"profiles: [{id: a, name: A, settings: {}}]\n---\nprofiles: []\n", "Unexpected second YAML document at line 2, column 1."},
    };
    const os::SelectedKeyboardLayoutProvider layouts(testing::usLayout());
    for (const auto& [yaml, what] : cases) {
        try {
            (void)decodeSettingsDocument(yaml, Format::yaml, layouts);
            ADD_FAILURE() << yaml;
        } catch (const CodecError& error) {
            // These errors carry a line and column instead of a settings path, because the text
            // itself is refused.
            EXPECT_EQ(std::string(error.what()), what);
        }
    }
}

}  // namespace
}  // namespace torvane::settings_document_coder_tests
