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
// A host that is not an https address (plain http only to this machine) is refused at set-up.
//
// The queued deliveries never hold the sink: only its owners do (the operations it hands out), so
// it always goes on an owner's thread, never on its own worker, which could not wait for itself.
// Going (at quit), it drops the deliveries not yet begun and gives the one under way `quitGrace`
// to finish before giving it up, so quitting waits for the network that long at most (and the
// second or so libcurl takes to notice).
class PostHogHttpSink : public std::enable_shared_from_this<PostHogHttpSink> {
public:
    static constexpr std::chrono::milliseconds defaultQuitGrace{1000};

    // `http` must outlive the sink.
    static std::shared_ptr<PostHogHttpSink> make(os::HttpClient& http, Logger logger,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                                 std::chrono::milliseconds quitGrace = defaultQuitGrace);

    PostHogTelemetrySink operations();

    bool setup(const PostHogTelemetryEnvironment& environment, bool enabled);
    void capture(const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment);
    void optIn() { optedOut_ = false; }
    void optOut() { optedOut_ = true; }
    void flush();

    PostHogHttpSink(os::HttpClient& http, Logger logger, std::chrono::milliseconds timeout,
                    std::chrono::milliseconds quitGrace);
    ~PostHogHttpSink();
    PostHogHttpSink(const PostHogHttpSink&) = delete;
    PostHogHttpSink& operator=(const PostHogHttpSink&) = delete;

private:
    void deliver(const std::string& url, const std::string& body);
    bool shouldGiveUpDelivery() const;

    os::HttpClient& http_;
    Logger logger_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds quitGrace_;
    std::atomic<bool> optedOut_{true};
    std::atomic<bool> didLogRefusedHost_{false};
    // Set as the sink goes: from then on nothing new is posted, and the delivery under way is given
    // up once the steady clock passes the deadline.
    std::atomic<bool> closing_{false};
    std::atomic<std::chrono::steady_clock::rep> giveUpAt_{0};
    std::mutex mutex_;
    std::optional<std::string> captureURL_;
    std::string projectKey_;
    // Last, so it goes first: its worker runs what is queued (which finds the sink closing) and
    // ends while every other member still stands.
    SerialQueue queue_;
};

}  // namespace torvane
