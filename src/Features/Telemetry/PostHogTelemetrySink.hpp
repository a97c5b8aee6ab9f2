#pragma once

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "Features/Telemetry/PostHogTelemetryEnvironment.hpp"

namespace torvane {

// The five operations the analytics client needs of whatever delivers its events.
struct PostHogTelemetrySink {
    // Sets the delivery up for this environment, opted in or out; false when it cannot be (no
    // project key or no host), and then nothing is ever sent.
    std::function<bool(const PostHogTelemetryEnvironment&, bool enabled)> setup;
    std::function<void(const PostHogTelemetryEvent&, const PostHogTelemetryEnvironment&)> capture;
    std::function<void()> optIn;
    std::function<void()> optOut;
    // Sends what is queued now and returns when it is out (or failed).
    std::function<void()> flush;

    // Sends nothing: set-up always fails. The sink of builds without an analytics service.
    static PostHogTelemetrySink inert();
};

// The events allowed to leave the program, and the step every outgoing event passes last: an
// event of any other name is dropped (nothing), device, locale, network, screen, library and
// feature-flag properties are removed and "$geoip_disable" is set.
bool isAllowedAnalyticsEvent(std::string_view name);
std::optional<nlohmann::json> analyticsBeforeSend(std::string_view name, nlohmann::json properties);

// The properties of an event as sent: the environment's defaults under the event's own.
nlohmann::json analyticsEventProperties(const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment);

}  // namespace torvane
