#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace torvane {

// The per-day counters that are summed into the daily usage summary. The raw value is the
// counter's name in that summary.
enum class TelemetryDailyMetric {
    appSwitches,
    windowCycles,
    workspaceCycles,
    windowHistoryNavigations,
    quickLayoutOpens,
    quickLayoutsApplied,
    workspaceEditorOpens,
    workspacesApplied,
    tidyUps,
    windowsTidied,
    commandActions,
    switchFailures,
    layoutFailures,
    focusFailures,
    focusFallbacks,
    hotkeyRegistrationFailures,
    commandFailures,
};

inline constexpr std::array<TelemetryDailyMetric, 17> allTelemetryDailyMetrics = {
    TelemetryDailyMetric::appSwitches,
    TelemetryDailyMetric::windowCycles,
    TelemetryDailyMetric::workspaceCycles,
    TelemetryDailyMetric::windowHistoryNavigations,
    TelemetryDailyMetric::quickLayoutOpens,
    TelemetryDailyMetric::quickLayoutsApplied,
    TelemetryDailyMetric::workspaceEditorOpens,
    TelemetryDailyMetric::workspacesApplied,
    TelemetryDailyMetric::tidyUps,
    TelemetryDailyMetric::windowsTidied,
    TelemetryDailyMetric::commandActions,
    TelemetryDailyMetric::switchFailures,
    TelemetryDailyMetric::layoutFailures,
    TelemetryDailyMetric::focusFailures,
    TelemetryDailyMetric::focusFallbacks,
    TelemetryDailyMetric::hotkeyRegistrationFailures,
    TelemetryDailyMetric::commandFailures,
};

std::string_view rawValue(TelemetryDailyMetric metric);
// Exactly the raw values above; anything else gives nothing.
std::optional<TelemetryDailyMetric> telemetryDailyMetricFromRawValue(std::string_view rawValue);

// Raised when decoding meets a string that names no counter.
class TelemetryDailyMetricDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encoded and decoded as the raw value.
void to_json(nlohmann::json& json, TelemetryDailyMetric metric);
void from_json(const nlohmann::json& json, TelemetryDailyMetric& metric);

}  // namespace torvane
