/*
 * Shapes an event's properties for delivery and decides which events may go out.
 * `analyticsEventProperties` first merges defaults and event properties into one JSON object;
 * `analyticsBeforeSend` then checks the name against one table and strips keys by another, so a
 * new event or banned key is a table change. The inert sink stands in where nothing is to be
 * delivered.
 */
#include "Features/Telemetry/PostHogTelemetrySink.hpp"

#include <array>
#include <string_view>

namespace torvane {
namespace {

constexpr std::array<std::string_view, 9> allowedEventNames{
    "analytics_verification", "app_first_opened",       "feedback_submitted",
    "first_quick_layout_applied", "first_shortcut_configured", "first_switch_completed",
    "onboarding_completed",   "setting_changed",        "usage_daily"};

constexpr std::array<std::string_view, 24> removedPropertyKeys{
    "$active_feature_flags", "$app_build",       "$app_name",          "$app_namespace",   "$app_version",
    "$device_manufacturer",  "$device_model",    "$device_name",       "$device_type",     "$is_emulator",
    "$is_ios_running_on_mac", "$is_mac_catalyst_app", "$is_sideloaded", "$is_testflight",  "$lib_version",
    "$locale",               "$network_cellular", "$network_wifi",     "$os_name",         "$os_version",
    "$screen_height",        "$screen_width",    "$session_id",        "$timezone"};

}  // namespace

// Each operation gets a real callable, because calling an empty `std::function` would throw.
PostHogTelemetrySink PostHogTelemetrySink::inert() {
    return {[](const PostHogTelemetryEnvironment&, bool) { return false; },
            [](const PostHogTelemetryEvent&, const PostHogTelemetryEnvironment&) {}, [] {}, [] {}, [] {}};
}

bool isAllowedAnalyticsEvent(std::string_view name) {
    for (const auto allowed : allowedEventNames) {
        if (allowed == name) return true;
    }
    return false;
}

std::optional<nlohmann::json> analyticsBeforeSend(std::string_view name, nlohmann::json properties) {
    if (!isAllowedAnalyticsEvent(name)) return std::nullopt;
    // Erasing by key throws on anything but an object, so null or an array becomes an empty object
    // and the event goes out with "$geoip_disable" alone.
    if (!properties.is_object()) properties = nlohmann::json::object();
    for (const auto key : removedPropertyKeys) properties.erase(std::string(key));
    for (auto entry = properties.begin(); entry != properties.end();) {
        // `erase` returns the entry after the removed one; stepping on from an erased iterator
        // would be undefined.
        entry = entry.key().starts_with("$feature/") ? properties.erase(entry) : std::next(entry);
    }
    // Set last, so it also overrides a false value the event brought along.
    properties["$geoip_disable"] = true;
    return properties;
}

nlohmann::json analyticsEventProperties(const PostHogTelemetryEvent& event, const PostHogTelemetryEnvironment& environment) {
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [key, value] : environment.defaultProperties) properties[key] = value;
    // Written second, so the event wins: a "usage_daily" summary keeps the "app_version" its day
    // was counted under, even after an update.
    for (const auto& [key, value] : event.properties) properties[key] = value;
    return properties;
}

}  // namespace torvane
