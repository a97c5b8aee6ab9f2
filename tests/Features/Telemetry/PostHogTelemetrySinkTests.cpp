/*
 * These tests follow one telemetry event from filtering, through merging with the environment's
 * default properties, to a JSON post received by a local HTTP server. The first group calls the
 * filter, merge and configuration functions directly, with no network. The fixture group runs a
 * real curl client against the loopback server: a sink must be set up before it sends, capture
 * queues an event, and flush has to come before the server's request list is checked. Failures are
 * observed through the log store, which the sink's logger shares with the fixture.
 */
#include <gtest/gtest.h>

#include "Features/Telemetry/AnalyticsBuildConfiguration.hpp"
#include "Features/Telemetry/PostHogHttpSink.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/SystemClock.hpp"
#include "OS/Linux/CurlHttpClient.hpp"
#include "TestSupport/LocalHttpServer.hpp"

namespace torvane::post_hog_telemetry_sink_tests {
namespace {

using namespace std::chrono_literals;

// A nullopt result means the event is dropped whole: "$screen" goes although it has no properties,
// and so does "application_opened", which has no dollar sign. An event that is let through gets
// back its cleaned properties.
TEST(PostHogTelemetrySinkTests, TheFilterLetsOnlyOwnEventsOutAndStripsDeviceProperties) {
    EXPECT_EQ(analyticsBeforeSend("$screen", nlohmann::json::object()), std::nullopt);
    EXPECT_EQ(analyticsBeforeSend("application_opened", nlohmann::json::object()), std::nullopt);
    // The flag properties test where the match is made. "$feature/new-board" and the bare
    // "$feature/" go because they start with the prefix, while "flag$feature/x" stays because it
    // merely contains it.
    const auto kept = analyticsBeforeSend("usage_daily", {{"$os_version", "6.1"},
                                                          {"$locale", "nb_NO"},
                                                          {"$feature/new-board", true},
                                                          {"$feature/", 1},
                                                          {"flag$feature/x", 2},
                                                          {"$active_feature_flags", {"a"}},
                                                          {"$geoip_disable", false},
                                                          {"app_switches", 3}});
    // "$geoip_disable" went in as false and comes out as true, so a caller cannot switch location
    // lookup back on through an event's own properties.
    EXPECT_EQ(kept, (nlohmann::json{{"flag$feature/x", 2}, {"$geoip_disable", true}, {"app_switches", 3}}));
}

// Both sides hold "source": the event's "test" replaces the default "linux_app", while "product",
// which the event does not set, is filled in from the defaults.
TEST(PostHogTelemetrySinkTests, EventPropertiesLieOverTheDefaults) {
    const PostHogTelemetryEnvironment environment{"k", "h", {{"source", "linux_app"}, {"product", "Torvane"}}};
    const auto properties = analyticsEventProperties({"feedback_submitted", {{"source", "test"}}, {}}, environment);
    EXPECT_EQ(properties, (nlohmann::json{{"source", "test"}, {"product", "Torvane"}}));
}

TEST(PostHogTelemetrySinkTests, TheEnvironmentComesFromTheBuildConfigurationOnly) {
    // Surrounding whitespace, including the newline, is trimmed before the value is judged, so a
    // blank string counts as missing. A build placeholder that was never substituted, in either
    // the $(NAME) or the @NAME@ form, counts as missing too.
    EXPECT_EQ(configurationString("  abc \n"), "abc");
    EXPECT_EQ(configurationString("   "), std::nullopt);
    EXPECT_EQ(configurationString("$(POSTHOG_KEY)"), std::nullopt);
    EXPECT_EQ(configurationString("@TORVANE_KEY@"), std::nullopt);
    // The default build carries no key, host or feedback address.
    const auto configuration = AnalyticsBuildConfiguration::current();
    EXPECT_EQ(configuration.analyticsProjectKey, std::nullopt);
    // The inert sink refuses setup even with a key, a host and telemetry switched on.
    EXPECT_EQ(PostHogTelemetrySink::inert().setup(PostHogTelemetryEnvironment{"k", "h", {}}, true), false);

    // The bundle info holds a short version but no build number, which is why "build_number" falls
    // back to "unknown" below. The system name is joined from NAME and VERSION_ID, giving "Fedora
    // Linux 41".
    const auto environment = PostHogTelemetryEnvironment::make(
        "k", std::nullopt, os::BundleInfo{"dev.brandvik.Torvane", {{"CFBundleShortVersionString", "2.0"}}},
        os::parseOperatingSystemRelease("NAME=Fedora Linux\nVERSION_ID=41"), AppVariant::release);
    EXPECT_EQ(environment.defaultProperties.at("operating_system"), TelemetryValue("Fedora Linux 41"));
    EXPECT_EQ(environment.defaultProperties.at("build_number"), TelemetryValue("unknown"));
    EXPECT_EQ(environment.defaultProperties.at("$geoip_disable"), TelemetryValue(true));
    // The exact count guards against a default property being added unnoticed, since each one is
    // sent along with the events.
    EXPECT_EQ(environment.defaultProperties.size(), 10u);
}

class PostHogHttpSinkTests : public ::testing::Test {
protected:
    // The logger's clock is fixed at the epoch so that log entries do not depend on the time of
    // the run. The five second default leaves ample room for a loopback answer; a test about
    // timeouts passes a shorter one.
    std::shared_ptr<PostHogHttpSink> makeSink(std::chrono::milliseconds timeout = 5s) {
        return PostHogHttpSink::make(http, Logger("Telemetry", logs, [] { return WallTime{}; }), timeout);
    }
    // The host ends in a slash on purpose: the posted path must still be "/capture/", without a
    // doubled slash.
    PostHogTelemetryEnvironment environment() const {
        return {"phc_test", server.baseURL() + "/", {{"source", "linux_app"}, {"$geoip_disable", true}}};
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : logs->allEntries()) lines.push_back(entry.message);
        return lines;
    }

