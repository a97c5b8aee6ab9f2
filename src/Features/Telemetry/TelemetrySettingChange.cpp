/*
 * Decides whether a changed setting is reported, and under which name. Three tables translate the
 * app's setting names: settings mirrored in the context, optional shortcuts and one-off actions.
 * The lookup goes through them in that order and checks the value by the rule of the table that
 * matched. The result carries the reported name, the value as given and, for the first two tables,
 * a context update; anything else gives nothing.
 */
#include "Features/Telemetry/TelemetrySettingChange.hpp"

#include <unordered_map>
#include <unordered_set>

#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"

namespace torvane {

namespace {

// Settings that are also properties of the settings context.
const std::unordered_map<std::string, std::string>& snapshotSettingKeys() {
    // A local static is built once, on the first call, even when several threads arrive together.
    // It also avoids any dependence on the initialization order of globals.
    static const std::unordered_map<std::string, std::string> keys = {
        {"windowLayoutGap", "window_layout_gap"},
        {"usesInternalHyperKey", "internal_hyper_key_enabled"},
        {"appShortcutsIncludeShift", "app_shortcuts_include_shift"},
        {"layoutEnabled", "layout_enabled"},
        {"builtInHyperKeySource", "built_in_hyper_key_source"},
        {"layoutCreatorEnabled", "workspace_editor_enabled"},
        {"layoutCreatorFocusBehavior", "workspace_focus_behavior"},
        {"quickLayoutHoldDuration", "quick_layout_hold_duration_bucket"},
        {"quickLayoutAppearance", "quick_layout_appearance"},
        {"windowResizeGridDensity", "window_resize_grid_density"},
        {"windowResizeEdgeBehavior", "window_resize_edge_behavior"},
        {"quickLayoutPlacementAnimationEnabled", "quick_layout_animation_enabled"},
        {"quickLayoutAnimationDuration", "quick_layout_animation_duration_bucket"},
        {"usesVimNavigationKeys", "vim_navigation_enabled"},
        {"tidyUpCommonLayouts", "tidy_up_common_layouts_enabled"},
        {"tidyUpOffscreenWindows", "tidy_up_offscreen_windows_enabled"},
        {"tidyUpOversizedWindows", "tidy_up_oversized_windows_enabled"},
        {"tidyUpTinyOverlaps", "tidy_up_tiny_overlaps_enabled"},
        {"tidyUpSplitGaps", "tidy_up_split_gaps_enabled"},
        {"tidyUpNearbyEdges", "tidy_up_nearby_edges_enabled"},
        {"tidyUpOuterScreenGaps", "tidy_up_outer_screen_gaps_enabled"},
        {"showsDockIcon", "dock_icon_visible"},
        {"showsFocusedWindowFlash", "focused_window_flash_enabled"},
        {"directShortcutWindowSelectionMode", "direct_shortcut_window_selection_mode"},
        {"focusedAppWindowSwitchingMode", "focused_app_window_switching_mode"},
        {"temporaryShortcutTargetMode", "temporary_shortcut_target_mode"},
        {"movesReopenedWindowsToPointerDisplay", "move_reopened_windows_to_pointer_display"},
        {"usesPreciseWindowFocus", "precise_window_focus_enabled"},
        {"shortcutReplayEnabled", "shortcut_replay_enabled"},
        {"launchAtLogin", "launch_at_login_enabled"},
        {"automaticProfileSwitching", "automatic_profile_switching_enabled"},
    };
    return keys;
}

// Optional global shortcuts: reported as "changed" or "removed", and in the context as whether
// one is configured.
const std::unordered_map<std::string, std::string>& optionalShortcutKeys() {
    // These keys name the reported setting; make appends "_configured" to get the context
    // property.
    static const std::unordered_map<std::string, std::string> keys = {
        {"cycleAppWindowsShortcut", "cycle_app_windows_shortcut"},
        {"cycleWorkspaceWindowsShortcut", "cycle_workspace_windows_shortcut"},
        {"windowHistoryBackShortcut", "window_history_back_shortcut"},
        {"windowHistoryForwardShortcut", "window_history_forward_shortcut"},
    };
    return keys;
}

// The reported name of an action and the exact, case-sensitive strings it may carry.
struct ActionSetting {
    std::string key;
    std::unordered_set<std::string> acceptedValues;
};

// One-off actions: reported with a value from a fixed set, never part of the context.
const std::unordered_map<std::string, ActionSetting>& actionSettings() {
    // Each value set is a closed list: a value missing here makes make return nothing, so a new
    // action value has to be added before it is reported.
    static const std::unordered_map<std::string, ActionSetting> settings = {
        {"minimizedWindowPolicy", {"minimized_window_policy", {"ignoreWhenCycling", "includeWhenCycling"}}},
        {"activeProfile", {"active_profile", {"changed"}}},
        {"profile", {"profile", {"created", "renamed", "updated", "iconChanged", "deleted"}}},
        {"appShortcut", {"app_shortcut", {"added", "updated", "removed"}}},
        {"shortcutGroup", {"shortcut_group", {"saved", "removed"}}},
        {"transientAppShortcut", {"transient_app_shortcut", {"added"}}},
        {"resetDefaults", {"reset_defaults", {"completed"}}},
    };
    return settings;
}

}  // namespace

// The tables share no setting name, so their order does not affect the result. A match is final: a
// rejected value returns at once and is not tried against the later tables.
std::optional<TelemetrySettingChange> TelemetrySettingChange::make(std::string_view setting,
                                                                   const TelemetryValue& value) {
    // The maps are keyed by std::string and have no transparent lookup, so the view is copied once
    // for all three searches.
    const std::string settingName(setting);

    if (const auto found = snapshotSettingKeys().find(settingName); found != snapshotSettingKeys().end()) {
        const std::string& key = found->second;
        // The context's own filter judges the value: a one-entry map goes in, and an empty one
        // coming back means the property was dropped. The reported value is thus held to the same
        // rule as the context.
        if (TelemetrySettingsSnapshot::filteredProperties({{key, value}}).empty()) return std::nullopt;
        return TelemetrySettingChange{key, value, SnapshotUpdate{key, value}};
    }

    if (const auto found = optionalShortcutKeys().find(settingName); found != optionalShortcutKeys().end()) {
        const std::string* text = value.stringValue();
        if (text == nullptr || (*text != "changed" && *text != "removed")) return std::nullopt;
        const std::string& key = found->second;
        // For cycleAppWindowsShortcut with "removed", the name is cycle_app_windows_shortcut, the
        // value stays "removed" and the context gets cycle_app_windows_shortcut_configured =
        // false.
        return TelemetrySettingChange{
            key, value, SnapshotUpdate{key + "_configured", TelemetryValue::boolean(*text == "changed")}};
    }

    if (const auto found = actionSettings().find(settingName); found != actionSettings().end()) {
        const std::string* text = value.stringValue();
        if (text == nullptr || !found->second.acceptedValues.contains(*text)) return std::nullopt;
        return TelemetrySettingChange{found->second.key, value, std::nullopt};
    }

    return std::nullopt;
}

}  // namespace torvane
