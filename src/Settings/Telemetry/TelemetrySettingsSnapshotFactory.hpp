#pragma once

#include <cstdint>
#include <optional>

#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"

namespace torvane {

struct AppSettings;

// The anonymous context of one set of effective settings: 39 properties (switches, case names and
// count buckets), plus "launch_at_login_enabled" when `launchAtLoginEnabled` is known. Every
// property passes the allow-list, so nothing is filtered here. `profileCount` is the number of
// profiles in the settings document.
TelemetrySettingsSnapshot telemetrySettingsSnapshot(const AppSettings& settings, std::int64_t profileCount,
                                                    std::optional<bool> launchAtLoginEnabled);

}  // namespace torvane
