/*
 * Changes application settings, mostly one field per call. The usual path is changeSetting: copy
 * the current settings, let a small function edit the copy, store it whole, save, then record the
 * change under a telemetry name. The telemetry switch and the onboarding flag spell out the same
 * steps because they need something extra in between or at the end. Resetting stores many fields
 * one after another but saves and records once.
 */
#include <string>

#include "Settings/SettingsStore.hpp"
#include "Settings/Telemetry/TelemetryRecording.hpp"
#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"

namespace torvane {

namespace {

// Works for any enumeration that rawValue accepts, so the record carries the case's raw value as
// text instead of a number.
TelemetryValue caseName(auto value) { return TelemetryValue::string(std::string(rawValue(value))); }

}  // namespace

// The old value is not compared with the new one on purpose: setting what is already there still
// saves and still records, so the file and analytics always follow the user's last action.
void SettingsStore::changeSetting(const std::function<void(AppSettings&)>& change, std::string_view setting,
                                  TelemetryValue value) {
    // The edit runs on a copy, and only setSettings puts it into the store, so observers get a
    // finished value and never one that is half changed.
    AppSettings copy = settings();
    change(copy);
    setSettings(std::move(copy));
    // Saving follows the store, so that the new value is what gets saved. Recording comes last.
    save();
    recordSettingChange(setting, std::move(value));
}

void SettingsStore::setBuiltInHyperKeySource(BuiltInHyperKeySource source) {
    // Capturing by reference is enough here and in the setters below, because changeSetting runs
    // the function before it returns.
    changeSetting([&](AppSettings& s) { s.builtInHyperKeySource = source; }, "builtInHyperKeySource", caseName(source));
}

void SettingsStore::setQuickLayoutAppearance(QuickLayoutAppearance appearance) {
    // The field and its telemetry name are given separately. Renaming a field therefore leaves the
    // recorded name as it was, and changing the text splits the recorded series.
    changeSetting([&](AppSettings& s) { s.quickLayoutAppearance = appearance; }, "quickLayoutAppearance",
                  caseName(appearance));
}

void SettingsStore::setWindowResizeGridDensity(WindowResizeGridDensity density) {
    changeSetting([&](AppSettings& s) { s.windowResizeGridDensity = density; }, "windowResizeGridDensity",
                  caseName(density));
}

void SettingsStore::setWindowResizeEdgeBehavior(WindowResizeEdgeBehavior behavior) {
    changeSetting([&](AppSettings& s) { s.windowResizeEdgeBehavior = behavior; }, "windowResizeEdgeBehavior",
                  caseName(behavior));
}

void SettingsStore::setAnimatesQuickLayoutPlacement(bool animates) {
    // The recorded name differs from the field's name here. A bool is passed directly, as it
    // converts to a telemetry value without caseName.
    changeSetting([&](AppSettings& s) { s.animatesQuickLayoutPlacement = animates; },
                  "quickLayoutPlacementAnimationEnabled", animates);
}

void SettingsStore::setQuickLayoutAnimationDuration(double seconds) {
    // Clamped once, up front, so the stored duration and the recorded bucket come from the same
    // number. The record carries the bucket, not the exact seconds.
    const double clamped = AppSettings::clampedQuickLayoutAnimationDuration(seconds);
    changeSetting([&](AppSettings& s) { s.quickLayoutAnimationDuration = clamped; }, "quickLayoutAnimationDuration",
                  telemetryAnimationDurationBucket(clamped));
}

void SettingsStore::setWindowLayoutGap(WindowLayoutGap gap) {
    changeSetting([&](AppSettings& s) { s.windowLayoutGap = gap; }, "windowLayoutGap", caseName(gap));
}

void SettingsStore::setTidyUpRule(TidyUpRule rule, bool isEnabled) {
    // settingsKeyPath returns a pointer to the member that belongs to the rule. The call binds
    // before `.*`, so the assignment goes to that one member of `tidyUp`. The telemetry name comes
    // from the same rule, which lets one setter serve all rules.
    changeSetting([&](AppSettings& s) { s.tidyUp.*TidyUpSettings::settingsKeyPath(rule) = isEnabled; },
                  telemetrySettingName(rule), isEnabled);
}

void SettingsStore::setUsesPreciseWindowFocus(bool usesPreciseFocus) {
    changeSetting([&](AppSettings& s) { s.usesPreciseWindowFocus = usesPreciseFocus; }, "usesPreciseWindowFocus",
                  usesPreciseFocus);
}

void SettingsStore::setShortcutReplayEnabled(bool isEnabled) {
    // Recorded without the "is" prefix of the field, as are the other switches whose field starts
    // that way.
    changeSetting([&](AppSettings& s) { s.isShortcutReplayEnabled = isEnabled; }, "shortcutReplayEnabled", isEnabled);
}

void SettingsStore::setShowsDockIcon(bool showsDockIcon) {
    changeSetting([&](AppSettings& s) { s.showsDockIcon = showsDockIcon; }, "showsDockIcon", showsDockIcon);
}

void SettingsStore::setAnonymousTelemetryEnabled(bool isEnabled) {
    // Written out instead of using changeSetting, which offers no place to act between the store
    // and the record.
    AppSettings copy = settings();
    copy.isAnonymousTelemetryEnabled = isEnabled;
    setSettings(std::move(copy));
    // Before the record step, so switching off records nothing and switching on is recorded.
    telemetry_.setAnonymousTelemetryEnabled(isEnabled);
    save();
    recordSettingChange("anonymousTelemetry", isEnabled);
}

void SettingsStore::setDirectShortcutWindowSelectionMode(DirectShortcutWindowSelectionMode mode) {
    changeSetting([&](AppSettings& s) { s.directShortcutWindowSelectionMode = mode; },
                  "directShortcutWindowSelectionMode", caseName(mode));
}

void SettingsStore::setFocusedAppWindowSwitchingMode(FocusedAppWindowSwitchingMode mode) {
    changeSetting([&](AppSettings& s) { s.focusedAppWindowSwitchingMode = mode; }, "focusedAppWindowSwitchingMode",
                  caseName(mode));
}

void SettingsStore::setTemporaryShortcutTargetMode(TemporaryShortcutTargetMode mode) {
    changeSetting([&](AppSettings& s) { s.temporaryShortcutTargetMode = mode; }, "temporaryShortcutTargetMode",
                  caseName(mode));
}

void SettingsStore::setShowsFocusedWindowFlash(bool showsFlash) {
    changeSetting([&](AppSettings& s) { s.showsFocusedWindowFlash = showsFlash; }, "showsFocusedWindowFlash",
                  showsFlash);
}

void SettingsStore::setMovesReopenedWindowsToPointerDisplay(bool moves) {
    changeSetting([&](AppSettings& s) { s.movesReopenedWindowsToPointerDisplay = moves; },
                  "movesReopenedWindowsToPointerDisplay", moves);
}

void SettingsStore::setLayoutCreatorEnabled(bool isEnabled) {
    // Only the switch changes; the focus behavior of the layout creator stays stored while it is
    // off.
    changeSetting([&](AppSettings& s) { s.isLayoutCreatorEnabled = isEnabled; }, "layoutCreatorEnabled", isEnabled);
}

void SettingsStore::setLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior) {
    changeSetting([&](AppSettings& s) { s.layoutCreatorFocusBehavior = behavior; }, "layoutCreatorFocusBehavior",
                  caseName(behavior));
}

