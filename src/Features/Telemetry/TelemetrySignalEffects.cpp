/*
 * Translates a signal's name and parameters into the analytics effects it stands for: counter
 * steps, events, milestones and context updates. The effects function picks a translator by signal
 * name; the translators read their parameters through the typed helpers and return a list, which
 * is empty when nothing is to be reported. No state is kept between calls, so the same signal
 * gives the same list however often it is mapped.
 */
#include "Features/Telemetry/TelemetrySignalEffects.hpp"

#include <optional>

#include "Features/Telemetry/TelemetrySettingChange.hpp"

namespace torvane {

namespace {

using Effects = std::vector<TelemetryEffect>;
using Metric = TelemetryDailyMetric;

// A parameter counts only when it holds a string; any other type reads as absent.
const std::string* stringParameter(const TelemetryParameters& parameters, const char* key) {
    const auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : found->second.stringValue();
}

std::optional<std::int64_t> integerParameter(const TelemetryParameters& parameters, const char* key) {
    const auto found = parameters.find(key);
    return found == parameters.end() ? std::nullopt : found->second.integerValue();
}

bool isOneOf(const std::string& value, std::initializer_list<std::string_view> candidates) {
    for (const auto candidate : candidates) {
        if (value == candidate) return true;
    }
    return false;
}

Effects shortcutUsed(const TelemetryParameters& parameters) {
    const std::string* shortcut = stringParameter(parameters, "shortcut");
    if (shortcut == nullptr) return {};
    if (isOneOf(*shortcut, {"appShortcut", "shortcutGroup", "transientAppShortcut"})) {
        return {TelemetryEffect::increment(Metric::appSwitches)};
    }
    if (*shortcut == "cycleAppWindows") return {TelemetryEffect::increment(Metric::windowCycles)};
    if (*shortcut == "cycleWorkspaceWindows") return {TelemetryEffect::increment(Metric::workspaceCycles)};
    if (isOneOf(*shortcut, {"windowHistoryBack", "windowHistoryForward"})) {
        return {TelemetryEffect::increment(Metric::windowHistoryNavigations)};
    }
    return {};
}

Effects switchingResult(const TelemetryParameters& parameters) {
    const std::string* result = stringParameter(parameters, "result");
    if (result == nullptr) return {};
    // Only these strings mean failure; every other result counts as a completed switch. A new
    // failure result must be added here, or it would mark the first-switch milestone.
    if (isOneOf(*result, {"cycleFocusedAppMissingAccessibility", "cycleFocusedAppNoActiveApp",
                          "cycleFocusedAppNoNextWindow", "cycleFocusedAppFocusFailed", "focusFailedSingleWindow",
                          "focusFailedDirectShortcut"})) {
        return {TelemetryEffect::increment(Metric::switchFailures)};
    }
    // Returned for each success; the once key, equal to the name, limits it to one sending per
    // installation.
    return {TelemetryEffect::milestone("first_switch_completed")};
}

Effects quickLayoutOpened(const TelemetryParameters& parameters) {
    const std::string* result = stringParameter(parameters, "result");
    if (result == nullptr) return {};
    if (*result == "opened") return {TelemetryEffect::increment(Metric::quickLayoutOpens)};
    if (*result == "layoutCreatorOpened") return {TelemetryEffect::increment(Metric::workspaceEditorOpens)};
    // Here the success strings are the ones listed, so an unknown result counts as a failure.
    return {TelemetryEffect::increment(Metric::layoutFailures)};
}

Effects quickLayoutApplied(const TelemetryParameters& parameters) {
    const std::string* result = stringParameter(parameters, "result");
    if (result == nullptr) return {};
    // Checked before the prefix rule: "workspaceResizeFailed" is a failure, not a workspace.
    if (isOneOf(*result, {"couldNotFit", "failed", "workspaceResizeFailed"})) {
        return {TelemetryEffect::increment(Metric::layoutFailures)};
    }
    // A prefix match, so every remaining result that begins with "workspace" lands here without
    // being listed.
    if (result->starts_with("workspace")) return {TelemetryEffect::increment(Metric::workspacesApplied)};
    return {TelemetryEffect::increment(Metric::quickLayoutsApplied),
            TelemetryEffect::milestone("first_quick_layout_applied")};
}

Effects tidyUp(const TelemetryParameters& parameters) {
    const std::string* result = stringParameter(parameters, "result");
    if (result == nullptr) return {};
    // A run counts whatever its outcome, and the later effects add to it. With result "failed" and
    // changedWindowCount 3, the list is tidy_ups +1, windows_tidied +3 and layout_failures +1.
    Effects effects{TelemetryEffect::increment(Metric::tidyUps)};
    if (const auto changed = integerParameter(parameters, "changedWindowCount"); changed && *changed >= 1) {
        effects.push_back(TelemetryEffect::increment(Metric::windowsTidied, *changed));
    }
    if (isOneOf(*result, {"disabled", "failed", "missingAccessibility", "noDisplay"})) {
        effects.push_back(TelemetryEffect::increment(Metric::layoutFailures));
    }
    return effects;
}

Effects settingsChanged(const TelemetryParameters& parameters) {
    const std::string* setting = stringParameter(parameters, "setting");
    const auto value = parameters.find("value");
    if (setting == nullptr || value == parameters.end()) return {};
    // This call is the gate: nothing below runs for a setting or value it rejects, so the event,
    // the context update and the milestone are all held back together.
    const auto change = TelemetrySettingChange::make(*setting, value->second);
    if (!change) return {};

    // The event carries the translated key, not the app's own setting name: for "showsDockIcon" it
    // is dock_icon_visible.
    Effects effects{TelemetryEffect::event("setting_changed", {{"setting", change->name}, {"value", change->value}})};
    if (change->snapshotUpdate) {
        effects.push_back(TelemetryEffect::context(change->snapshotUpdate->name, change->snapshotUpdate->value));
    }
    // Compared by the signal's own setting name, since change->name is already translated to
    // app_shortcut.
    if (*setting == "appShortcut" && value->second == TelemetryValue::string("added")) {
        effects.push_back(TelemetryEffect::milestone("first_shortcut_configured"));
    }
    return effects;
}

std::string includedFieldsBucket(const TelemetryParameters& parameters) {
    // An absent count falls in the same bucket as zero, and so does a negative one. The edges are
    // 1 and 4, so 3 gives "1-3" and 4 gives "4+".
    const std::int64_t count = integerParameter(parameters, "includedTelemetryFieldCount").value_or(0);
    if (count < 1) return "0";
    if (count < 4) return "1-3";
    return "4+";
}

Effects feedbackSubmitted(const TelemetryParameters& parameters) {
    const std::string* result = stringParameter(parameters, "result");
    if (result == nullptr) return {};
    return {TelemetryEffect::event("feedback_submitted",
                                   {{"result", *result}, {"included_fields_bucket", includedFieldsBucket(parameters)}})};
}

Effects commandAPIRequest(const TelemetryParameters& parameters) {
    Effects effects{TelemetryEffect::increment(Metric::commandActions)};
    // The dot is part of the match: "failed.timeout" adds a failure, a bare "failed" does not. A
    // request without a result still counts as an action.
    if (const std::string* result = stringParameter(parameters, "result"); result && result->starts_with("failed.")) {
        effects.push_back(TelemetryEffect::increment(Metric::commandFailures));
    }
    return effects;
}

Effects commandAPIState(const TelemetryParameters& parameters) {
    // Only "listening" avoids the failure count; a missing result counts as a failure too, unlike
    // in the translators above that skip it.
    if (const std::string* result = stringParameter(parameters, "result"); result && *result == "listening") return {};
    return {TelemetryEffect::increment(Metric::commandFailures)};
}

}  // namespace

// Names are matched exactly and case-sensitively, and an unknown one gives an empty list, which
// TelemetryRecorder takes as the sign to post no task. A new signal has no effect until it gets a
// branch here.
std::vector<TelemetryEffect> effects(std::string_view name, const TelemetryParameters& parameters) {
    if (name == "onboarding.completed") return {TelemetryEffect::milestone("onboarding_completed")};
    if (name == "shortcut.used") return shortcutUsed(parameters);
    if (name == "switching.result") return switchingResult(parameters);
    if (name == "layout.quick.opened") return quickLayoutOpened(parameters);
    if (name == "layout.quick.applied") return quickLayoutApplied(parameters);
    if (name == "layout.tidyUp") return tidyUp(parameters);
    if (name == "settings.changed") return settingsChanged(parameters);
    if (name == "feedback.submitted") return feedbackSubmitted(parameters);
    if (name == "commandAPI.request") return commandAPIRequest(parameters);
    if (name == "commandAPI.state") return commandAPIState(parameters);
    if (name == "hotkey.registrationFailed") return {TelemetryEffect::increment(Metric::hotkeyRegistrationFailures)};
    if (name == "windowFocus.failed" || name == "windowFocus.privateAPIFailed" ||
        name == "windowFocus.privateAPIUnavailable") {
        return {TelemetryEffect::increment(Metric::focusFailures)};
    }
    if (name == "windowFocus.fallbackUsed") return {TelemetryEffect::increment(Metric::focusFallbacks)};
    return {};
}

std::vector<TelemetryEffect> effects(const TelemetrySignal& signal) { return effects(signal.name, signal.parameters); }

}  // namespace torvane
