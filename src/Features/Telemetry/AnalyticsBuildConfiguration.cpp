/*
 * Cleans the three compile-time texts independently, so an absent key leaves a configured host or
 * feedback address in place.
 */
#include "Features/Telemetry/AnalyticsBuildConfiguration.hpp"

#include "Foundation/Text.hpp"

namespace torvane {

std::optional<std::string> configurationString(std::string_view text) {
    auto value = trimmedNonEmpty(text);
    if (!value) return std::nullopt;
    if (value->starts_with("$(") || value->starts_with("${")) return std::nullopt;
    // The size check keeps a lone "@", both first and last character, from passing as a
    // placeholder.
    if (value->size() >= 2 && value->front() == '@' && value->back() == '@') return std::nullopt;
    return value;
}

AnalyticsBuildConfiguration AnalyticsBuildConfiguration::current() {
    return {configurationString(TORVANE_ANALYTICS_PROJECT_KEY), configurationString(TORVANE_ANALYTICS_HOST),
            configurationString(TORVANE_FEEDBACK_URL)};
}

}  // namespace torvane