    testing::LocalHttpServer server;
    os::CurlHttpClient http;
    std::shared_ptr<MemoryLogStore> logs = std::make_shared<MemoryLogStore>();
};

TEST_F(PostHogHttpSinkTests, PostsEachAllowedEventAsJson) {
    auto sink = makeSink();
    ASSERT_TRUE(sink->setup(environment(), true));
    const WallTime noon = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + 12h;
    sink->capture({"usage_daily", {{"app_switches", 4}, {"$os_name", "Linux"}}, noon}, environment());
    // The filter drops this one, so two captures lead to a single request.
    sink->capture({"$autocapture", {}, noon}, environment());
    // Delivery happens on the sink's worker, so without the flush the request list could be read
    // before the post has arrived.
    sink->flush();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/capture/");
    EXPECT_EQ(requests[0].contentType, "application/json");
    const auto body = nlohmann::json::parse(requests[0].body);
    EXPECT_EQ(body.at("api_key"), "phc_test");
    EXPECT_EQ(body.at("event"), "usage_daily");
    EXPECT_EQ(body.at("timestamp"), "2026-03-10T12:00:00.000Z");
    // The id is generated, so only its length is checked: 36 characters, as in a hyphenated UUID.
    EXPECT_EQ(body.at("distinct_id").get<std::string>().size(), 36u);
    // "$os_name" was stripped by the filter, "source" came from the environment, and
    // "$process_person_profile" is in neither input, so the sink adds it itself.
    EXPECT_EQ(body.at("properties"), (nlohmann::json{{"app_switches", 4},
                                                     {"source", "linux_app"},
                                                     {"$geoip_disable", true},
                                                     {"$process_person_profile", false}}));
}

// Setup succeeds while opted out, so optIn needs no second setup. The event captured before opting
// in is dropped rather than kept for later: after optIn the count is 1, not 2.
TEST_F(PostHogHttpSinkTests, SendsNothingWhileOptedOut) {
    auto sink = makeSink();
    ASSERT_TRUE(sink->setup(environment(), false));
    sink->capture({"usage_daily", {}, {}}, environment());
    sink->flush();
    EXPECT_TRUE(server.requests().empty());
    sink->optIn();
    sink->capture({"usage_daily", {}, {}}, environment());
    sink->flush();
    EXPECT_EQ(server.requests().size(), 1u);
    sink->optOut();
    sink->capture({"usage_daily", {}, {}}, environment());
    sink->flush();
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PostHogHttpSinkTests, AServerErrorAndATimeOutAreLoggedAndDropped) {
    auto sink = makeSink(300ms);
    ASSERT_TRUE(sink->setup(environment(), true));
    server.respond([](const auto&) { return testing::LocalHttpServer::Answer{503, "{}"}; });
    sink->capture({"usage_daily", {}, {}}, environment());
    sink->flush();
    // The answer is delayed by 1500 ms against the sink's 300 ms limit, so the client gives up
    // first although the status would have been 200.
    server.respond([](const auto&) { return testing::LocalHttpServer::Answer{200, "{}", 1500ms}; });
    sink->capture({"usage_daily", {}, {}}, environment());
    sink->flush();
    // Two captures make exactly two requests, which shows that neither failure is retried.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"PostHog telemetry delivery failed with HTTP 503",
                                                      "PostHog telemetry delivery failed: The server did not answer in time."}));
}