void SettingsStore::setLayoutEnabled(bool isEnabled) {
    changeSetting([&](AppSettings& s) { s.isLayoutEnabled = isEnabled; }, "layoutEnabled", isEnabled);
}

void SettingsStore::setQuickLayoutHoldDuration(double seconds) {
    // Same pattern as the animation duration, but with the clamp and the buckets that belong to
    // the hold duration.
    const double clamped = AppSettings::clampedQuickLayoutHoldDuration(seconds);
    changeSetting([&](AppSettings& s) { s.quickLayoutHoldDuration = clamped; }, "quickLayoutHoldDuration",
                  telemetryHoldDurationBucket(clamped));
}

void SettingsStore::setHasCompletedOnboarding(bool hasCompleted) {
    // Must be read before the store, which overwrites the old flag. Going from false to true gives
    // true; setting true again, or setting false, gives false.
    const bool completesOnboarding = hasCompleted && !settings().hasCompletedOnboarding;
    AppSettings copy = settings();
    copy.hasCompletedOnboarding = hasCompleted;
    setSettings(std::move(copy));
    save();
    // Sent only on the step from not completed to completed, so repeating the call does not count
    // a second completion. This setter makes no recordSettingChange call.
    if (completesOnboarding) telemetry_.recordTelemetrySignal("onboarding.completed");
}

