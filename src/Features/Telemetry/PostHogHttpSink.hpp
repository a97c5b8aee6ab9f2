#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "Features/Telemetry/PostHogTelemetrySink.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/SerialQueue.hpp"

namespace torvane {

namespace os {
class HttpClient;
}

// Delivers analytics events itself: each captured event is posted as one JSON request to the
// service's capture address ("<host>/capture/") on a queue of its own, so the analytics client
// never waits for the network. Anonymous: every event gets a fresh random identifier and asks for
// no person profile. A failed delivery (an error status, no answer in time) is logged and the
// event dropped; nothing is retried or stored. Opted out, nothing is posted, queued events included.
class PostHogHttpSink : public std::enable_shared_from_this<PostHogHttpSink> {
public:
    // `http` must outlive the sink and its queue.
    static std::shared_ptr<PostHogHttpSink> make(os::HttpClient& http, Logger logger,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

    PostHogTelemetrySink operations();

    bool setup(const PostHogTelemetryEnvironment& environment, bool enabled);
    void capture(const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment);
    void optIn() { optedOut_ = false; }
    void optOut() { optedOut_ = true; }
    void flush();

    PostHogHttpSink(os::HttpClient& http, Logger logger, std::chrono::milliseconds timeout);

private:
    void deliver(const std::string& url, const std::string& body);

    os::HttpClient& http_;
    Logger logger_;
    std::chrono::milliseconds timeout_;
    std::atomic<bool> optedOut_{true};
    std::mutex mutex_;
    std::optional<std::string> captureURL_;
    std::string projectKey_;
    SerialQueue queue_;
};

}  // namespace torvane
