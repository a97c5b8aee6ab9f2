#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json_fwd.hpp>

#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// The anonymous settings context that accompanies analytics: snake_case keys with booleans,
// case names and coarse buckets, never anything that could identify the user. Every property
// that leaves the process passes the allow-list below.
//
// Building the snapshot of one set of effective settings (39 properties, plus
// "launch_at_login_enabled" when known) belongs beside the settings model, as a factory
//   TelemetrySettingsSnapshot telemetrySettingsSnapshot(const AppSettings& settings,
//       std::int64_t profileCount, std::optional<bool> launchAtLoginEnabled);
// built from the bucket helpers here; nothing in this folder depends on the settings types.
struct TelemetrySettingsSnapshot {
    TelemetryParameters properties;

    bool operator==(const TelemetrySettingsSnapshot&) const = default;

    // Exactly the entries that pass the allow-list: a boolean key with a boolean value, or a
    // string key with a string from that key's set. Everything else is dropped silently.
    static TelemetryParameters filteredProperties(const TelemetryParameters& properties);

    // The allow-list, built once and shared by all threads.
    static const std::unordered_set<std::string>& allowedBooleanKeys();
    static const std::unordered_map<std::string, std::unordered_set<std::string>>& allowedStringValues();
};

// "0" below 1, "1", "2-5", "6-10", "11+".
std::string telemetryCountBucket(std::int64_t count);
// Quick Layout hold duration in seconds: up to 0.35 "150-350ms", up to 0.65 "400-650ms", else "700ms+".
std::string telemetryHoldDurationBucket(double seconds);
// Placement animation duration in seconds: up to 0.15 "100-150ms", up to 0.3 "200-300ms", else "350ms+".
std::string telemetryAnimationDurationBucket(double seconds);

// Encoded as {"properties": {...}}; decoding reads the same shape and does not filter.
void to_json(nlohmann::json& json, const TelemetrySettingsSnapshot& snapshot);
void from_json(const nlohmann::json& json, TelemetrySettingsSnapshot& snapshot);

}  // namespace torvane
