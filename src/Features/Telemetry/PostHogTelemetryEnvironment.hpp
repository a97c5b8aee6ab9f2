#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Clock.hpp"
#include "OS/BundleReader.hpp"
#include "OS/OperatingSystemRelease.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// The analytics project this build reports to and the properties every event carries.
struct PostHogTelemetryEnvironment {
    // Without a key or a host nothing is ever sent.
    std::optional<std::string> projectToken;
    std::optional<std::string> host;
    TelemetryParameters defaultProperties;

    // From the build's configuration, the program's bundle information and the running system.
    static PostHogTelemetryEnvironment live();
    static PostHogTelemetryEnvironment make(std::optional<std::string> projectToken, std::optional<std::string> host,
                                            const os::BundleInfo& bundle, const os::OperatingSystemRelease& system,
                                            AppVariant variant);
};

// The default property `key` when it is text, else "unknown".
std::string defaultStringProperty(std::string_view key, const TelemetryParameters& properties);

// One event as the analytics client hands it to the sink.
struct PostHogTelemetryEvent {
    std::string name;
    TelemetryParameters properties;
    WallTime timestamp;

    bool operator==(const PostHogTelemetryEvent&) const = default;
};

}  // namespace torvane
