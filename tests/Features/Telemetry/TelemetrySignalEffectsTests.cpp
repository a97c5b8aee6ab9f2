/*
 * Pins down how a telemetry signal, a name with a map of parameters, becomes a list of effects:
 * counter increments, events and context updates. Many checks are tables whose rows go through
 * effects(), and the result must match the expected list in content and order. Settings are
 * checked twice, as whole signals and directly through TelemetrySettingChange::make, which gives
 * the reported key, the value and an optional snapshot update. The last tests cover what the
 * others lean on: equality and hashing of effects, and the text form of the daily metrics. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Features/Telemetry/TelemetrySettingChange.hpp"
#include "Features/Telemetry/TelemetrySignalEffects.hpp"

namespace torvane::telemetry_signal_effects_tests {
namespace {

using E = TelemetryEffect;
using M = TelemetryDailyMetric;

// One table row. An empty expected list says that the signal must have no effect at all, which is
// how the tables record ignored names, values and types.
struct EffectsCase {
    const char* label;
    TelemetrySignal signal;
    std::vector<TelemetryEffect> expected;
};

// Takes a span so that tables of different lengths can share it. EXPECT_EQ does not stop the loop,
// so one run reports each failing row, and the trace puts the row's label next to the failure.
// Comparing whole vectors makes the order of the effects part of the contract.
void expectEffects(std::span<const EffectsCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(effects(c.signal), c.expected);
    }
}

// The signal name picks the rule and, for some names, one parameter picks the counter.
// shortcut.used ignores a shortcut that has no counter, such as finderDestination, and a value
// that is not a string; switching.result likewise has no effect when result is absent or a
// boolean. Names that need no parameters, such as hotkey.registrationFailed, are given an empty
// map.
TEST(TelemetrySignalEffects, CountersAndMilestonesOfFeatureSignals) {
    // layout.tidyUp can give three effects in a fixed order: result noDisplay with
    // changedWindowCount 2 gives tidyUps, windowsTidied by 2, then layoutFailures. A count of 0 or
    // a boolean true adds no windowsTidied, and without a result even a count of 4 gives nothing.
    // The two commandAPI signals treat missing parameters differently: a request still counts as
    // an action and not as a failure, while a state without the result listening counts as a
    // failure.
    const EffectsCase cases[] = {
        {"onboarding", {"onboarding.completed", {}}, {E::event("onboarding_completed", {}, "onboarding_completed")}},

        {"app shortcut", {"shortcut.used", {{"shortcut", "appShortcut"}}}, {E::increment(M::appSwitches, 1)}},
        {"group", {"shortcut.used", {{"shortcut", "shortcutGroup"}}}, {E::increment(M::appSwitches)}},
        {"transient", {"shortcut.used", {{"shortcut", "transientAppShortcut"}}}, {E::increment(M::appSwitches)}},
        {"cycle app", {"shortcut.used", {{"shortcut", "cycleAppWindows"}}}, {E::increment(M::windowCycles)}},
        {"cycle workspace", {"shortcut.used", {{"shortcut", "cycleWorkspaceWindows"}}}, {E::increment(M::workspaceCycles)}},
        {"history back", {"shortcut.used", {{"shortcut", "windowHistoryBack"}}}, {E::increment(M::windowHistoryNavigations)}},
        {"history forward", {"shortcut.used", {{"shortcut", "windowHistoryForward"}}}, {E::increment(M::windowHistoryNavigations)}},
        {"other shortcut", {"shortcut.used", {{"shortcut", "finderDestination"}}}, {}},
        {"shortcut not a string", {"shortcut.used", {{"shortcut", 1}}}, {}},

        {"switch failure", {"switching.result", {{"result", "cycleFocusedAppNoNextWindow"}}}, {E::increment(M::switchFailures)}},
        {"switch no app", {"switching.result", {{"result", "cycleFocusedAppNoActiveApp"}}}, {E::increment(M::switchFailures)}},
        {"switch no ax", {"switching.result", {{"result", "cycleFocusedAppMissingAccessibility"}}}, {E::increment(M::switchFailures)}},
        {"switch focus failed", {"switching.result", {{"result", "focusFailedDirectShortcut"}}}, {E::increment(M::switchFailures)}},
        {"switch single focus failed", {"switching.result", {{"result", "focusFailedSingleWindow"}}}, {E::increment(M::switchFailures)}},
        {"cycle focus failed", {"switching.result", {{"result", "cycleFocusedAppFocusFailed"}}}, {E::increment(M::switchFailures)}},
        {"switch success", {"switching.result", {{"result", "activated"}}},
         {E::event("first_switch_completed", {}, "first_switch_completed")}},
        {"switch without result", {"switching.result", {}}, {}},
        {"switch boolean result", {"switching.result", {{"result", true}}}, {}},

        {"quick opened", {"layout.quick.opened", {{"result", "opened"}}}, {E::increment(M::quickLayoutOpens)}},
        {"creator opened", {"layout.quick.opened", {{"result", "layoutCreatorOpened"}}}, {E::increment(M::workspaceEditorOpens)}},
        {"quick open failed", {"layout.quick.opened", {{"result", "noFocusedWindow"}}}, {E::increment(M::layoutFailures)}},
        {"quick open no result", {"layout.quick.opened", {}}, {}},

        {"applied could not fit", {"layout.quick.applied", {{"result", "couldNotFit"}}}, {E::increment(M::layoutFailures)}},
        {"applied failed", {"layout.quick.applied", {{"result", "failed"}}}, {E::increment(M::layoutFailures)}},
        {"workspace resize failed", {"layout.quick.applied", {{"result", "workspaceResizeFailed"}}}, {E::increment(M::layoutFailures)}},
        {"workspace placed", {"layout.quick.applied", {{"result", "workspacePlaced"}}}, {E::increment(M::workspacesApplied)}},
        {"placed", {"layout.quick.applied", {{"result", "placed"}}},
         {E::increment(M::quickLayoutsApplied), E::event("first_quick_layout_applied", {}, "first_quick_layout_applied")}},
        {"applied no result", {"layout.quick.applied", {{"result", 3}}}, {}},

        {"tidy failed with windows", {"layout.tidyUp", {{"result", "noDisplay"}, {"changedWindowCount", 2}}},
         {E::increment(M::tidyUps), E::increment(M::windowsTidied, 2), E::increment(M::layoutFailures)}},
        {"tidy zero windows", {"layout.tidyUp", {{"result", "tidied"}, {"changedWindowCount", 0}}}, {E::increment(M::tidyUps)}},
        {"tidy boolean count", {"layout.tidyUp", {{"result", "tidied"}, {"changedWindowCount", true}}}, {E::increment(M::tidyUps)}},
        {"tidy disabled", {"layout.tidyUp", {{"result", "disabled"}}}, {E::increment(M::tidyUps), E::increment(M::layoutFailures)}},
        {"tidy failed", {"layout.tidyUp", {{"result", "failed"}}}, {E::increment(M::tidyUps), E::increment(M::layoutFailures)}},
        {"tidy no ax", {"layout.tidyUp", {{"result", "missingAccessibility"}}},
         {E::increment(M::tidyUps), E::increment(M::layoutFailures)}},
        {"tidy no result", {"layout.tidyUp", {{"changedWindowCount", 4}}}, {}},

        {"command ok", {"commandAPI.request", {{"result", "ok"}}}, {E::increment(M::commandActions)}},
        {"command failed", {"commandAPI.request", {{"result", "failed.notFound"}}},
         {E::increment(M::commandActions), E::increment(M::commandFailures)}},
        {"command without parameters", {"commandAPI.request", {}}, {E::increment(M::commandActions)}},
        {"server listening", {"commandAPI.state", {{"result", "listening"}}}, {}},
        {"server failed", {"commandAPI.state", {{"result", "bindFailed"}}}, {E::increment(M::commandFailures)}},
        {"server without parameters", {"commandAPI.state", {}}, {E::increment(M::commandFailures)}},

        {"hotkey", {"hotkey.registrationFailed", {}}, {E::increment(M::hotkeyRegistrationFailures)}},
        {"focus failed", {"windowFocus.failed", {}}, {E::increment(M::focusFailures)}},
        {"private failed", {"windowFocus.privateAPIFailed", {}}, {E::increment(M::focusFailures)}},
        {"private unavailable", {"windowFocus.privateAPIUnavailable", {}}, {E::increment(M::focusFailures)}},
        {"fallback", {"windowFocus.fallbackUsed", {}}, {E::increment(M::focusFallbacks)}},
    };
    // A success can carry an event as well as a counter: placed gives quickLayoutsApplied and then
    // first_quick_layout_applied, while activated gives only the event first_switch_completed.
    // workspacePlaced counts as an applied workspace and carries no event.
    expectEffects(cases);
}

TEST(TelemetrySignalEffects, SignalsThatNeverLeaveTheProcess) {
    for (const char* name : {"screen_view", "permission.action", "onboarding.step", "updates.checkRequested",
                             "layout.quick.cancelled", "layout.quick.advancedDisplay", "destination.result",
                             "windowFocus.candidateRejected", "app.launched", "Shortcut.used", ""}) {
        SCOPED_TRACE(name);
        // These parameters would matter under another name: failed is a layout failure for
        // layout.quick.applied, and appShortcut is an app switch for shortcut.used. The empty
        // result shows that they have no effect on their own.
        EXPECT_TRUE(effects(TelemetrySignal{name, {{"result", "failed"}, {"shortcut", "appShortcut"}}}).empty());
    }
}

// The event reports a coarse range in place of the exact field count: 1 and 3 both give 1-3, and 4
// gives 4+. The result parameter is passed on unchanged.
TEST(TelemetrySignalEffects, FeedbackReportsItsFieldBucket) {
    struct Case {
        // A TelemetryValue and not an int, so that rows can also hold a boolean or a string.
        TelemetryValue count;
        const char* bucket;
    };
    // The values -2, true and the string 5 all fall into bucket 0: a negative count is treated
    // like none, and neither a boolean nor digits in text are converted to a number.
    const Case cases[] = {{0, "0"}, {1, "1-3"}, {3, "1-3"}, {4, "4+"}, {-2, "0"}, {true, "0"}, {"5", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bucket);
        EXPECT_EQ(effects(TelemetrySignal{"feedback.submitted", {{"result", "sent"}, {"includedTelemetryFieldCount", c.count}}}),
                  (std::vector{E::event("feedback_submitted", {{"result", "sent"}, {"included_fields_bucket", c.bucket}})}));
    }
    // A bad count only lowers the bucket, but a missing result suppresses the event altogether,
    // even with a valid count.
    EXPECT_TRUE(effects(TelemetrySignal{"feedback.submitted", {{"includedTelemetryFieldCount", 2}}}).empty());
}

// Follows a settings.changed signal through to its effects. An accepted change gives a
// setting_changed event first, and a setting that has a context key then gives a context effect.
// An unknown setting, or a value of the wrong type or outside the accepted set, gives an empty
// list, so a change is never half reported.
TEST(TelemetrySignalEffects, SettingsChangesReportTheAnalyticsKeyAndContext) {
    // The setting is a TelemetryValue too, so that a row can pass the number 1 where a name
    // belongs. Rows that leave out a parameter spell out the signal by hand.
    const auto changed = [](TelemetryValue setting, TelemetryValue value) {
        return TelemetrySignal{"settings.changed", {{"setting", std::move(setting)}, {"value", std::move(value)}}};
    };
    // The key is the reported name, which can differ in more than style from the name in the
    // signal: layoutCreatorEnabled is reported as workspace_editor_enabled.
    const auto settingEvent = [](const char* key, TelemetryValue value) {
        return E::event("setting_changed", {{"setting", key}, {"value", std::move(value)}});
    };
    // A plain setting repeats key and value: showsDockIcon with false gives dock_icon_visible
    // false in both event and context. For a shortcut setting the event says changed or removed,
    // while the context holds true or false under the same key with _configured added. Actions
    // such as appShortcut give no context, though added also gives the event
    // first_shortcut_configured. Types are not converted: the text false is refused for a boolean
    // setting, and 500 is refused where a range such as 400-650ms is expected.
    const EffectsCase cases[] = {
        {"gap", changed("windowLayoutGap", "compact"),
         {settingEvent("window_layout_gap", "compact"), E::context("window_layout_gap", "compact")}},
        {"gap outside its set", changed("windowLayoutGap", "huge"), {}},
        {"gap as boolean", changed("windowLayoutGap", true), {}},
        {"boolean setting", changed("showsDockIcon", false),
         {settingEvent("dock_icon_visible", false), E::context("dock_icon_visible", false)}},
        {"boolean setting as string", changed("showsDockIcon", "false"), {}},
        {"renamed key", changed("layoutCreatorEnabled", true),
         {settingEvent("workspace_editor_enabled", true), E::context("workspace_editor_enabled", true)}},
        {"duration bucket", changed("quickLayoutHoldDuration", "400-650ms"),
         {settingEvent("quick_layout_hold_duration_bucket", "400-650ms"),
          E::context("quick_layout_hold_duration_bucket", "400-650ms")}},
        {"duration as number", changed("quickLayoutHoldDuration", 500), {}},
        {"automatic switching", changed("automaticProfileSwitching", true),
         {settingEvent("automatic_profile_switching_enabled", true),
          E::context("automatic_profile_switching_enabled", true)}},

        {"shortcut changed", changed("cycleAppWindowsShortcut", "changed"),
         {settingEvent("cycle_app_windows_shortcut", "changed"), E::context("cycle_app_windows_shortcut_configured", true)}},
        {"shortcut removed", changed("cycleAppWindowsShortcut", "removed"),
         {settingEvent("cycle_app_windows_shortcut", "removed"), E::context("cycle_app_windows_shortcut_configured", false)}},
        {"history shortcut removed", changed("windowHistoryForwardShortcut", "removed"),
         {settingEvent("window_history_forward_shortcut", "removed"),
          E::context("window_history_forward_shortcut_configured", false)}},
        {"shortcut other value", changed("cycleAppWindowsShortcut", "added"), {}},

        {"app shortcut added", changed("appShortcut", "added"),
         {settingEvent("app_shortcut", "added"), E::event("first_shortcut_configured", {}, "first_shortcut_configured")}},
        {"app shortcut removed", changed("appShortcut", "removed"), {settingEvent("app_shortcut", "removed")}},
        {"app shortcut other", changed("appShortcut", "renamed"), {}},
        {"profile icon", changed("profile", "iconChanged"), {settingEvent("profile", "iconChanged")}},
        {"minimized policy", changed("minimizedWindowPolicy", "includeWhenCycling"),
         {settingEvent("minimized_window_policy", "includeWhenCycling")}},
        {"reset", changed("resetDefaults", "completed"), {settingEvent("reset_defaults", "completed")}},
        {"transient", changed("transientAppShortcut", "added"), {settingEvent("transient_app_shortcut", "added")}},

        {"telemetry itself", changed("anonymousTelemetry", false), {}},
        {"setting not a string", changed(1, "compact"), {}},
        {"no value", {"settings.changed", {{"setting", "windowLayoutGap"}}}, {}},
        {"no setting", {"settings.changed", {{"value", "compact"}}}, {}},
    };
    // anonymousTelemetry is among the rows that must stay silent: a change to the telemetry
    // setting itself is not reported.
    expectEffects(cases);
}

// Guards the mapping from setting names to reported keys. For these settings the event and the
// snapshot use the same key and the value passes through unchanged, so one key and one value per
// row describe the whole expected change.
TEST(TelemetrySettingChange, EverySnapshotSettingReportsItsContextKey) {
    struct Case {
        const char* setting;
        const char* key;
        // A string or a boolean, depending on the setting; each row uses a value that its setting
        // accepts.
        TelemetryValue value;
    };
    const Case cases[] = {
        {"windowLayoutGap", "window_layout_gap", "generous"},
        {"usesInternalHyperKey", "internal_hyper_key_enabled", true},
        {"appShortcutsIncludeShift", "app_shortcuts_include_shift", false},
        {"layoutEnabled", "layout_enabled", true},
        {"builtInHyperKeySource", "built_in_hyper_key_source", "rightCommand"},
        {"layoutCreatorEnabled", "workspace_editor_enabled", true},
        {"layoutCreatorFocusBehavior", "workspace_focus_behavior", "keepPlacedWindowFocused"},
        {"quickLayoutHoldDuration", "quick_layout_hold_duration_bucket", "150-350ms"},
        {"quickLayoutAppearance", "quick_layout_appearance", "compact"},
        {"windowResizeGridDensity", "window_resize_grid_density", "fine"},
        {"windowResizeEdgeBehavior", "window_resize_edge_behavior", "ignoreEdges"},
        {"quickLayoutPlacementAnimationEnabled", "quick_layout_animation_enabled", true},
        {"quickLayoutAnimationDuration", "quick_layout_animation_duration_bucket", "350ms+"},
        {"usesVimNavigationKeys", "vim_navigation_enabled", true},
        {"tidyUpCommonLayouts", "tidy_up_common_layouts_enabled", true},
        {"tidyUpOffscreenWindows", "tidy_up_offscreen_windows_enabled", true},
        {"tidyUpOversizedWindows", "tidy_up_oversized_windows_enabled", true},
        {"tidyUpTinyOverlaps", "tidy_up_tiny_overlaps_enabled", true},
        {"tidyUpSplitGaps", "tidy_up_split_gaps_enabled", true},
        {"tidyUpNearbyEdges", "tidy_up_nearby_edges_enabled", true},
        {"tidyUpOuterScreenGaps", "tidy_up_outer_screen_gaps_enabled", true},
        {"showsDockIcon", "dock_icon_visible", true},
        {"showsFocusedWindowFlash", "focused_window_flash_enabled", true},
        {"directShortcutWindowSelectionMode", "direct_shortcut_window_selection_mode", "lastFocused"},
        {"focusedAppWindowSwitchingMode", "focused_app_window_switching_mode", "followPointer"},
        {"temporaryShortcutTargetMode", "temporary_shortcut_target_mode", "focusedWindow"},
        {"movesReopenedWindowsToPointerDisplay", "move_reopened_windows_to_pointer_display", true},
        {"usesPreciseWindowFocus", "precise_window_focus_enabled", true},
        {"shortcutReplayEnabled", "shortcut_replay_enabled", true},
        {"launchAtLogin", "launch_at_login_enabled", false},
        {"automaticProfileSwitching", "automatic_profile_switching_enabled", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // make returns an optional, so a setting or value that it refuses shows up here as a
        // failed comparison with nullopt and the loop goes on.
        EXPECT_EQ(TelemetrySettingChange::make(c.setting, c.value),
                  (TelemetrySettingChange{c.key, c.value, TelemetrySettingChange::SnapshotUpdate{c.key, c.value}}));
    }
}

// Shows the three forms of the third member: absent for an action, a boolean under a _configured
// key for a shortcut, and a plain copy of key and value for a snapshot setting.
TEST(TelemetrySettingChange, ReportsContextOnlyForSnapshotAndShortcutSettings) {
    EXPECT_EQ(TelemetrySettingChange::make("activeProfile", "changed"),
              (TelemetrySettingChange{"active_profile", "changed", std::nullopt}));
    // The event part keeps the word changed while the snapshot part stores true. The value removed
    // goes the other way and is stored as false, as the settings.changed table shows.
    EXPECT_EQ(TelemetrySettingChange::make("windowHistoryBackShortcut", "changed"),
              (TelemetrySettingChange{"window_history_back_shortcut", "changed",
                                      TelemetrySettingChange::SnapshotUpdate{"window_history_back_shortcut_configured", true}}));
    EXPECT_EQ(TelemetrySettingChange::make("usesInternalHyperKey", true),
              (TelemetrySettingChange{"internal_hyper_key_enabled", true,
                                      TelemetrySettingChange::SnapshotUpdate{"internal_hyper_key_enabled", true}}));
    // The lookup takes the name used in signals, here windowLayoutGap. The reported key is not
    // accepted as a second spelling of it.
    EXPECT_EQ(TelemetrySettingChange::make("window_layout_gap", "compact"), std::nullopt);
}

// Actions record something that happened and not a state that lasts, so their snapshot part is
// nullopt and only the event is reported.
TEST(TelemetrySettingChange, ActionsReportEveryAcceptedValueAndNothingElse) {
    struct Case {
        const char* setting;
        const char* key;
        // A new action value belongs in this list as well, since the loop can only confirm the
        // values written here.
        std::vector<const char*> accepted;
    };
    const Case cases[] = {
        {"minimizedWindowPolicy", "minimized_window_policy", {"ignoreWhenCycling", "includeWhenCycling"}},
        {"activeProfile", "active_profile", {"changed"}},
        {"profile", "profile", {"created", "renamed", "updated", "iconChanged", "deleted"}},
        {"appShortcut", "app_shortcut", {"added", "updated", "removed"}},
        {"shortcutGroup", "shortcut_group", {"saved", "removed"}},
        {"transientAppShortcut", "transient_app_shortcut", {"added"}},
        {"resetDefaults", "reset_defaults", {"completed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        for (const char* value : c.accepted) {
            EXPECT_EQ(TelemetrySettingChange::make(c.setting, value), (TelemetrySettingChange{c.key, value, std::nullopt}))
                << value;
        }
        // Refusal is tried with an unlisted string and with a boolean, so that neither free text
        // nor a wrong type gets into a report.
        EXPECT_EQ(TelemetrySettingChange::make(c.setting, "other"), std::nullopt);
        EXPECT_EQ(TelemetrySettingChange::make(c.setting, true), std::nullopt);
    }
}

// Equality has to see the kind of effect and each part of its payload. The list holds near twins
// that differ in one respect, such as the amount 1 or 2, the metric, the third argument of event,
// the parameters, or the number 1 against the string 1.
TEST(TelemetryEffect, EqualityAndHashCoverCaseAndPayload) {
    const std::vector<TelemetryEffect> distinct = {
        E::increment(M::tidyUps, 1),
        E::increment(M::tidyUps, 2),
        E::increment(M::windowsTidied, 1),
        E::event("a"),
        E::event("a", {}, "a"),
        E::event("a", {{"x", 1}}),
        E::context("a", 1),
        E::context("a", "1"),
    };
    // Compares each pair in both directions and each effect with itself, 64 comparisons for 8
    // effects, so an equality that is not symmetric fails too.
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        for (std::size_t j = 0; j < distinct.size(); ++j) EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << "," << j;
    }
    // The hash must not depend on the order in which the parameters are written. Nothing here
    // demands different hashes for different effects, as collisions are allowed.
    EXPECT_EQ(std::hash<TelemetryEffect>{}(E::event("a", {{"x", 1}, {"y", true}})),
              std::hash<TelemetryEffect>{}(E::event("a", {{"y", true}, {"x", 1}})));
}

// Fixes the text of each metric and the order of allTelemetryDailyMetrics, then checks that both
// the text and the JSON form lead back to the same metric.
TEST(TelemetryDailyMetric, RawValuesRoundTripAndRejectOthers) {
    // Written out by hand and not derived from the enum, so that a renamed, reordered, added or
    // dropped metric fails here until this list is changed too.
    const std::vector<std::string_view> expectedInOrder = {
        "app_switches", "window_cycles", "workspace_cycles", "window_history_navigations", "quick_layout_opens",
        "quick_layouts_applied", "workspace_editor_opens", "workspaces_applied", "tidy_ups", "windows_tidied",
        "command_actions", "switch_failures", "layout_failures", "focus_failures", "focus_fallbacks",
        "hotkey_registration_failures", "command_failures"};
    // Holds views and not copies, so the text that rawValue returns must outlive the call.
    std::vector<std::string_view> rawValues;
    for (const auto metric : allTelemetryDailyMetrics) rawValues.push_back(rawValue(metric));
    EXPECT_EQ(rawValues, expectedInOrder);

    for (const auto metric : allTelemetryDailyMetrics) {
        EXPECT_EQ(telemetryDailyMetricFromRawValue(rawValue(metric)), metric);
        EXPECT_EQ(nlohmann::json(metric).get<TelemetryDailyMetric>(), metric);
    }
    EXPECT_EQ(telemetryDailyMetricFromRawValue("quick_layout_opens"), M::quickLayoutOpens);
    // The lookup from text reports an unknown value as nullopt. One missing letter is enough, as
    // there is no prefix or near match.
    EXPECT_EQ(telemetryDailyMetricFromRawValue("quick_layout_open"), std::nullopt);
    EXPECT_EQ(nlohmann::json(M::hotkeyRegistrationFailures).dump(), "\"hotkey_registration_failures\"");
    // The JSON form is the raw value, so the enumerator's own spelling is refused. JSON conversion
    // throws where the text lookup returns nullopt, and a value that is not a string gives the
    // same exception type.
    EXPECT_THROW((void)nlohmann::json("quickLayoutOpens").get<TelemetryDailyMetric>(), TelemetryDailyMetricDecodingError);
    EXPECT_THROW((void)nlohmann::json(3).get<TelemetryDailyMetric>(), TelemetryDailyMetricDecodingError);
}

}  // namespace
}  // namespace torvane::telemetry_signal_effects_tests
