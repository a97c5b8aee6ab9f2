/*
 * Defines which settings properties may go to analytics, filters property maps against that list,
 * and reduces counts and durations to coarse buckets. The bucket helpers and the allow-list are
 * coupled by their texts: a label that a helper returns but the list lacks would be dropped by the
 * filter. The JSON functions carry the properties unchanged in both directions.
 */
#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"

#include <nlohmann/json.hpp>

namespace torvane {

// The set is built on the first call, which the language makes thread-safe, and the returned
// reference stays valid afterwards. A new boolean property must be added here or
// `filteredProperties` drops it.
const std::unordered_set<std::string>& TelemetrySettingsSnapshot::allowedBooleanKeys() {
    static const std::unordered_set<std::string> keys = {
        "app_shortcuts_include_shift",
        "automatic_profile_switching_enabled",
        "cycle_app_windows_shortcut_configured",
        "cycle_workspace_windows_shortcut_configured",
        "dock_icon_visible",
        "focused_window_flash_enabled",
        "internal_hyper_key_enabled",
        "launch_at_login_enabled",
        "layout_enabled",
        "move_reopened_windows_to_pointer_display",
        "precise_window_focus_enabled",
        "quick_layout_animation_enabled",
        "shortcut_replay_enabled",
        "tidy_up_common_layouts_enabled",
        "tidy_up_nearby_edges_enabled",
        "tidy_up_offscreen_windows_enabled",
        "tidy_up_outer_screen_gaps_enabled",
        "tidy_up_oversized_windows_enabled",
        "tidy_up_split_gaps_enabled",
        "tidy_up_tiny_overlaps_enabled",
        "vim_navigation_enabled",
        "window_history_back_shortcut_configured",
        "window_history_forward_shortcut_configured",
        "workspace_editor_enabled",
    };
    return keys;
}

const std::unordered_map<std::string, std::unordered_set<std::string>>&
TelemetrySettingsSnapshot::allowedStringValues() {
    // Must list every text that `telemetryCountBucket` can return, because all count properties
    // share this set.
    static const std::unordered_set<std::string> countBuckets = {"0", "1", "2-5", "6-10", "11+"};
    static const std::unordered_map<std::string, std::unordered_set<std::string>> values = {
        {"built_in_hyper_key_source", {"capsLock", "rightCommand"}},
        {"configured_shortcuts_bucket", countBuckets},
        {"direct_shortcut_window_selection_mode", {"intelligent", "lastFocused"}},
        {"finder_destination_shortcut_count_bucket", countBuckets},
        {"focused_app_window_switching_mode", {"disabled", "followPointer", "cycleAllWindows"}},
        {"minimized_window_include_count_bucket", countBuckets},
        {"profile_count_bucket", countBuckets},
        {"quick_layout_animation_duration_bucket", {"100-150ms", "200-300ms", "350ms+"}},
        {"quick_layout_appearance", {"overlay", "compact"}},
        {"quick_layout_hold_duration_bucket", {"150-350ms", "400-650ms", "700ms+"}},
        {"shortcut_group_count_bucket", countBuckets},
        {"temporary_shortcut_target_mode", {"app", "focusedWindow"}},
        {"tidy_up_enabled_rule_count_bucket", countBuckets},
        {"window_layout_gap", {"none", "compact", "standard", "spacious", "generous"}},
        {"window_resize_edge_behavior", {"adaptive", "resizeBothDimensions", "ignoreEdges"}},
        {"window_resize_grid_density", {"coarse", "standard", "fine"}},
        {"workspace_focus_behavior", {"focusNextWindow", "keepPlacedWindowFocused", "assignNewlyFocusedWindows"}},
    };
    return values;
}

// For example, {"layout_enabled": true, "window_layout_gap": "huge"} keeps only the first entry,
// because "huge" is not among the values listed for that key.
TelemetryParameters TelemetrySettingsSnapshot::filteredProperties(const TelemetryParameters& properties) {
    const auto& booleanKeys = allowedBooleanKeys();
    const auto& stringValues = allowedStringValues();
    TelemetryParameters filtered;
    for (const auto& [key, value] : properties) {
        if (booleanKeys.contains(key)) {
            if (value.kind() == TelemetryValue::Kind::boolean) filtered.emplace(key, value);
            // A boolean key ends here even when its value had the wrong type, so it is not looked
            // up again as a string key.
            continue;
        }
        const auto allowed = stringValues.find(key);
        if (allowed == stringValues.end()) continue;
        // `stringValue` returns null for integers and booleans, so the null test has to come
        // before the set lookup.
        if (const auto* text = value.stringValue(); text != nullptr && allowed->second.contains(*text)) {
            filtered.emplace(key, value);
        }
    }
    return filtered;
}

// The tests run in ascending order and each relies on the ones before it: 5 gives "2-5", 6 gives
// "6-10", and a negative count gives "0".
std::string telemetryCountBucket(std::int64_t count) {
    if (count < 1) return "0";
    if (count == 1) return "1";
    if (count <= 5) return "2-5";
    if (count <= 10) return "6-10";
    return "11+";
}

// Only the upper bounds decide, so a value between two labels goes to the higher one: 0.38 gives
// "400-650ms". Anything below 0.15 still reads "150-350ms".
std::string telemetryHoldDurationBucket(double seconds) {
    if (seconds <= 0.35) return "150-350ms";
    if (seconds <= 0.65) return "400-650ms";
    return "700ms+";
}

// Works like the hold buckets: 0.18 gives "200-300ms" and 0 gives "100-150ms". The labels must
// stay equal to those listed for "quick_layout_animation_duration_bucket".
std::string telemetryAnimationDurationBucket(double seconds) {
    if (seconds <= 0.15) return "100-150ms";
    if (seconds <= 0.3) return "200-300ms";
    return "350ms+";
}

void to_json(nlohmann::json& json, const TelemetrySettingsSnapshot& snapshot) {
    json = nlohmann::json::object();
    json["properties"] = snapshot.properties;
}

// `at` throws when "properties" is missing, and an undecodable value throws as well. The
// assignment comes last, so `snapshot` keeps its old content in both cases.
void from_json(const nlohmann::json& json, TelemetrySettingsSnapshot& snapshot) {
    snapshot.properties = json.at("properties").get<TelemetryParameters>();
}

}  // namespace torvane
