/*
 * Converts daily counters to and from their snake_case names, both for direct lookup and for JSON.
 * The switch in rawValue is the one place that spells the names; decoding searches
 * allTelemetryDailyMetrics and compares each counter's rawValue, so both directions share that
 * spelling. The JSON functions build on these two and report bad input by throwing.
 */
#include "Features/Telemetry/TelemetryDailyMetric.hpp"

#include <string>

#include <nlohmann/json.hpp>

namespace torvane {

// The views point at string literals, so they stay valid for the whole run. With no default case,
// a compiler's switch warning can point out an enumerator that was added without a name.
std::string_view rawValue(TelemetryDailyMetric metric) {
    switch (metric) {
    case TelemetryDailyMetric::appSwitches: return "app_switches";
    case TelemetryDailyMetric::windowCycles: return "window_cycles";
    case TelemetryDailyMetric::workspaceCycles: return "workspace_cycles";
    case TelemetryDailyMetric::windowHistoryNavigations: return "window_history_navigations";
    case TelemetryDailyMetric::quickLayoutOpens: return "quick_layout_opens";
    case TelemetryDailyMetric::quickLayoutsApplied: return "quick_layouts_applied";
    case TelemetryDailyMetric::workspaceEditorOpens: return "workspace_editor_opens";
    case TelemetryDailyMetric::workspacesApplied: return "workspaces_applied";
    case TelemetryDailyMetric::tidyUps: return "tidy_ups";
    case TelemetryDailyMetric::windowsTidied: return "windows_tidied";
    case TelemetryDailyMetric::commandActions: return "command_actions";
    case TelemetryDailyMetric::switchFailures: return "switch_failures";
    case TelemetryDailyMetric::layoutFailures: return "layout_failures";
    case TelemetryDailyMetric::focusFailures: return "focus_failures";
    case TelemetryDailyMetric::focusFallbacks: return "focus_fallbacks";
    case TelemetryDailyMetric::hotkeyRegistrationFailures: return "hotkey_registration_failures";
    case TelemetryDailyMetric::commandFailures: return "command_failures";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return {};
}

std::optional<TelemetryDailyMetric> telemetryDailyMetricFromRawValue(std::string_view raw) {
    // A new counter must also be in the array; with a switch case alone it would encode but not
    // decode.
    for (const auto metric : allTelemetryDailyMetrics) {
        if (rawValue(metric) == raw) return metric;
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, TelemetryDailyMetric metric) { json = std::string(rawValue(metric)); }

void from_json(const nlohmann::json& json, TelemetryDailyMetric& metric) {
    if (json.is_string()) {
        if (const auto decoded = telemetryDailyMetricFromRawValue(json.get_ref<const std::string&>())) {
            metric = *decoded;
            return;
        }
        throw TelemetryDailyMetricDecodingError("\"" + json.get<std::string>() + "\" is not a daily usage counter.");
    }
    // Numbers, null, arrays and objects end here, with metric left unchanged.
    throw TelemetryDailyMetricDecodingError("A daily usage counter must be a string, but the JSON value was " +
                                            std::string(json.type_name()) + ".");
}

}  // namespace torvane
