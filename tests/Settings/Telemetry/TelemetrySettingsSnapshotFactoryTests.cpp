/*
 * Checks how the settings are turned into a flat set of telemetry properties. Switches are
 * reported as booleans, options as the name of the chosen case, and counts and durations as coarse
 * buckets instead of exact numbers. The profile count and the launch-at-login state are not read
 * from the settings but passed in beside them. One test pins the complete default set, one uses a
 * profile with many changed options, and the last walks the edges of the buckets.
 */
#include <gtest/gtest.h>

#include "Settings/AppSettings.hpp"
#include "Settings/SettingsTestSupport.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

namespace torvane::telemetry_settings_snapshot_factory_tests {
namespace {

// The key and name are fixed because only the number of bindings and their policy matter to the
// properties tested with it.
AppBinding bindingWith(MinimizedWindowPolicy policy) {
    AppBinding binding;
    binding.id = Uuid::random();
    binding.app.fallbackName = "App";
    binding.keyBinding = KeyBinding{0, "A"};
    binding.minimizedWindowPolicy = policy;
    return binding;
}

TEST(TelemetrySettingsSnapshotFactory, DefaultsGiveThirtyNineAllowedProperties) {
    // No launch-at-login state is given here, so that property is left out altogether and 39
    // remain.
    const auto snapshot = telemetrySettingsSnapshot(AppSettings::defaults(), 1, std::nullopt);
    EXPECT_EQ(snapshot.properties.size(), 39u);
    // The filter must return the set unchanged, which shows that each property produced is on the
    // allowed list. A new property has to be added there as well as to the expected set below.
    EXPECT_EQ(TelemetrySettingsSnapshot::filteredProperties(snapshot.properties), snapshot.properties);
    // The whole set is compared, so an added, renamed or missing property fails here and not only
    // a changed value.
    EXPECT_EQ(snapshot.properties, (TelemetryParameters{
                                       {"app_shortcuts_include_shift", false},
                                       {"built_in_hyper_key_source", "capsLock"},
                                       {"configured_shortcuts_bucket", "0"},
                                       {"cycle_app_windows_shortcut_configured", false},
                                       {"cycle_workspace_windows_shortcut_configured", false},
                                       {"direct_shortcut_window_selection_mode", "intelligent"},
                                       {"dock_icon_visible", true},
                                       {"finder_destination_shortcut_count_bucket", "0"},
                                       {"focused_app_window_switching_mode", "cycleAllWindows"},
                                       {"focused_window_flash_enabled", false},
                                       {"internal_hyper_key_enabled", true},
                                       {"layout_enabled", true},
                                       {"minimized_window_include_count_bucket", "0"},
                                       {"move_reopened_windows_to_pointer_display", false},
                                       {"precise_window_focus_enabled", true},
                                       {"profile_count_bucket", "1"},
                                       {"quick_layout_animation_duration_bucket", "200-300ms"},
                                       {"quick_layout_animation_enabled", true},
                                       {"quick_layout_appearance", "compact"},
                                       {"quick_layout_hold_duration_bucket", "400-650ms"},
                                       {"shortcut_group_count_bucket", "0"},
                                       {"shortcut_replay_enabled", false},
                                       {"temporary_shortcut_target_mode", "focusedWindow"},
                                       {"tidy_up_common_layouts_enabled", true},
                                       {"tidy_up_enabled_rule_count_bucket", "6-10"},
                                       {"tidy_up_nearby_edges_enabled", true},
                                       {"tidy_up_offscreen_windows_enabled", true},
                                       {"tidy_up_outer_screen_gaps_enabled", false},
                                       {"tidy_up_oversized_windows_enabled", true},
                                       {"tidy_up_split_gaps_enabled", true},
                                       {"tidy_up_tiny_overlaps_enabled", true},
                                       {"vim_navigation_enabled", false},
                                       {"window_history_back_shortcut_configured", false},
                                       {"window_history_forward_shortcut_configured", false},
                                       {"window_layout_gap", "standard"},
                                       {"window_resize_edge_behavior", "ignoreEdges"},
                                       {"window_resize_grid_density", "standard"},
                                       {"workspace_editor_enabled", true},
                                       {"workspace_focus_behavior", "focusNextWindow"},
                                   }));

    const auto withLaunchAtLogin = telemetrySettingsSnapshot(AppSettings::defaults(), 1, false);
    // A known state of false is reported as a value and raises the count to 40; only an absent
    // state drops the property.
    EXPECT_EQ(withLaunchAtLogin.properties.size(), 40u);
    EXPECT_EQ(withLaunchAtLogin.properties.at("launch_at_login_enabled"), TelemetryValue(false));
}

TEST(TelemetrySettingsSnapshotFactory, EveryOptionIsReportedByItsCaseName) {
    // The second argument supplies settings that are held apart from the profile, so both parts
    // have to reach the snapshot.
    AppSettings settings(testing::profileUsingEveryRecord(), AppGlobalSettings{true, false, false});
    const auto properties = telemetrySettingsSnapshot(settings, 12, true).properties;
    EXPECT_EQ(properties.size(), 40u);
    EXPECT_EQ(TelemetrySettingsSnapshot::filteredProperties(properties), properties);
    // Only some of the 40 properties are listed. The count and the filter check above still cover
    // the rest, but a wrong value in one that is not listed would go unnoticed here.
    const TelemetryParameters expected{
        {"app_shortcuts_include_shift", true},
        {"built_in_hyper_key_source", "rightCommand"},
        {"configured_shortcuts_bucket", "2-5"},
        {"cycle_app_windows_shortcut_configured", true},
        {"direct_shortcut_window_selection_mode", "lastFocused"},
        {"dock_icon_visible", false},
        {"finder_destination_shortcut_count_bucket", "1"},  // one of the two folders has a key
        {"focused_app_window_switching_mode", "followPointer"},
        {"minimized_window_include_count_bucket", "1"},
        {"profile_count_bucket", "11+"},
        {"quick_layout_animation_duration_bucket", "350ms+"},
        {"quick_layout_hold_duration_bucket", "700ms+"},
        {"quick_layout_appearance", "overlay"},
        {"shortcut_group_count_bucket", "2-5"},
        {"temporary_shortcut_target_mode", "app"},
        {"tidy_up_enabled_rule_count_bucket", "2-5"},
        {"tidy_up_outer_screen_gaps_enabled", true},
        {"window_layout_gap", "generous"},
        {"window_resize_edge_behavior", "adaptive"},
        {"window_resize_grid_density", "fine"},
        {"workspace_editor_enabled", false},
        {"workspace_focus_behavior", "assignNewlyFocusedWindows"},
    };
    for (const auto& [key, value] : expected) {
        // The key is added to the failure message, since the compared values alone, often just
        // true or false, would not tell which property failed.
        SCOPED_TRACE(key);
        EXPECT_EQ(properties.at(key), value);
    }
}

TEST(TelemetrySettingsSnapshotFactory, CountsAndDurationsFallIntoTheirBuckets) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // convert to it.
        void (*change)(AppSettings&);
        const char* key;
        const char* bucket;
    };
    // The values lie on or near the bucket edges. Counts change bucket at 6 and 11. Six tidy up
    // rules are on by default, so switching on the outer gaps makes seven, still "6-10". An upper
    // edge belongs to its bucket: 0.65 s is "400-650ms". The labels leave gaps, and 0.31 s, which
    // lies between 300 and 350 ms, goes to the upper bucket. The repeated bindings are copies with
    // one id, so records are counted and not distinct ids.
    const Case cases[] = {
        {"6 bindings", [](AppSettings& s) { s.bindings.assign(6, bindingWith(MinimizedWindowPolicy::ignoreWhenCycling)); },
         "configured_shortcuts_bucket", "6-10"},
        {"11 bindings", [](AppSettings& s) { s.bindings.assign(11, bindingWith(MinimizedWindowPolicy::ignoreWhenCycling)); },
         "configured_shortcuts_bucket", "11+"},
        {"10 including minimized",
         [](AppSettings& s) { s.bindings.assign(10, bindingWith(MinimizedWindowPolicy::includeWhenCycling)); },
         "minimized_window_include_count_bucket", "6-10"},
        {"no tidy up rule", [](AppSettings& s) { s.tidyUp = TidyUpSettings{false, false, false, false, false, false, false}; },
         "tidy_up_enabled_rule_count_bucket", "0"},
        {"all tidy up rules", [](AppSettings& s) { s.tidyUp.outerScreenGaps = true; }, "tidy_up_enabled_rule_count_bucket", "6-10"},
        {"hold 0.35", [](AppSettings& s) { s.quickLayoutHoldDuration = 0.35; }, "quick_layout_hold_duration_bucket", "150-350ms"},
        {"hold 0.5", [](AppSettings& s) { s.quickLayoutHoldDuration = 0.5; }, "quick_layout_hold_duration_bucket", "400-650ms"},
        {"hold 0.65", [](AppSettings& s) { s.quickLayoutHoldDuration = 0.65; }, "quick_layout_hold_duration_bucket", "400-650ms"},
        {"hold 0.7", [](AppSettings& s) { s.quickLayoutHoldDuration = 0.7; }, "quick_layout_hold_duration_bucket", "700ms+"},
        {"animation 0.15", [](AppSettings& s) { s.quickLayoutAnimationDuration = 0.15; },
         "quick_layout_animation_duration_bucket", "100-150ms"},
        {"animation 0.2", [](AppSettings& s) { s.quickLayoutAnimationDuration = 0.2; },
         "quick_layout_animation_duration_bucket", "200-300ms"},
        {"animation 0.31", [](AppSettings& s) { s.quickLayoutAnimationDuration = 0.31; },
         "quick_layout_animation_duration_bucket", "350ms+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from fresh defaults, so the change made by one row cannot carry over
        // into the next.
        AppSettings settings = AppSettings::defaults();
        c.change(settings);
        EXPECT_EQ(telemetrySettingsSnapshot(settings, 1, std::nullopt).properties.at(c.key), TelemetryValue(c.bucket));
    }
    // The profile count comes in as a plain number, and a negative one is reported as "0" like an
    // empty list. The other values are the lower edges of "1", "6-10" and "11+" and the upper edge
    // of "2-5".
    for (const auto& [count, bucket] : {std::pair{0, "0"}, {-1, "0"}, {1, "1"}, {5, "2-5"}, {6, "6-10"}, {11, "11+"}}) {
        EXPECT_EQ(telemetrySettingsSnapshot(AppSettings::defaults(), count, std::nullopt).properties.at("profile_count_bucket"),
                  TelemetryValue(bucket))
            << count;
    }
}

}  // namespace
}  // namespace torvane::telemetry_settings_snapshot_factory_tests