TEST_F(PostHogHttpSinkTests, NeedsAKeyAndAHost) {
    auto sink = makeSink();
    EXPECT_FALSE(sink->setup({std::nullopt, server.baseURL(), {}}, true));
    EXPECT_FALSE(sink->setup({"key", std::nullopt, {}}, true));
}

// The host must be an https address; plain http reaches only this machine's loopback address.
// A refused host leaves the sink unconfigured, so nothing is ever posted in the clear.
TEST_F(PostHogHttpSinkTests, RefusesAHostThatIsNotASecureWebAddress) {
    // Searching from the end finds the colon before the port and not the one after the scheme.
    const std::string port = server.baseURL().substr(server.baseURL().rfind(':') + 1);
    struct Case {
        std::string host;
        bool usable;
    };
    const std::vector<Case> cases{
        {"https://eu.example.com", true},
        {server.baseURL(), true},
        {"http://eu.example.com", false},
        {"eu.example.com", false},
        // No scheme: libcurl would take it as http, here to the local server itself.
        {"127.0.0.1:" + port, false},
        {"ftp://127.0.0.1:" + port, false},
    };
    for (const auto& testCase : cases) {
        // Each case gets a fresh sink, but the log store is shared, so refusals add up across the
        // loop.
        auto sink = makeSink();
        EXPECT_EQ(sink->setup({"phc_test", testCase.host, {}}, true), testCase.usable) << testCase.host;
        // The client asks again on every later call; the refusal is said once.
        EXPECT_EQ(sink->setup({"phc_test", testCase.host, {}}, true), testCase.usable) << testCase.host;
        // Nothing leaves the machine: the remote https host is set up, never posted to.
        if (testCase.usable && testCase.host != server.baseURL()) continue;
        // The environment passed here has the usable loopback host even when setup was refused, so
        // a refused sink stays silent because of its setup and not because of a bad address in
        // this call.
        sink->capture({"usage_daily", {}, {}}, environment());
        sink->flush();
    }
    EXPECT_EQ(server.requests().size(), 1u) << "only the loopback http host is posted to";
    const auto lines = errorLines();
    // Four of the six hosts are refused and each is set up twice, so four lines rather than eight
    // show that the repeat is not logged.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "PostHog telemetry cannot use its host \"http://eu.example.com\": The server address is not a web "
                        "address that can be used.");
}

// At quit the last owner lets the sink go while a delivery is under way: the sink goes on the
// owner's thread (never on its own worker, which cannot wait for itself), drops the delivery not
// yet begun and gives the one under way up once its grace has passed, without its answer.
TEST_F(PostHogHttpSinkTests, LetGoWhileADeliveryIsUnderWayItGivesItUpAndDropsTheRest) {
    // A held answer keeps the first delivery open until releaseHeldAnswers, so the test decides
    // when it is under way.
    server.respond([](const auto&) {
        testing::LocalHttpServer::Answer answer;
        answer.held = true;
        return answer;
    });
    // The request may take 20 s but the grace is 0 ms, so it is the grace and not the timeout that
    // ends the delivery.
    auto sink = PostHogHttpSink::make(http, Logger("Telemetry", logs, [] { return WallTime{}; }), 20s, 0ms);
    std::weak_ptr<PostHogHttpSink> watched = sink;
    // The operations are what the analytics client holds: the owners.
    auto operations = sink->operations();
    // From here the operations are the sole owners, so replacing them below destroys the sink.
    sink.reset();
    ASSERT_TRUE(operations.setup(environment(), true));
    operations.capture({"usage_daily", {}, {}}, environment());
    operations.capture({"app_first_opened", {}, {}}, environment());
    // Without this wait the sink could go before the first post has begun, and no delivery would
    // be there to give up.
    ASSERT_TRUE(server.waitForRequests(1));

    operations = PostHogTelemetrySink{};
    EXPECT_TRUE(watched.expired());
    // The answers are released only after the sink has gone, so an answer cannot be what ended the
    // delivery. The request count stays at 1 because the second event was still queued and was
    // dropped.
    server.releaseHeldAnswers();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"PostHog telemetry gave up a delivery as Torvane quits."}));
}

}  // namespace
}  // namespace torvane::post_hog_telemetry_sink_tests
