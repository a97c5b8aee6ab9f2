/*
 * Checks how command responses become JSON text and how JSON text becomes responses again. The
 * helpers snapshot() and report() build one deeply nested regression payload, which the tests wrap
 * in a response and then encode. Encoded output is compared as key sets where presence matters and
 * as exact text where order matters too. For the way back, decoded() turns a refusal into an empty
 * optional, so accepted and refused input can both be checked with a plain comparison.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/CommandOutcomeResponses.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"

namespace torvane::torvane_command_response_tests {
namespace {

using Keys = std::set<std::string>;

// Collecting into a sorted set makes the comparison blind to member order; the tests that compare
// whole strings are the ones that pin the order.
Keys keysOf(const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

// Only CommandMessageError counts as a refusal. Any other exception passes through and fails the
// calling test, so a wrong exception type cannot pass for a clean rejection.
std::optional<TorvaneCommandResponse> decoded(const std::string& json) {
    try {
        return decodeCommandResponse(json);
    } catch (const CommandMessageError&) {
        return std::nullopt;
    }
}

// The generation and the event timestamp both lie above the signed 64-bit maximum, so a coder that
// goes through a signed integer would change them. The empty optionals are there to show that
// their keys are left out.
TorvaneRegressionSnapshotPayload snapshot() {
    return {"safari",
            std::numeric_limits<std::uint64_t>::max(),
            true,
            "w1",
            std::nullopt,
            {{"display-1", {0, 0, 1440, 900}, {0, 25, 1440, 875}}},
            {{"w1", {10.5, 20, 300, 200}, false, true, true, true, std::nullopt}},
            {{7, 18446744073709551000ULL, "app-became-active", std::nullopt}}};
}

TorvaneRegressionReportPayload report() {
    TorvaneRegressionEvidencePayload evidence{
        4.0,
        {{{"safari", "w1"}, "leftHalf", TorvaneRegressionRectPayload{0, 0, 1440, 875}, std::nullopt, std::nullopt}},
        {{"mail", "m1"}},
        {{"events.activationOrder", "safari", "mail"}},
        {snapshot()},
        {snapshot()}};
    // The order of the two results matters: index 0 has no evidence and index 1 has it, and the
    // tests below reach the evidence through results[1]. The total of 5 differs from the two
    // results listed, and the round trip still has to accept that.
    return {"0F4A0F4A-0000-4000-8000-000000000001",
            TorvaneRegressionOutcome::failed,
            5,
            {{"fixture-startup", false, "Cancelled.", 12, std::nullopt}, {"case-b", false, "x", 1500, evidence}}};
}

TEST(TorvaneCommandResponseTest, EncodesExactlyTheKeysOfWhatIsPresent) {
    const auto failure = TorvaneCommandResponse::failure("Command timed out.", "timeout");
    // Comparing the whole string pins the member order and shows that payloads which were not set
    // leave no trace, not even a null.
    EXPECT_EQ(encodeCommandResponse(failure),
              R"({"version":4,"ok":false,"code":"timeout","message":"Command timed out."})");

    auto status = successResponse("ok", "Torvane is running.");
    status.status = TorvaneStatusPayload{"Torvane", "dev.brandvik.Torvane.debug", "0.1.0", "1", "granted", 3,
                                         "Default", "/tmp/torvane.dev.brandvik.Torvane.debug.sock"};
    const auto statusJson = status.encoded();
    EXPECT_EQ(keysOf(statusJson), (Keys{"version", "ok", "code", "message", "status"}));
    EXPECT_EQ(keysOf(statusJson["status"]), (Keys{"appName", "bundleIdentifier", "version", "build", "accessibility",
                                                  "configuredAppCount", "activeProfileName", "socketPath"}));

    auto apps = successResponse("ok", "No apps found.");
    // An empty list is not the same as no list: the optional holds a vector without elements, so
    // the key must appear with [] as its value.
    apps.apps = std::vector<TorvaneAppPayload>{};
    EXPECT_EQ(apps.encoded()["apps"], nlohmann::ordered_json::array());
    // Both empty optionals, the bundle identifier and the key, must vanish from the object, while
    // the two flags stay even when false.
    EXPECT_EQ(keysOf(TorvaneAppPayload{"Notes", std::nullopt, std::nullopt, false, true}.encoded()),
              (Keys{"name", "configured", "running"}));
    EXPECT_EQ(keysOf(TorvaneAppPayload{"Mail", "com.apple.mail", "⌘M", true, false}.encoded()),
              (Keys{"name", "bundleIdentifier", "key", "configured", "running"}));
    EXPECT_EQ(keysOf(TorvaneFinderDestinationPayload{"id", "Downloads", "/home/u/Downloads", std::nullopt, true}.encoded()),
              (Keys{"id", "name", "path", "available"}));
    EXPECT_EQ(keysOf(TorvaneProfilePayload{"p", "Work", true, 2}.encoded()),
              (Keys{"id", "name", "active", "configuredAppCount"}));
}

TEST(TorvaneCommandResponseTest, WritesTheWorkspaceListAndReadsItBack) {
    auto list = successResponse("ok", "Workspaces.");
    list.workspaces = std::vector<TorvaneWorkspacePayload>{
        {"W1", 1, 7, true, 2, {{"Mail", "Inbox", true}}},
        {"W2", 2, std::nullopt, false, 1, {}},
    };
    // W2 has no space number, so its "space" key is missing, yet its empty member list is still
    // written as [].
    EXPECT_EQ(encodeCommandResponse(list),
              R"({"version":4,"ok":true,"code":"ok","message":"Workspaces.","workspaces":[)"
              R"({"id":"W1","display":1,"space":7,"established":true,"regionCount":2,)"
              R"("members":[{"app":"Mail","window":"Inbox","available":true}]},)"
              R"({"id":"W2","display":2,"established":false,"regionCount":1,"members":[]}]})");
    EXPECT_EQ(decoded(encodeCommandResponse(list)), list);
}

TEST(TorvaneCommandResponseTest, EncodesTheRegressionMembersEachActionFills) {
    struct Case {
        const char* action;
        TorvaneRegressionPayload payload;
        Keys keys;
    };
    // Each row fills the parts one action would return. "isRunning" is expected in all three rows,
    // also where it is false, because it is a plain flag and not an optional.
    const std::vector<Case> cases = {
        {"list",
         {std::vector<TorvaneRegressionCategoryPayload>{{"app-switching", "App switching"}},
          std::vector<TorvaneRegressionCasePayload>{{"a", "A", "app-switching", "a.tvreplay"}}, std::nullopt, false},
         {"categories", "cases", "isRunning"}},
        {"run", {std::nullopt, std::nullopt, report(), false}, {"report", "isRunning"}},
        {"status", {std::nullopt, std::nullopt, std::nullopt, true}, {"isRunning"}},
    };
    for (const auto& c : cases) {
        auto response = successResponse("ok", "Regression cases.");
        response.regression = c.payload;
        EXPECT_EQ(keysOf(response.encoded()["regression"]), c.keys) << c.action;
        EXPECT_EQ(decoded(encodeCommandResponse(response)), response) << c.action;
    }
    // Encodes the report without a response around it, to look at levels that the loop above
    // checks only through the round trip.
    const auto results = report().encoded()["results"];
    EXPECT_EQ(keysOf(results[0]), (Keys{"caseID", "passed", "message", "durationMilliseconds"}));
    const auto evidence = results[1]["evidence"];
    EXPECT_EQ(keysOf(evidence["initialSnapshots"][0]),
              (Keys{"application", "generation", "active", "keyWindowID", "screens", "windows", "recentEvents"}));
    EXPECT_EQ(keysOf(evidence["initialSnapshots"][0]["windows"][0]),
              (Keys{"id", "frame", "minimized", "visible", "key", "main"}));
    EXPECT_EQ(keysOf(evidence["initialSnapshots"][0]["recentEvents"][0]),
              (Keys{"generation", "timestampNanoseconds", "name"}));
    // The frame's two trailing optionals are empty in report(), so three keys remain.
    EXPECT_EQ(keysOf(evidence["frames"][0]), (Keys{"target", "expectation", "usablePlacementBounds"}));
}

TEST(TorvaneCommandResponseTest, KeepsUnsignedCountersBeyondTheSignedRange) {
    auto response = successResponse("regression-finished", "Regression finished with 2 failure(s).");
    response.regression = TorvaneRegressionPayload{std::nullopt, std::nullopt, report(), false};
    const auto text = encodeCommandResponse(response);
    // 18446744073709551615 is 2^64 - 1. A signed conversion would print -1 and a double would lose
    // digits, so finding the exact digits proves the writing side; the decoding below proves the
    // reading side.
    EXPECT_NE(text.find("18446744073709551615"), std::string::npos);
    const auto back = decoded(text);
    // Stops here if decoding failed, since the next line dereferences the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->regression->report->results[1].evidence->initialSnapshots[0].generation,
              std::numeric_limits<std::uint64_t>::max());
}

TEST(TorvaneCommandResponseTest, RefusesToEncodeNumbersThatJsonCannotHold) {
    auto response = successResponse("regression-finished", "x");
    auto broken = report();
    // JSON has no notation for NaN or infinity, so the encoder must throw instead of writing a
    // substitute such as null.
    broken.results[1].evidence->frameTolerance = std::nan("");
    response.regression = TorvaneRegressionPayload{std::nullopt, std::nullopt, broken, false};
    EXPECT_THROW((void)encodeCommandResponse(response), CommandMessageError);
    // Repairs the first fault, so that the second throw can come only from the infinite width.
    broken.results[1].evidence->frameTolerance = 4;
    broken.results[1].evidence->frames[0].usablePlacementBounds->width = INFINITY;
    // The response holds its own copy of the report, so the changed one has to be assigned again.
    response.regression->report = broken;
    EXPECT_THROW((void)encodeCommandResponse(response), CommandMessageError);
}

TEST(TorvaneCommandResponseTest, DecodesByJsonTypeAlone) {
    // A null "status" reads the same as a missing one, and the unknown member "x" is ignored.
    EXPECT_EQ(decoded(R"({"version":4,"ok":true,"code":"ok","message":"Torvane is running.","status":null,"x":1})"),
              successResponse("ok", "Torvane is running."));
    // Decoding keeps a foreign version number as it is; an older version alone is no reason to
    // refuse the text.
    auto version3 = TorvaneCommandResponse::failure("m", "c");
    version3.version = 3;
    EXPECT_EQ(decoded(R"({"version":3,"ok":false,"code":"c","message":"m"})"), version3);
    // The first three texts lack "message", give "ok" as a string, and leave "running" out of an
    // app: a missing required member or a wrong JSON type refuses the whole response, even deep
    // inside a list.
    const std::vector<std::string> refused = {
        R"({"version":4,"ok":true,"code":"ok"})",
        R"({"version":4,"ok":"true","code":"ok","message":"m"})",
        R"({"version":4,"ok":true,"code":"ok","message":"m","apps":[{"name":"A","configured":true}]})",
        R"({"version":4,"ok":true,"code":"ok","message":"m","regression":{"report":{"id":"r","outcome":"skipped","totalCaseCount":0,"results":[]}}})",
        R"({"version":4,"ok":true,"code":"ok","message":"m","regression":{"report":{"id":"r","outcome":"passed","totalCaseCount":0,"results":[{"caseID":"a","passed":true,"message":"m","durationMilliseconds":1,"evidence":{"frameTolerance":4,"frames":[],"preservedWindows":[],"mismatches":[],"initialSnapshots":[{"application":"mail","generation":-1,"active":true,"screens":[],"windows":[],"recentEvents":[]}],"finalSnapshots":[]}}]}}})",
    };
    for (const auto& json : refused) EXPECT_EQ(decoded(json), std::nullopt) << json;
}

}  // namespace
}  // namespace torvane::torvane_command_response_tests