// Puts the listed fields back to their defaults through the ordinary observed store, then saves
// and records the reset as a whole.
void SettingsStore::resetToDefaults() {
    const AppSettings& defaults = AppSettings::defaults();
    // One store per field, in this order, so observers see each field change on its own.
    const auto resetField = [&](auto AppSettings::*field) {
        // Starts from the current settings each time, not from one copy made at the beginning, so
        // a change that an observer makes to another field between two steps is not overwritten.
        // The `auto` member pointer lets one lambda serve fields of different types.
        AppSettings copy = settings();
        copy.*field = defaults.*field;
        setSettings(std::move(copy));
    };
    // A field is reset only if it has a line here. A new setting keeps its value through a reset
    // until it is added to this list.
    resetField(&AppSettings::bindings);
    resetField(&AppSettings::shortcutGroups);
    resetField(&AppSettings::windowLayoutGap);
    resetField(&AppSettings::isLayoutCreatorEnabled);
    resetField(&AppSettings::layoutCreatorFocusBehavior);
    resetField(&AppSettings::quickLayoutHoldDuration);
    resetField(&AppSettings::quickLayoutAppearance);
    resetField(&AppSettings::windowResizeGridDensity);
    resetField(&AppSettings::windowResizeEdgeBehavior);
    resetField(&AppSettings::animatesQuickLayoutPlacement);
    resetField(&AppSettings::quickLayoutAnimationDuration);
    resetField(&AppSettings::usesVimNavigationKeys);
    // The tidy-up rules live in one struct and go back together, in a single store.
    resetField(&AppSettings::tidyUp);
    resetField(&AppSettings::usesInternalHyperKey);
    resetField(&AppSettings::builtInHyperKeySource);
    resetField(&AppSettings::appShortcutModifiers);
    resetField(&AppSettings::isSecondHyperLayerEnabled);
    resetField(&AppSettings::layoutActionKey);
    resetField(&AppSettings::isLayoutEnabled);
    resetField(&AppSettings::showsDockIcon);
    resetField(&AppSettings::showsFocusedWindowFlash);
    resetField(&AppSettings::directShortcutWindowSelectionMode);
    resetField(&AppSettings::focusedAppWindowSwitchingMode);
    resetField(&AppSettings::temporaryShortcutTargetMode);
    // A shortcut and its layer are two fields and so two stores. Between them, observers see the
    // default shortcut together with the previous layer. The same holds for the three pairs that
    // follow.
    resetField(&AppSettings::cycleAppWindowsShortcut);
    resetField(&AppSettings::cycleAppWindowsShortcutLayer);
    resetField(&AppSettings::cycleWorkspaceWindowsShortcut);
    resetField(&AppSettings::cycleWorkspaceWindowsShortcutLayer);
    resetField(&AppSettings::hyperHistoryNavigationMode);
    resetField(&AppSettings::windowHistoryBackShortcut);
    resetField(&AppSettings::windowHistoryBackShortcutLayer);
    resetField(&AppSettings::windowHistoryForwardShortcut);
    resetField(&AppSettings::windowHistoryForwardShortcutLayer);
    resetField(&AppSettings::movesReopenedWindowsToPointerDisplay);
    resetField(&AppSettings::usesPreciseWindowFocus);
    resetField(&AppSettings::isShortcutReplayEnabled);
    // Kept: the Finder folder shortcuts, the onboarding flag and the telemetry switch.
    save();
    // One record stands for the whole reset; the single fields are not recorded.
    recordSettingChange("resetDefaults", "completed");
}

}  // namespace torvane
