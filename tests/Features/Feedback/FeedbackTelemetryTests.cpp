/*
 * Checks the values behind the feedback page without a form or a client. Bundle info, a parsed
 * system release and the app variant go into a snapshot, which gives each field a value to send
 * and a text to show; payload then picks the values of the included fields. The last tests cover
 * the release parser and the mapping from a submit state to its status row and announcement.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Features/Feedback/FeedbackStatus.hpp"
#include "Features/Feedback/FeedbackTelemetry.hpp"

namespace torvane::feedback_telemetry_tests {
namespace {

// Takes the JSON by value, so a test can write the info as a braced list and have it moved into
// place.
os::BundleInfo bundle(nlohmann::json info) { return os::BundleInfo{"dev.brandvik.Torvane", std::move(info)}; }

TEST(FeedbackTelemetryTests, TheSnapshotReadsTheBuildAndTheSystem) {
    const auto snapshot = FeedbackTelemetrySnapshot::make(
        bundle({{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", 57}}),
        os::parseOperatingSystemRelease("PRETTY_NAME=\"x\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"),
        AppVariant::visualInspection);
    // A row pairs the value that is sent with the text that is shown; a version is the same in
    // both and is shown verbatim.
    EXPECT_EQ(snapshot.rows.at(FeedbackTelemetryField::appVersion),
              (FeedbackTelemetryRow{std::string("1.4.2"), LocalizedDisplayText::verbatimText("1.4.2")}));
    // A build number that is not text reads "unknown".
    EXPECT_EQ(snapshot.rows.at(FeedbackTelemetryField::buildNumber),
              (FeedbackTelemetryRow{std::string("unknown"), LocalizedDisplayText::verbatimText("unknown")}));
    // Built from NAME and VERSION_ID. The PRETTY_NAME line comes first and also ends in NAME=, so
    // the parser has to match the whole key or "x" would turn up here.
    EXPECT_EQ(snapshot.displayText(FeedbackTelemetryField::osVersion),
              LocalizedDisplayText::verbatimText("Debian GNU/Linux 12"));
    EXPECT_EQ(snapshot.rows.at(FeedbackTelemetryField::appVariant),
              (FeedbackTelemetryRow{std::string("visual_inspection"), LocalizedDisplayText::localizedText("Visual Inspection")}));
    // The value sent is a real boolean; only the shown text turns it into a word.
    EXPECT_EQ(snapshot.rows.at(FeedbackTelemetryField::diagnosticsEnabled),
              (FeedbackTelemetryRow{true, LocalizedDisplayText::localizedText("On")}));
    // A default snapshot has no row for the field, and displayText falls back to a text of its
    // own.
    EXPECT_EQ(FeedbackTelemetrySnapshot{}.displayText(FeedbackTelemetryField::appVersion),
              LocalizedDisplayText::localizedText("Unavailable"));
}

TEST(FeedbackTelemetryTests, ThePayloadHoldsOnlyIncludedFields) {
    const auto snapshot = FeedbackTelemetrySnapshot::make(bundle({{"CFBundleShortVersionString", "1.0"}}),
                                                          os::OperatingSystemRelease{}, AppVariant::release);
    const std::set<FeedbackTelemetryField> all(allFeedbackTelemetryFields.begin(), allFeedbackTelemetryFields.end());
    nlohmann::json sent = nlohmann::json::object();
    // The values can be strings or booleans. Turning them into JSON keeps that difference, so the
    // comparison below would fail if true were sent as "true".
    for (const auto& [key, value] : snapshot.payload(all)) sent[key] = toJson(value);
    // Neither the build number nor the system release was given, yet both fields are present, with
    // "unknown" and "Linux" in their place.
    EXPECT_EQ(sent, (nlohmann::json{{"appVersion", "1.0"},
                                    {"buildNumber", "unknown"},
                                    {"osVersion", "Linux"},
                                    {"appVariant", "release"},
                                    {"diagnosticsEnabled", true}}));
    EXPECT_EQ(snapshot.payload({FeedbackTelemetryField::diagnosticsEnabled}),
              (FeedbackTelemetryPayload{{"diagnosticsEnabled", true}}));
    EXPECT_TRUE(snapshot.payload({}).empty());
    // Inclusion only selects among the rows that exist: asking for every field of an empty
    // snapshot adds nothing.
    EXPECT_TRUE(FeedbackTelemetrySnapshot{}.payload(all).empty());
}

TEST(FeedbackTelemetryTests, FieldsRoundTripTheirRawValues) {
    for (const auto field : allFeedbackTelemetryFields) EXPECT_EQ(feedbackTelemetryFieldFromRawValue(rawValue(field)), field);
    // Matching is case-sensitive: this differs from the payload key appVersion only in its first
    // letter.
    EXPECT_EQ(feedbackTelemetryFieldFromRawValue("AppVersion"), std::nullopt);
}

TEST(OperatingSystemReleaseTests, ReadsNameAndVersion) {
    // Covers single quotes, double quotes and no quotes, and a last line without a newline.
    const auto release = os::parseOperatingSystemRelease("NAME='Ubuntu'\nVERSION_ID=\"24.04\"\nID=ubuntu");
    EXPECT_EQ(release.displayText(), "Ubuntu 24.04");
    // The version is cut at its first dot, so 24.04 becomes 24.
    EXPECT_EQ(release.majorVersionText(), "Ubuntu 24");
    // Without a VERSION_ID the name stands alone, and an unquoted value keeps its space.
    EXPECT_EQ(os::parseOperatingSystemRelease("NAME=Arch Linux\n").majorVersionText(), "Arch Linux");
}

// The row and the announcement of every state; the sent texts follow whether an address went along.
TEST(FeedbackStatusTests, EachStateHasItsRowAndAnnouncement) {
    // An empty rowText means that the state has no row; image, color and progress are then not
    // compared.
    struct Case {
        FeedbackSubmitState state;
        std::optional<std::string> rowText;
        std::string image;
        FeedbackStatusColor color;
        bool progress;
        std::optional<std::string> announcement;
    };
    // The first argument of sent says whether a confirmation went out, the second whether a reply
    // address was given. With no confirmation, the second decides if the text names the missing
    // address as the reason.
    const std::vector<Case> cases{
        {FeedbackSubmitState::idle(), std::nullopt, "", FeedbackStatusColor::secondary, false, std::nullopt},
        {FeedbackSubmitState::sending(), "Sending feedback...", "paperplane.fill", FeedbackStatusColor::secondary, true,
         "Sending feedback..."},
        {FeedbackSubmitState::sent(true, true), "Feedback sent. Check your email for the confirmation.",
         "checkmark.circle.fill", FeedbackStatusColor::green, false,
         "Feedback sent. Check your email for the confirmation."},
        {FeedbackSubmitState::sent(false, false),
         "Feedback sent. No confirmation email was sent because no reply email was included.", "checkmark.circle.fill",
         FeedbackStatusColor::green, false,
         "Feedback sent. No confirmation email was sent because no reply email was included."},
        {FeedbackSubmitState::sent(false, true), "Feedback sent. No confirmation email was sent.",
         "checkmark.circle.fill", FeedbackStatusColor::green, false, "Feedback sent. No confirmation email was sent."},
        {FeedbackSubmitState::failed("100% *broken* %@"), "100% *broken* %@", "exclamationmark.triangle.fill",
         FeedbackStatusColor::orange, false, "Feedback failed: 100% *broken* %@"},
    };
    for (const auto& c : cases) {
        const auto status = FeedbackStatus::forState(c.state);
        // Has to be an assertion that stops the test: the block below dereferences rowText
        // whenever a status exists.
        ASSERT_EQ(status.has_value(), c.rowText.has_value());
        if (status) {
            EXPECT_EQ(status->message.displayed(), *c.rowText);
            EXPECT_EQ(status->systemImage, c.image);
            EXPECT_EQ(status->color, c.color);
            EXPECT_EQ(status->showsProgress, c.progress);
        }
        // Stands outside the block so that the idle state is also checked, which must announce
        // nothing.
        EXPECT_EQ(c.state.accessibilityAnnouncement(), c.announcement);
    }
    // A failure text is never read as a format or looked up.
    EXPECT_EQ(FeedbackStatus::forState(FeedbackSubmitState::failed("x"))->message.kind, LocalizedDisplayText::Kind::verbatim);
    EXPECT_NE(FeedbackSubmitState::sent(true, true), FeedbackSubmitState::sent(false, true));
    EXPECT_EQ(FeedbackSubmitState::failed("a"), FeedbackSubmitState::failed("a"));
}

}  // namespace
}  // namespace torvane::feedback_telemetry_tests
