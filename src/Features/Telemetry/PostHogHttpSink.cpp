/*
 * Turns captured events into JSON posts and sends them one at a time from a serial queue. setup
 * has to succeed before capture queues anything, because it stores the address and key that
 * capture copies under the mutex. Filtering and serialising happen on the caller's thread; the
 * worker makes the network call and logs its outcome when it fails. The opt-out and closing flags
 * are atomics, since one thread sets them while the worker reads them just before a post.
 */
#include "Features/Telemetry/PostHogHttpSink.hpp"

#include <fmt/format.h>

#include "Foundation/ErrorDescription.hpp"
#include "Foundation/Utf8.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/HttpClient.hpp"

namespace torvane {

std::shared_ptr<PostHogHttpSink> PostHogHttpSink::make(os::HttpClient& http, Logger logger,
                                                       std::chrono::milliseconds timeout,
                                                       std::chrono::milliseconds quitGrace) {
    return std::make_shared<PostHogHttpSink>(http, std::move(logger), timeout, quitGrace);
}

// The queue's error handler copies logger_, which is ready by then because members are initialised
// in declaration order and queue_ is declared last.
PostHogHttpSink::PostHogHttpSink(os::HttpClient& http, Logger logger, std::chrono::milliseconds timeout,
                                 std::chrono::milliseconds quitGrace)
    : http_(http),
      logger_(std::move(logger)),
      timeout_(timeout),
      quitGrace_(quitGrace),
      queue_("dev.brandvik.Torvane.analytics-delivery", [logger = logger_](const std::string&, std::exception_ptr error) {
          logger.error(fmt::format("PostHog telemetry delivery failed: {}", describeError(error)));
      }) {}

PostHogHttpSink::~PostHogHttpSink() {
    const auto deadline = std::chrono::steady_clock::now() + quitGrace_;
    // Stored before closing_ is set: shouldGiveUpDelivery reads them in the opposite order, so a
    // worker that sees closing_ also sees this deadline and not the initial 0, which would end its
    // request at once.
    giveUpAt_.store(deadline.time_since_epoch().count());
    closing_.store(true);
    // The queue, destroyed next, waits for the delivery under way, which gives up by the deadline.
}

bool PostHogHttpSink::shouldGiveUpDelivery() const {
    return closing_.load() && std::chrono::steady_clock::now().time_since_epoch().count() >= giveUpAt_.load();
}

PostHogTelemetrySink PostHogHttpSink::operations() {
    // Each operation holds a share of the sink, so it lives until the last of them is gone. This
    // needs a sink already owned by a shared_ptr, as make provides.
    auto self = shared_from_this();
    return {[self](const PostHogTelemetryEnvironment& environment, bool enabled) { return self->setup(environment, enabled); },
            [self](const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment) {
                self->capture(event, environment);
            },
            [self] { self->optIn(); }, [self] { self->optOut(); }, [self] { self->flush(); }};
}

bool PostHogHttpSink::setup(const PostHogTelemetryEnvironment& environment, bool enabled) {
    if (!environment.projectToken || !environment.host) return false;
    // With the trailing slashes gone, a host written with none, one or two of them gives the same
    // capture address.
    std::string host = *environment.host;
    while (host.ends_with('/')) host.pop_back();
    if (!os::isUsableWebAddress(host)) {
        // The client asks again on every later call: one line says it.
        if (didLogRefusedHost_.exchange(true)) return false;
        logger_.error(fmt::format("PostHog telemetry cannot use its host \"{}\": The server address is not a web address that "
                                  "can be used.",
                                  host));
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        captureURL_ = host + "/capture/";
        projectKey_ = *environment.projectToken;
    }
    // Lifts the initial opt-out when enabled is true, so a first successful set-up needs no
    // separate optIn.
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
    // The sink, not a reference to it: the queue is the sink's own, and goes before it does.
    queue_.async([this, url = std::move(url), text = body.dump()] { deliver(url, text); });
}

// The empty task runs only after the deliveries queued before it, so this blocks the caller until
// they have finished or failed.
void PostHogHttpSink::flush() {
    queue_.sync([] {});
}

void PostHogHttpSink::deliver(const std::string& url, const std::string& body) {
    // The user may have opted out since the event was queued; at quit, what has not begun is dropped.
    if (optedOut_ || closing_) return;
    os::HttpRequest request;
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = body;
    request.timeout = timeout_;
    // Lets a request under way end early at quit instead of using up its whole timeout_, 10
    // seconds by default.
    request.shouldGiveUp = [this] { return shouldGiveUpDelivery(); };
    try {
        const auto response = http_.send(request);
        if (response.statusCode < 200 || response.statusCode > 299) {
            logger_.error(fmt::format("PostHog telemetry delivery failed with HTTP {}", response.statusCode));
        }
    } catch (const os::HttpTransportError& error) {
        if (error.kind() == os::HttpTransportError::Kind::cancelled) {
            logger_.info("PostHog telemetry gave up a delivery as Torvane quits.");
            return;
        }
        logger_.error(fmt::format("PostHog telemetry delivery failed: {}", error.what()));
    }
}

}  // namespace torvane
