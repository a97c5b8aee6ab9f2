#include "Features/Telemetry/PostHogHttpSink.hpp"

#include <fmt/format.h>

#include "Foundation/ErrorDescription.hpp"
#include "Foundation/Utf8.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/HttpClient.hpp"

namespace torvane {

std::shared_ptr<PostHogHttpSink> PostHogHttpSink::make(os::HttpClient& http, Logger logger,
                                                       std::chrono::milliseconds timeout) {
    return std::make_shared<PostHogHttpSink>(http, std::move(logger), timeout);
}

PostHogHttpSink::PostHogHttpSink(os::HttpClient& http, Logger logger, std::chrono::milliseconds timeout)
    : http_(http),
      logger_(std::move(logger)),
      timeout_(timeout),
      queue_("dev.brandvik.Torvane.analytics-delivery", [logger = logger_](const std::string&, std::exception_ptr error) {
          logger.error(fmt::format("PostHog telemetry delivery failed: {}", describeError(error)));
      }) {}

PostHogTelemetrySink PostHogHttpSink::operations() {
    auto self = shared_from_this();
    return {[self](const PostHogTelemetryEnvironment& environment, bool enabled) { return self->setup(environment, enabled); },
            [self](const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment) {
                self->capture(event, environment);
            },
            [self] { self->optIn(); }, [self] { self->optOut(); }, [self] { self->flush(); }};
}

bool PostHogHttpSink::setup(const PostHogTelemetryEnvironment& environment, bool enabled) {
    if (!environment.projectToken || !environment.host) return false;
    std::string host = *environment.host;
    while (host.ends_with('/')) host.pop_back();
    {
        std::lock_guard lock(mutex_);
        captureURL_ = host + "/capture/";
        projectKey_ = *environment.projectToken;
    }
    optedOut_ = !enabled;
    return true;
}

void PostHogHttpSink::capture(const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment) {
    auto properties = analyticsEventProperties(event, environment);
    properties["$process_person_profile"] = false;
    auto filtered = analyticsBeforeSend(event.name, std::move(properties));
    if (!filtered || optedOut_) return;
    std::string url;
    nlohmann::json body;
    {
        std::lock_guard lock(mutex_);
        if (!captureURL_) return;
        url = *captureURL_;
        body = {{"api_key", projectKey_},
                {"event", event.name},
                {"distinct_id", utf8::lowercased(Uuid::random().text())},
                {"properties", std::move(*filtered)},
                {"timestamp", logTimestampText(event.timestamp)}};
    }
    queue_.async([self = shared_from_this(), url = std::move(url), text = body.dump()] { self->deliver(url, text); });
}

void PostHogHttpSink::flush() {
    queue_.sync([] {});
}

void PostHogHttpSink::deliver(const std::string& url, const std::string& body) {
    // The user may have opted out since the event was queued.
    if (optedOut_) return;
    os::HttpRequest request;
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = body;
    request.timeout = timeout_;
    try {
        const auto response = http_.send(request);
        if (response.statusCode < 200 || response.statusCode > 299) {
            logger_.error(fmt::format("PostHog telemetry delivery failed with HTTP {}", response.statusCode));
        }
    } catch (const os::HttpTransportError& error) {
        logger_.error(fmt::format("PostHog telemetry delivery failed: {}", error.what()));
    }
}

}  // namespace torvane
