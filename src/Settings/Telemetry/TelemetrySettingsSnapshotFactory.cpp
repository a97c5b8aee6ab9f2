/*
 * Flattens one set of effective settings into the property map that serves as analytics context.
 * Switches are copied as booleans, enums become their case names, and counts and durations pass
 * through the bucket helpers, so exact numbers do not appear in the result. Lists of bindings and
 * destinations are reduced to counts first. The keys and texts produced here have to agree with
 * the allow-list in `TelemetrySettingsSnapshot`, which is kept separately.
 */
#include "Settings/Telemetry/TelemetrySettingsSnapshotFactory.hpp"

#include <algorithm>
#include <string>

#include "Settings/AppSettings.hpp"

namespace torvane {

namespace {

// One template serves every settings enum, with `rawValue` chosen by the argument's type. Renaming
// a raw value therefore also changes the analytics text, and the allow-list must change with it.
TelemetryValue caseName(auto value) { return TelemetryValue::string(std::string(rawValue(value))); }

// Walks the rules instead of naming the fields, so a rule that `allCases` lists is counted without
// a change here. The result feeds the rule count bucket: three enabled rules give "2-5".
std::int64_t enabledTidyUpRuleCount(const TidyUpSettings& tidyUp) {
    std::int64_t count = 0;
    for (const TidyUpRule rule : allCases<TidyUpRule>()) {
        // `settingsKeyPath` yields a pointer to the member that holds the rule's switch, and `.*`
        // reads that member from this `tidyUp`.
        if (tidyUp.*TidyUpSettings::settingsKeyPath(rule)) ++count;
    }
    return count;
}

}  // namespace

TelemetrySettingsSnapshot telemetrySettingsSnapshot(const AppSettings& settings, std::int64_t profileCount,
                                                    std::optional<bool> launchAtLoginEnabled) {
    // `std::count_if` returns the iterator's difference type; the cast gives the exact type that
    // `telemetryCountBucket` takes.
    const auto count = [](auto first, auto last, auto predicate) {
        return static_cast<std::int64_t>(std::count_if(first, last, predicate));
    };
    // Counts only destinations that have a key assigned. With seven destinations of which three
    // have keys, the count is 3 and the bucket is "2-5".
    const std::int64_t keyedDestinations =
        count(settings.destinationBindings.begin(), settings.destinationBindings.end(),
              [](const DestinationBinding& binding) { return binding.keyBinding.has_value(); });
    // Counts the app bindings whose policy includes minimized windows when cycling; bindings with
    // any other policy add nothing.
    const std::int64_t bindingsIncludingMinimized =
        count(settings.bindings.begin(), settings.bindings.end(), [](const AppBinding& binding) {
            return binding.minimizedWindowPolicy == MinimizedWindowPolicy::includeWhenCycling;
        });
    const TidyUpSettings& tidyUp = settings.tidyUp;

    TelemetrySettingsSnapshot snapshot;
    // Each value converts implicitly to `TelemetryValue`: a `bool` becomes a boolean and a
    // `std::string` a string. A plain number would become an integer, a kind that the allow-list
    // accepts for no key, hence the buckets. Optional shortcuts go through `has_value()`, so the
    // snapshot tells that one is set but not which keys it uses. Keys must be unique, because the
    // map keeps only one entry for a repeated key.
    snapshot.properties = {
        {"app_shortcuts_include_shift", settings.appShortcutModifiers.shift},
        {"built_in_hyper_key_source", caseName(settings.builtInHyperKeySource)},
        {"configured_shortcuts_bucket", telemetryCountBucket(static_cast<std::int64_t>(settings.bindings.size()))},
        {"cycle_app_windows_shortcut_configured", settings.cycleAppWindowsShortcut.has_value()},
        {"cycle_workspace_windows_shortcut_configured", settings.cycleWorkspaceWindowsShortcut.has_value()},
        {"direct_shortcut_window_selection_mode", caseName(settings.directShortcutWindowSelectionMode)},
        {"finder_destination_shortcut_count_bucket", telemetryCountBucket(keyedDestinations)},
        {"dock_icon_visible", settings.showsDockIcon},
        {"focused_app_window_switching_mode", caseName(settings.focusedAppWindowSwitchingMode)},
        {"focused_window_flash_enabled", settings.showsFocusedWindowFlash},
        {"internal_hyper_key_enabled", settings.usesInternalHyperKey},
        {"layout_enabled", settings.isLayoutEnabled},
        {"minimized_window_include_count_bucket", telemetryCountBucket(bindingsIncludingMinimized)},
        {"move_reopened_windows_to_pointer_display", settings.movesReopenedWindowsToPointerDisplay},
        {"precise_window_focus_enabled", settings.usesPreciseWindowFocus},
        {"profile_count_bucket", telemetryCountBucket(profileCount)},
        {"quick_layout_animation_duration_bucket", telemetryAnimationDurationBucket(settings.quickLayoutAnimationDuration)},
        {"quick_layout_animation_enabled", settings.animatesQuickLayoutPlacement},
        {"quick_layout_appearance", caseName(settings.quickLayoutAppearance)},
        {"quick_layout_hold_duration_bucket", telemetryHoldDurationBucket(settings.quickLayoutHoldDuration)},
        {"shortcut_group_count_bucket", telemetryCountBucket(static_cast<std::int64_t>(settings.shortcutGroups.size()))},
        {"shortcut_replay_enabled", settings.isShortcutReplayEnabled},
        {"temporary_shortcut_target_mode", caseName(settings.temporaryShortcutTargetMode)},
        {"tidy_up_common_layouts_enabled", tidyUp.commonLayouts},
        {"tidy_up_enabled_rule_count_bucket", telemetryCountBucket(enabledTidyUpRuleCount(tidyUp))},
        {"tidy_up_nearby_edges_enabled", tidyUp.nearbyEdges},
        {"tidy_up_offscreen_windows_enabled", tidyUp.offscreenWindows},
        {"tidy_up_outer_screen_gaps_enabled", tidyUp.outerScreenGaps},
        {"tidy_up_oversized_windows_enabled", tidyUp.oversizedWindows},
        {"tidy_up_split_gaps_enabled", tidyUp.splitGaps},
        {"tidy_up_tiny_overlaps_enabled", tidyUp.tinyOverlaps},
        {"vim_navigation_enabled", settings.usesVimNavigationKeys},
        {"window_layout_gap", caseName(settings.windowLayoutGap)},
        {"window_history_back_shortcut_configured", settings.windowHistoryBackShortcut.has_value()},
        {"window_history_forward_shortcut_configured", settings.windowHistoryForwardShortcut.has_value()},
        {"window_resize_edge_behavior", caseName(settings.windowResizeEdgeBehavior)},
        {"window_resize_grid_density", caseName(settings.windowResizeGridDensity)},
        {"workspace_editor_enabled", settings.isLayoutCreatorEnabled},
        {"workspace_focus_behavior", caseName(settings.layoutCreatorFocusBehavior)},
    };
    // The condition tests whether the state is known, not whether it is on: a known `false` is
    // stored as false, while an unknown state leaves the key out.
    if (launchAtLoginEnabled) snapshot.properties.emplace("launch_at_login_enabled", *launchAtLoginEnabled);
    return snapshot;
}

}  // namespace torvane
