/*
 * Checks the JSON form of the fixture messages from both sides: typed requests and responses are
 * encoded and compared with exact text or decoded back, and hand-edited JSON is decoded to see
 * what is refused. The response tests start from one filled snapshot, which each takes as a fresh
 * value and may spoil in one place. Refusals in either direction are expected as
 * CommandMessageError. The names of the fixture identities, which the snapshots carry, are pinned
 * first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/FixtureIPCRequest.hpp"
#include "Features/Regression/FixtureIPCResponse.hpp"
#include "Foundation/JsonCodec.hpp"

namespace torvane::fixture_ipc_messages_tests {
namespace {

// Returns a new value on each call, so a test can change its copy freely. Some optional fields are
// filled and some left empty, so a round trip covers both forms.
FixtureIPCSnapshotPayload sampleSnapshot() {
    FixtureIPCSnapshotPayload snapshot;
    snapshot.fixture = FixtureIPCAppIdentity::mail;
    snapshot.bundleIdentifier = "dev.brandvik.Torvane.fixture.mail";
    snapshot.displayName = "Blank Mail";
    snapshot.processIdentifier = 4242;
    // The largest 64-bit counter, 18446744073709551615. A double cannot hold it and would round it
    // up by one, so a codec that passes through floating point is caught.
    snapshot.generation = std::numeric_limits<std::uint64_t>::max();
    snapshot.preparationID = "prep-1";
    snapshot.lastEvent = "window-became-key";
    snapshot.app = {true, false, "a", std::nullopt};
    snapshot.screens = {{"main", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2.0}};
    FixtureIPCWindowStatePayload window;
    window.id = "a";
    window.title = "Inbox";
    // The height differs from the prepared one by half a point, so a fraction has to survive and
    // the two frames cannot be confused.
    window.frame = {10, 20, 300, 200.5};
    window.preparedFrame = {10, 20, 300, 200};
    window.key = true;
    window.screenID = "main";
    window.minimumSize = {100, 80};
    window.zOrder = 0;
    snapshot.windows = {window};
    // One less than the generation, which a double would round to the same value as the generation
    // itself.
    snapshot.recentEvents = {{7, std::numeric_limits<std::uint64_t>::max() - 1, "app-became-active", std::nullopt}};
    return snapshot;
}

TEST(FixtureIPCAppIdentityTests, NamesOfEachFixture) {
    struct Row {
        FixtureIPCAppIdentity identity;
        std::string raw, bundle, app, shortName, icon;
    };
    const Row rows[] = {
        {FixtureIPCAppIdentity::safari, "safari", "dev.brandvik.Torvane.fixture.safari", "Blank Safari", "Safari", "BlankAAppIcon"},
        {FixtureIPCAppIdentity::messages, "messages", "dev.brandvik.Torvane.fixture.messages", "Blank Messages", "Messages", "BlankBAppIcon"},
        {FixtureIPCAppIdentity::mail, "mail", "dev.brandvik.Torvane.fixture.mail", "Blank Mail", "Mail", "BlankCAppIcon"},
        {FixtureIPCAppIdentity::calendar, "calendar", "dev.brandvik.Torvane.fixture.calendar", "Blank Calendar", "Calendar", "BlankDAppIcon"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rawValue(row.identity), row.raw);
        EXPECT_EQ(fixtureBundleIdentifier(row.identity), row.bundle);
        EXPECT_EQ(fixtureAppName(row.identity), row.app);
        EXPECT_EQ(fixtureShortName(row.identity), row.shortName);
        EXPECT_EQ(fixtureIconName(row.identity), row.icon);
        // The way back: the bundle identifier must lead to the same identity it was made from.
        EXPECT_EQ(fixtureIdentity(row.bundle), row.identity);
    }
    // The lookup takes exact identifiers: a small "t", a trailing blank or an empty string finds
    // nothing, and no case folding or trimming helps.
    EXPECT_EQ(fixtureIdentity("dev.brandvik.torvane.fixture.mail"), std::nullopt);
    EXPECT_EQ(fixtureIdentity("dev.brandvik.Torvane.fixture.mail "), std::nullopt);
    EXPECT_EQ(fixtureIdentity(""), std::nullopt);
}

TEST(FixtureIPCMessagesTests, OptionalFieldsWriteNoKey) {
    // The whole text is compared, so the order of the keys and the lack of blanks are pinned along
    // with the missing "preparation" key.
    const FixtureIPCRequest ping{3, "r-1", FixtureIPCCommand::ping, std::nullopt};
    EXPECT_EQ(encodeFixtureRequest(ping), R"({"version":3,"requestID":"r-1","command":"ping"})");

    // The window is given just an id. Its title, URL, frame and size must write no key, while the
    // two flags are written with their defaults, minimized false and visible true.
    FixtureIPCPreparation preparation{"p", {FixtureIPCWindowPreparation{"w"}}, std::nullopt, true};
    const FixtureIPCRequest prepare{3, "r-2", FixtureIPCCommand::prepare, preparation};
    EXPECT_EQ(encodeFixtureRequest(prepare),
              R"({"version":3,"requestID":"r-2","command":"prepare","preparation":{"id":"p","windows":[)"
              R"({"id":"w","minimized":false,"visible":true}],"activateApplication":true}})");
}

TEST(FixtureIPCMessagesTests, MessagesRoundTrip) {
    // All the optional fields are set here, with different numbers in the frame and the size, so a
    // lost or misplaced value breaks the equality below.
    FixtureIPCWindowPreparation window{"w1", "Title", "file:///tmp/a.txt", FixtureIPCRect{1, 2, 3, 4},
                                       FixtureIPCSize{5, 6}, true, false};
    const FixtureIPCRequest request{3, "r", FixtureIPCCommand::prepare,
                                    FixtureIPCPreparation{"p", {window}, "w1", false}};
    EXPECT_EQ(decodeFixtureRequest(encodeFixtureRequest(request)), request);

    const auto success = FixtureIPCResponse::success("r", "Prepared.", "prepared", sampleSnapshot());
    // The version is not passed in; success() fills it.
    EXPECT_EQ(success.version, 3);
    EXPECT_TRUE(success.ok);
    EXPECT_EQ(decodeFixtureResponse(encodeFixtureResponse(success)), success);

    const auto failure = FixtureIPCResponse::failure("r", "No such window.", "missing-window");
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.snapshot, std::nullopt);
    EXPECT_EQ(decodeFixtureResponse(encodeFixtureResponse(failure)), failure);
}

TEST(FixtureIPCMessagesTests, LargestCountersReadBackExactly) {
    const std::string json = encodeFixtureResponse(FixtureIPCResponse::success("r", "m", "c", sampleSnapshot()));
    // Looks at the text as well as the decoded value, since a number written in quotes or with an
    // exponent could still read back the same.
    EXPECT_NE(json.find(R"("generation":18446744073709551615)"), std::string::npos);
    const auto decoded = decodeFixtureResponse(json);
    ASSERT_TRUE(decoded.snapshot);
    EXPECT_EQ(decoded.snapshot->generation, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(decoded.snapshot->recentEvents.at(0).timestampNanoseconds, std::numeric_limits<std::uint64_t>::max() - 1);
}

TEST(FixtureIPCMessagesTests, NonFiniteNumbersAreNotWritten) {
    // JSON has no form for infinity or NaN, and nlohmann would write null for them without
    // complaint. The encoder therefore has to throw before such a number becomes a missing value
    // at the reader.
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        FixtureIPCWindowPreparation window{"w"};
        window.frame = FixtureIPCRect{0, 0, bad, 10};
        const FixtureIPCRequest request{3, "r", FixtureIPCCommand::prepare, FixtureIPCPreparation{"p", {window}}};
        EXPECT_THROW(encodeFixtureRequest(request), CommandMessageError) << bad;

        // The same rule for responses, with the bad number deep inside a screen entry.
        auto snapshot = sampleSnapshot();
        snapshot.screens[0].backingScaleFactor = bad;
        EXPECT_THROW(encodeFixtureResponse(FixtureIPCResponse::success("r", "m", "c", snapshot)), CommandMessageError);
    }
}

// Edits a valid response's JSON and reads it back.
struct ResponseEdit {
    std::string name;
    // Changes the JSON in place; it is given a copy of the valid response.
    std::function<void(nlohmann::ordered_json&)> edit;
    bool decodes;
};

TEST(FixtureIPCMessagesTests, ResponseDecodingRules) {
    // The rows without a code or message also set "ok" to false, so a failed response needs both
    // keys too. A key that may be absent (snapshot, zOrder) is told apart from one that may not
    // (recentEvents).
    const ResponseEdit edits[] = {
        {"null snapshot reads as absent", [](auto& j) { j["snapshot"] = nullptr; }, true},
        {"unknown keys are ignored", [](auto& j) { j["newer"] = 1; j["snapshot"]["windows"][0]["later"] = "x"; }, true},
        {"no code", [](auto& j) { j.erase("code"); j["ok"] = false; }, false},
        {"no message", [](auto& j) { j.erase("message"); j["ok"] = false; }, false},
        {"null requestID", [](auto& j) { j["requestID"] = nullptr; }, false},
        {"version as text", [](auto& j) { j["version"] = "3"; }, false},
        {"another coordinate space", [](auto& j) { j["snapshot"]["coordinateSpace"] = "topLeft"; }, false},
        {"unknown fixture", [](auto& j) { j["snapshot"]["fixture"] = "finder"; }, false},
        {"fixture in capitals", [](auto& j) { j["snapshot"]["fixture"] = "Mail"; }, false},
        {"negative generation", [](auto& j) { j["snapshot"]["generation"] = -1; }, false},
        {"zOrder left out", [](auto& j) { j["snapshot"]["windows"][0].erase("zOrder"); }, true},
        {"no recent events", [](auto& j) { j["snapshot"].erase("recentEvents"); }, false},
        {"title as a number", [](auto& j) { j["snapshot"]["windows"][0]["title"] = 5; }, false},
    };
    // Taken from the encoder rather than written by hand, so the base is complete and a refusal
    // comes from the row's edit.
    const auto base = nlohmann::ordered_json::parse(
        encodeFixtureResponse(FixtureIPCResponse::success("r", "m", "c", sampleSnapshot())));
    for (const ResponseEdit& row : edits) {
        // A copy for each row; edits made to the base would pile up and later rows would fail for
        // an earlier row's reason.
        auto json = base;
        row.edit(json);
        if (row.decodes) {
            EXPECT_NO_THROW(decodeFixtureResponse(json.dump())) << row.name;
        } else {
            EXPECT_THROW(decodeFixtureResponse(json.dump()), CommandMessageError) << row.name;
        }
    }
    // The row above shows just that decoding does not throw. This shows that a missing zOrder
    // stays empty instead of turning into 0, which is the sample's real value and a valid order.
    auto withoutZOrder = base;
    withoutZOrder["snapshot"]["windows"][0].erase("zOrder");
    EXPECT_EQ(decodeFixtureResponse(withoutZOrder.dump()).snapshot->windows[0].zOrder, std::nullopt);
}

TEST(FixtureIPCMessagesTests, RequestURLsMustParse) {
    // The other keys of this request are in order, so the URL with blanks in it is what gets it
    // refused.
    EXPECT_THROW(decodeFixtureRequest(R"({"version":3,"requestID":"r","command":"prepare","preparation":{"id":"p",)"
                                      R"("windows":[{"id":"w","documentURL":"not a url","minimized":false,"visible":true}],)"
                                      R"("activateApplication":false}})"),
                 CommandMessageError);
    // A command name outside the known set is refused while decoding, before anything could act on
    // it.
    EXPECT_THROW(decodeFixtureRequest(R"({"version":3,"requestID":"r","command":"restart"})"), CommandMessageError);
}

}  // namespace
}  // namespace torvane::fixture_ipc_messages_tests
