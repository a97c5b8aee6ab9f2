/*
 * Checks how the YAML frontmatter of a regression case is decoded into its category, fixtures,
 * settings and expectations. Most tests splice a few lines into a frontmatter that is otherwise
 * valid, so that a result or an error can be traced to those lines. One table covers refused input
 * with its error kind, wording and path; other tests cover defaults, accepted values and the
 * counting of assertions. The last test encodes decoded records to YAML and reads them back, which
 * ties the encoder to the decoder.
 */
#include <gtest/gtest.h>

#include <string>

#include "Features/Regression/RegressionCaseMetadata.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/YamlCoder.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane::regression_case_metadata_tests {
namespace {

// A frontmatter that decodes, into which each row splices its own lines.
std::string frontmatter(const std::string& fixtures, const std::string& expect, const std::string& extra = "") {
    // `fixtures` and `expect` must come indented, as they sit below their keys, while `extra`
    // starts at the left margin and adds top-level keys. Each piece has to end with a newline, or
    // the next key would run into it.
    return "category: quick-layout\n"
           "fixtures:\n" + fixtures + extra +
           "expect:\n" + expect;
}

const std::string oneWindow = "  - application: safari\n    windows:\n      - id: a\n";
// The flag for unasserted windows has no default, so even this shortest expectation has to carry
// it.
const std::string expectActive = "  applications:\n    - application: safari\n      active: true\n  preserveUnassertedWindows: false\n";

// The decoding error of a frontmatter, or fails the test when it decodes.
SettingsDecodingError decodingError(const std::string& yaml) {
    // Other exception types pass through and fail the test, so text that is not YAML at all can't
    // be checked with this helper.
    try {
        RegressionCaseMetadata::decodeFrontmatter(yaml);
    } catch (const SettingsDecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded:\n" << yaml;
    return SettingsDecodingError(SettingsDecodingError::Kind::dataCorrupted, "", "");
}

TEST(RegressionCaseMetadataTests, SmallestFrontmatterTakesEveryDefault) {
    // The unknown top-level key is passed over, whereas unknown keys inside `settings` are
    // refused.
    const auto metadata = RegressionCaseMetadata::decodeFrontmatter(frontmatter(oneWindow, expectActive, "ignored: 1\n"));
    EXPECT_EQ(metadata.category, RegressionCategory::quickLayout);
    ASSERT_EQ(metadata.fixtures.size(), 1u);
    const auto& fixture = metadata.fixtures[0];
    EXPECT_EQ(fixture.application, FixtureIPCAppIdentity::safari);
    EXPECT_FALSE(fixture.activateApplication);
    EXPECT_EQ(fixture.focusedWindowID, std::nullopt);
    const RegressionFixtureWindowPreparation window{"a"};
    EXPECT_EQ(fixture.windows.at(0), window);
    // The comparison above would follow a change of the record's own defaults; these lines pin the
    // values themselves.
    EXPECT_EQ(fixture.windows[0].display, 1);
    EXPECT_TRUE(fixture.windows[0].visible);
    EXPECT_FALSE(fixture.windows[0].minimized);
    EXPECT_EQ(metadata.settings, RegressionSettingsOverrides::none());
    EXPECT_TRUE(metadata.expectations.activationOrder.empty());
    // The one assertion is `active: true`; the flag for unasserted windows doesn't count.
    EXPECT_EQ(metadata.expectations.assertionCount(), 1u);
}

TEST(RegressionCaseMetadataTests, CategoriesByIdentifier) {
    // Going through all the enumerators covers a category added later without a change here. The
    // empty fixture list is also accepted.
    for (const RegressionCategory category : allCases<RegressionCategory>()) {
        const std::string yaml = "category: " + std::string(rawValue(category)) + "\nfixtures: []\n" + "expect:\n" + expectActive;
        EXPECT_EQ(RegressionCaseMetadata::decodeFrontmatter(yaml).category, category);
    }
    EXPECT_EQ(title(RegressionCategory::windowCycling), "Window switching");
    // The identifier must match exactly: the displayed title, a near miss and a spelling with a
    // capital are all refused.
    for (const std::string bad : {"Window switching", "window-switching", "App-switching"}) {
        const auto error = decodingError("category: " + bad + "\nfixtures: []\nexpect:\n" + expectActive);
        EXPECT_EQ(error.kind(), SettingsDecodingError::Kind::dataCorrupted) << bad;
    }
}

// One refused frontmatter and what its error must say. An empty `codingPath` means the path is not
// checked, as with an empty `description`.
struct DetailRow {
    std::string name;
    std::string yaml;
    SettingsDecodingError::Kind kind;
    std::string description;  // empty: the coder's own wording
    std::string codingPath = "";
};

TEST(RegressionCaseMetadataTests, DecodingErrorsAndTheirDetailTexts) {
    using K = SettingsDecodingError::Kind;
    // The eight spaces put the line beside `id` in the same window mapping. With another indent
    // the YAML itself would be wrong, and the row would test something else.
    const auto window = [](const std::string& line) {
        return "  - application: safari\n    windows:\n      - id: a\n        " + line + "\n";
    };
    // The same splice for an expected window, where the list sits deeper and the line needs ten
    // spaces.
    const auto expectWindow = [](const std::string& line) {
        return "  applications:\n    - application: safari\n      windows:\n        - id: a\n          " + line +
               "\n  preserveUnassertedWindows: false\n";
    };
    // The result is passed as `extra`, so it begins at the left margin and its lines must bring
    // their own indent.
    const auto settings = [](const std::string& lines) { return "settings:\n" + lines; };
    const std::string sizeText = "A normalized size must be finite, positive, and no larger than 1.";
    const std::string frameText = "A normalized frame must be finite, positive, and contained inside 0...1.";
    // Each row breaks one rule and leaves the rest valid. The frame past the edge has every number
    // within 0...1, but 0.6 + 0.5 = 1.1 reaches beyond the screen. A missing key, a value of the
    // wrong shape and a bad value are three different kinds: `screen: [1]` is a type mismatch,
    // `screen: Unchanged` is corrupted data. Unknown settings keys are reported together in sorted
    // order, so zeta before alpha in the text still gives "alpha, zeta". Indexes in paths start at
    // 0.
    const DetailRow rows[] = {
        {"no category", "fixtures: []\nexpect:\n" + expectActive, K::keyNotFound, ""},
        {"no fixtures", "category: tidy-up\nexpect:\n" + expectActive, K::keyNotFound, ""},
        {"no expect", "category: tidy-up\nfixtures: []\n", K::keyNotFound, ""},
        {"no preserve flag", frontmatter(oneWindow, "  applications: []\n"), K::keyNotFound, ""},
        {"no applications", frontmatter(oneWindow, "  preserveUnassertedWindows: true\n"), K::keyNotFound, ""},
        {"display 0", frontmatter(window("display: 0"), expectActive), K::dataCorrupted,
         "A fixture display number must be greater than zero.", "fixtures[0].windows[0].display"},
        {"display -3", frontmatter(window("display: -3"), expectActive), K::dataCorrupted,
         "A fixture display number must be greater than zero."},
        {"frame past the edge", frontmatter(window("frame: {x: 0.6, y: 0, width: 0.5, height: 1}"), expectActive),
         K::dataCorrupted, frameText, "fixtures[0].windows[0].frame"},
        {"frame of no width", frontmatter(window("frame: {x: 0, y: 0, width: 0, height: 1}"), expectActive), K::dataCorrupted, frameText},
        {"frame below", frontmatter(window("frame: {x: 0, y: -0.1, width: 0.5, height: 0.5}"), expectActive), K::dataCorrupted, frameText},
        {"frame not finite", frontmatter(window("frame: {x: 0, y: 0, width: .nan, height: 0.5}"), expectActive), K::dataCorrupted, frameText},
        {"size too wide", frontmatter(window("minimumSize: {width: 1.5, height: 0.25}"), expectActive), K::dataCorrupted, sizeText},
        {"size zero", frontmatter(window("minimumSize: {width: 0, height: 0.25}"), expectActive), K::dataCorrupted, sizeText},
        {"size infinite", frontmatter(window("minimumSize: {width: .inf, height: 0.25}"), expectActive), K::dataCorrupted, sizeText},
        {"document that is no URL", frontmatter(window("documentURL: 'not a url'"), expectActive), K::dataCorrupted, "Invalid URL string."},
        {"unknown fixture", frontmatter("  - application: finder\n    windows: []\n", expectActive), K::dataCorrupted, ""},
        {"frame name in capitals", frontmatter(oneWindow, expectWindow("frame: LeftHalf")), K::dataCorrupted,
         "Unknown regression frame expectation LeftHalf."},
        {"frame record without height", frontmatter(oneWindow, expectWindow("frame: {x: 0, y: 0, width: 1}")), K::keyNotFound, ""},
        {"screen 0", frontmatter(oneWindow, expectWindow("screen: 0")), K::dataCorrupted,
         "A regression display number must be greater than zero."},
        {"screen -1", frontmatter(oneWindow, expectWindow("screen: -1")), K::dataCorrupted,
         "A regression display number must be greater than zero."},
        {"screen text", frontmatter(oneWindow, expectWindow("screen: Unchanged")), K::dataCorrupted,
         "A screen expectation must be unchanged, changed, or a positive display number."},
        {"screen list", frontmatter(oneWindow, expectWindow("screen: [1]")), K::typeMismatch, ""},
        {"presence text", frontmatter(oneWindow, expectWindow("presence: gone")), K::dataCorrupted, ""},
        {"unknown settings keys, sorted", frontmatter(oneWindow, expectActive, settings("  zeta: 1\n  isLayoutEnabled: true\n  alpha: 2\n")),
         K::dataCorrupted, "Unsupported regression setting keys: alpha, zeta.", "settings"},
        {"a key in another letter case", frontmatter(oneWindow, expectActive, settings("  IsLayoutEnabled: true\n")),
         K::dataCorrupted, "Unsupported regression setting keys: IsLayoutEnabled."},
        {"unknown application entry key", frontmatter(oneWindow, expectActive,
                                                      settings("  applications:\n    - application: safari\n      name: x\n")),
         K::dataCorrupted, "Unsupported regression setting keys: name.", "settings.applications[0]"},
        {"group without members", frontmatter(oneWindow, expectActive,
                                              settings("  shortcutGroups:\n    - name: G\n      keyBinding: A\n")),
         K::keyNotFound, ""},
        {"unknown key name", frontmatter(oneWindow, expectActive, settings("  layoutActionKey: {key: F99}\n")), K::dataCorrupted,
         "Unsupported shortcut key: F99"},
        {"unknown mode", frontmatter(oneWindow, expectActive, settings("  windowResizeEdgeBehavior: Adaptive\n")),
         K::dataCorrupted, ""},
    };
    // The checks don't stop the loop, so each message carries the row's name to tell the failures
    // apart.
    for (const DetailRow& row : rows) {
        const auto error = decodingError(row.yaml);
        EXPECT_EQ(error.kind(), row.kind) << row.name << ": " << error.what();
        if (!row.description.empty()) {
            EXPECT_EQ(error.description(), row.description) << row.name;
        }
        if (!row.codingPath.empty()) {
            EXPECT_EQ(error.codingPath(), row.codingPath) << row.name;
        }
    }
    // Text that doesn't parse as YAML fails before any field is decoded, and so with another
    // exception type.
    EXPECT_THROW(RegressionCaseMetadata::decodeFrontmatter("category: [unclosed\n"), CodecError);
}

TEST(RegressionCaseMetadataTests, ValuesThatDecode) {
    // The quoted id has leading zeros that would be lost if it were ever taken for a number. The
    // window is also both minimized and invisible, which the decoder accepts.
    const std::string fixtures =
        "  - application: mail\n"
        "    activateApplication: true\n"
        "    focusedWindowID: '007'\n"
        "    windows:\n"
        "      - id: '007'\n"
        "        title: Inbox\n"
        "        documentURL: file:///tmp/a.eml\n"
        "        frame: {x: 0.5, y: 0, width: 0.5, height: 1}\n"
        "        display: 2\n"
        "        minimumSize: {width: 1, height: 0.25}\n"
        "        minimized: true\n"
        "        visible: false\n";
    // Covers the named and the written-out form of a frame, and the number and the word form of a
    // screen. The empty `windowIDs` list is an expectation of its own, not the same as leaving the
    // key out.
    const std::string expect =
        "  applications:\n"
        "    - application: mail\n"
        "      windowIDs: []\n"
        "      windows:\n"
        "        - id: '007'\n"
        "          presence: absent\n"
        "        - id: b\n"
        "          key: true\n"
        "          frame: leftHalf\n"
        "          screen: 2\n"
        "        - id: c\n"
        "          frame: {x: 0.25, y: 0.5, width: 0.5, height: 0.5}\n"
        "          screen: changed\n"
        "  activationOrder: [mail, safari]\n"
        "  preserveUnassertedWindows: true\n";
    // A shortcut may be a bare key name or a mapping with a key code. The unknown `extra` key in
    // the group is accepted, although an unknown key in an `applications` entry is refused.
    const std::string settings =
        "settings:\n"
        "  directShortcutWindowSelectionMode: lastFocused\n"
        "  cycleAppWindowsShortcut: A\n"
        "  layoutActionKey: {key: S, keyCode: 1}\n"
        "  isLayoutEnabled: false\n"
        "  windowResizeEdgeBehavior: ignoreEdges\n"
        "  shortcutGroups:\n    - {name: Mail apps, keyBinding: G, members: [mail, calendar], extra: ignored}\n"
        "  destinationShortcuts:\n    - {application: mail, name: Docs, folderURL: 'file:///tmp/docs/', keyBinding: D}\n"
        "  applications:\n    - {application: mail, shortcutLayer: second}\n";
    const auto metadata = RegressionCaseMetadata::decodeFrontmatter(frontmatter(fixtures, expect, settings));
    const auto& window = metadata.fixtures.at(0).windows.at(0);
    EXPECT_EQ(window.id, "007");
    EXPECT_EQ(window.title, "Inbox");
    EXPECT_EQ(window.documentURL, "file:///tmp/a.eml");
    // The values are x, y, width, height: this is the right half, whose right edge at 0.5 + 0.5 =
    // 1 just fits.
    EXPECT_EQ(window.frame, (RegressionNormalizedFrame{0.5, 0, 0.5, 1}));
    EXPECT_EQ(window.display, 2);
    // A width of 1 is the largest allowed; the error table has 1.5 refused.
    EXPECT_EQ(window.minimumSize, (RegressionNormalizedSize{1, 0.25}));
    EXPECT_TRUE(window.minimized);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(metadata.fixtures[0].focusedWindowID, "007");
    EXPECT_TRUE(metadata.fixtures[0].activateApplication);

    const auto& expectations = metadata.expectations;
    const auto& application = expectations.applications.at(0);
    // The optional must hold an empty list. Were it unset, the comparison would fail and the
    // assertion count below would be one lower.
    EXPECT_EQ(application.windowIDs, std::vector<std::string>{});
    EXPECT_EQ(application.windows.at(0).presence, RegressionWindowPresence::absent);
    EXPECT_EQ(application.windows.at(1).frame, RegressionFrameExpectation::named(RegressionFrameExpectation::Kind::leftHalf));
    EXPECT_EQ(application.windows.at(1).screen, RegressionScreenExpectation::displayNumber(2));
    EXPECT_EQ(application.windows.at(2).frame, RegressionFrameExpectation::normalized({0.25, 0.5, 0.5, 0.5}));
    EXPECT_EQ(application.windows.at(2).screen, RegressionScreenExpectation::named(RegressionScreenExpectation::Kind::changed));
    EXPECT_EQ(expectations.activationOrder, (std::vector{FixtureIPCAppIdentity::mail, FixtureIPCAppIdentity::safari}));
    // 2 activations + windowIDs + three windows (1 + 0, 1 + key, frame, screen; 1 + frame, screen).
    EXPECT_EQ(expectations.assertionCount(), 2u + 1u + 1u + 4u + 3u);
    // The window expected to be absent is still a target. Safari appears only in the activation
    // order and adds none, since targets come from window entries.
    const std::set<RegressionWindowTarget> targets{{FixtureIPCAppIdentity::mail, "007"},
                                                   {FixtureIPCAppIdentity::mail, "b"},
                                                   {FixtureIPCAppIdentity::mail, "c"}};
    EXPECT_EQ(expectations.assertedWindowTargets(), targets);

    const auto& overrides = metadata.settings;
    EXPECT_EQ(overrides.directShortcutWindowSelectionMode, DirectShortcutWindowSelectionMode::lastFocused);
    EXPECT_EQ(overrides.cycleAppWindowsShortcut->key, "A");
    EXPECT_EQ(overrides.layoutActionKey->keyCode, 1u);
    // A setting written as false is kept apart from one not mentioned, which stays empty as on the
    // next line. An override of false must not be taken for no override.
    EXPECT_EQ(overrides.isLayoutEnabled, false);
    EXPECT_EQ(overrides.usesInternalHyperKey, std::nullopt);
    EXPECT_EQ(overrides.windowResizeEdgeBehavior, WindowResizeEdgeBehavior::ignoreEdges);
    EXPECT_EQ(overrides.shortcutGroups.at(0).members,
              (std::vector{FixtureIPCAppIdentity::mail, FixtureIPCAppIdentity::calendar}));
    EXPECT_EQ(overrides.destinationShortcuts.at(0).folderURL, "file:///tmp/docs/");
    EXPECT_EQ(overrides.applications.at(0).shortcutLayer, HyperShortcutLayer::second);
    // An entry may set one property and leave the others unset.
    EXPECT_EQ(overrides.applications.at(0).keyBinding, std::nullopt);
}

TEST(RegressionCaseMetadataTests, EmptySettingsMappingIsNoOverrides) {
    // An empty mapping gives the same result as leaving `settings` out, which the test of the
    // defaults checks against the same value.
    const auto metadata = RegressionCaseMetadata::decodeFrontmatter(frontmatter(oneWindow, expectActive, "settings: {}\n"));
    EXPECT_EQ(metadata.settings, RegressionSettingsOverrides::none());
    EXPECT_TRUE(metadata.settings.applications.empty());
}

TEST(RegressionCaseMetadataTests, AssertedTargetsCountEachWindowOnce) {
    RegressionExpectations expectations;
    // The same window of the same application is listed in two entries. Targets form a set of
    // application and id pairs, so it counts once.
    expectations.applications = {{FixtureIPCAppIdentity::safari, std::nullopt, std::nullopt, {{"a"}}},
                                 {FixtureIPCAppIdentity::safari, std::nullopt, std::nullopt, {{"a"}}}};
    EXPECT_EQ(expectations.assertedWindowTargets().size(), 1u);
    expectations.applications.clear();
    // With the application entries cleared, only the two activations are left to count.
    expectations.activationOrder = {FixtureIPCAppIdentity::safari, FixtureIPCAppIdentity::mail};
    EXPECT_EQ(expectations.assertionCount(), 2u);
}

// Records written back and read again are equal.
template <class T>
T roundTrip(const T& value) {
    // The round trip uses one keyboard layout provider per record type, built once and kept for
    // the whole run.
    static const os::SelectedKeyboardLayoutProvider tableOnly(nullptr);
    const SettingsDecodingContext context{tableOnly, true};
    // Going through YAML text, and not just the encoded value, also tests the emitter: a string it
    // writes without the quotes it needs could come back as another type.
    const nlohmann::json document = parseYaml(emitYaml(value.encoded()), YamlScalars::asWritten);
    return SettingsValue(document, context).decode<T>();
}

TEST(RegressionCaseMetadataTests, RecordsRoundTrip) {
    // The title 'true' is text that looks like a boolean, a case in which the emitter's quoting
    // matters.
    const std::string fixtures =
        "  - application: calendar\n    focusedWindowID: w\n    windows:\n"
        "      - {id: w, title: 'true', documentURL: 'https://example.com/x', frame: {x: 0.1, y: 0.2, width: 0.3, height: 0.4},"
        " display: 3, minimumSize: {width: 0.1, height: 0.1}}\n";
    // Several flags are false on purpose. An encoder that left out false values would turn them
    // into unset expectations, and the records would no longer be equal. The id '1' is text that
    // looks like a number.
    const std::string expect =
        "  applications:\n    - application: calendar\n      active: false\n      windowIDs: [w, '1']\n"
        "      windows:\n        - {id: w, key: false, main: true, minimized: false, visible: true, frame: centered, screen: unchanged}\n"
        "        - {id: '1', frame: {x: 0, y: 0, width: 1, height: 1}, screen: 4}\n"
        "  activationOrder: [calendar]\n  preserveUnassertedWindows: true\n";
    // The five single settings here are ones the test of accepted values leaves out, so between
    // them the two tests reach more of the record.
    const std::string settings =
        "settings:\n  focusedAppWindowSwitchingMode: cycleAllWindows\n  temporaryShortcutTargetMode: focusedWindow\n"
        "  cycleWorkspaceWindowsShortcut: W\n  usesVimNavigationKeys: true\n  layoutCreatorFocusBehavior: keepPlacedWindowFocused\n"
        "  applications:\n    - {application: calendar, minimizedWindowPolicy: ignoreWhenCycling, keyBinding: C, shortcutLayer: base}\n"
        "  destinationShortcuts:\n    - {application: calendar, name: N, folderURL: 'file:///x/', keyBinding: E}\n";
    const auto metadata = RegressionCaseMetadata::decodeFrontmatter(frontmatter(fixtures, expect, settings));
    // Equality covers the whole record, so a field the encoder forgets shows up here as long as
    // the text above gives it a value other than its default.
    EXPECT_EQ(roundTrip(metadata.fixtures.at(0)), metadata.fixtures[0]);
    EXPECT_EQ(roundTrip(metadata.expectations), metadata.expectations);
    EXPECT_EQ(roundTrip(metadata.settings), metadata.settings);
    // The title is checked on the record decoded first. Since the round trip compared equal to it,
    // the copy holds the same text.
    EXPECT_EQ(metadata.fixtures[0].windows[0].title, "true");
}

}  // namespace
}  // namespace torvane::regression_case_metadata_tests
