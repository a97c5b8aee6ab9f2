/*
 * Moves the settings that belong to a profile between AppSettings, memory and a JSON record.
 * Construction copies the fields named in a shared list out of an AppSettings. Decoding starts
 * from the defaults and replaces field after field, correcting the modifiers and the two durations
 * on the way; encoding writes the fields as they are held. The list serves only the copy, so a new
 * field also needs its own line in decode and in encoded, under the same member name.
 */
#include "Settings/ProfileSettings.hpp"

#include "Settings/AppSettings.hpp"
#include "Settings/ProfileSettingsFields.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

// At least one of Command, Control and Option, or the chord is no Hyper chord at all.
ShortcutModifierSet normalizedModifiers(const ShortcutModifierSet& modifiers) {
    if (modifiers.command || modifiers.control || modifiers.option) return modifiers;
    // The default replaces the whole set; nothing of the given chord is kept.
    return AppSettings::defaults().appShortcutModifiers;
}

// Keeps a bad action key from failing the whole profile: an unknown kind makes the selection's own
// decode fail, and the fallback is used instead. A missing kind or an unsupported key does not get
// that far, because that decode already reads it as Shift.
LayoutActionKeySelection decodeLayoutActionKeyLeniently(const SettingsValue& object, const LayoutActionKeySelection& fallback) {
    const auto value = object.member("layoutActionKey");
    if (!value) return fallback;
    try {
        return value->decode<LayoutActionKeySelection>();
    } catch (const SettingsDecodingError&) {
        return fallback;
    }
}

HyperHistoryNavigationMode decodeHistoryNavigationMode(const SettingsValue& object, HyperHistoryNavigationMode fallback) {
    // Looked for first, so the old switch has no say when both members are present.
    if (auto mode = decodeOptional<HyperHistoryNavigationMode>(object, "hyperHistoryNavigationMode")) return *mode;
    // Older files had an on/off switch; it is read but never written.
    if (auto isEnabled = decodeOptional<bool>(object, "isHyperHistoryNavigationEnabled")) {
        return *isEnabled ? HyperHistoryNavigationMode::doubleTap : HyperHistoryNavigationMode::off;
    }
    // Neither member is there, which differs from a switch that is present and false: that one
    // gives off.
    return fallback;
}

// Leaves the member out when there is no value, instead of writing null. T needs an encoded()
// method.
template <class T>
void putOptional(nlohmann::ordered_json& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = value->encoded();
}

}  // namespace

ProfileSettings::ProfileSettings() : ProfileSettings(AppSettings::defaults()) {}

// The members are first default-constructed and then assigned one by one from the field list. Each
// listed name must exist in both types, with a type that can be assigned across.
ProfileSettings::ProfileSettings(const AppSettings& settings) {
#define TORVANE_COPY_FIELD(name) name = settings.name;
    TORVANE_PROFILE_SETTINGS_FIELDS(TORVANE_COPY_FIELD)
#undef TORVANE_COPY_FIELD
}

// Built on the first call and shared afterwards, so callers get a reference to the same object
// each time.
const ProfileSettings& ProfileSettings::defaults() {
    static const ProfileSettings value(AppSettings::defaults());
    return value;
}

ProfileSettings ProfileSettings::decode(const SettingsValue& value) {
    // Comes before the member reads, so that a value of another kind is not taken for a profile
    // with everything missing.
    value.requireObject();
    const AppSettings& d = AppSettings::defaults();
    // Already holds the defaults, so a field without a line below would silently keep its default
    // whatever the record says.
    ProfileSettings s;
    // The fallbacks come from the app defaults, the same source that filled `s`. Each member name
    // must match the one in encoded, or the setting would be lost between writing and reading.
    s.bindings = decodeOr(value, "bindings", d.bindings);
    s.destinationBindings = decodeOr(value, "destinationBindings", d.destinationBindings);
    s.shortcutGroups = decodeOr(value, "shortcutGroups", d.shortcutGroups);
    s.directShortcutWindowSelectionMode = decodeLenient(value, "directShortcutWindowSelectionMode", d.directShortcutWindowSelectionMode);
    s.focusedAppWindowSwitchingMode = decodeLenient(value, "focusedAppWindowSwitchingMode", d.focusedAppWindowSwitchingMode);
    s.temporaryShortcutTargetMode = decodeLenient(value, "temporaryShortcutTargetMode", d.temporaryShortcutTargetMode);
    // The four shortcuts have no fallback: a missing member means no shortcut, even if the
    // defaults have one. encoded leaves out an unset shortcut, so falling back here would bring
    // back a shortcut that had been cleared.
    s.cycleAppWindowsShortcut = decodeOptional<KeyBinding>(value, "cycleAppWindowsShortcut");
    // Read independently of the shortcut, so the layer survives while no key is set.
    s.cycleAppWindowsShortcutLayer = decodeOr(value, "cycleAppWindowsShortcutLayer", d.cycleAppWindowsShortcutLayer);
    s.cycleWorkspaceWindowsShortcut = decodeOptional<KeyBinding>(value, "cycleWorkspaceWindowsShortcut");
    s.cycleWorkspaceWindowsShortcutLayer = decodeOr(value, "cycleWorkspaceWindowsShortcutLayer", d.cycleWorkspaceWindowsShortcutLayer);
    // Goes through its own helper because older files hold this setting under another name and
    // type.
    s.hyperHistoryNavigationMode = decodeHistoryNavigationMode(value, d.hyperHistoryNavigationMode);
    s.windowHistoryBackShortcut = decodeOptional<KeyBinding>(value, "windowHistoryBackShortcut");
    s.windowHistoryBackShortcutLayer = decodeOr(value, "windowHistoryBackShortcutLayer", d.windowHistoryBackShortcutLayer);
    s.windowHistoryForwardShortcut = decodeOptional<KeyBinding>(value, "windowHistoryForwardShortcut");
    s.windowHistoryForwardShortcutLayer = decodeOr(value, "windowHistoryForwardShortcutLayer", d.windowHistoryForwardShortcutLayer);
    s.windowLayoutGap = decodeLenient(value, "windowLayoutGap", d.windowLayoutGap);
    s.tidyUp = decodeOr(value, "tidyUp", d.tidyUp);
    s.usesInternalHyperKey = decodeOr(value, "usesInternalHyperKey", d.usesInternalHyperKey);
    s.builtInHyperKeySource = decodeLenient(value, "builtInHyperKeySource", d.builtInHyperKeySource);
    // The check follows the fallback, so it covers a chord from the record and the default alike.
    s.appShortcutModifiers = normalizedModifiers(decodeOr(value, "appShortcutModifiers", d.appShortcutModifiers));
    s.isSecondHyperLayerEnabled = decodeOr(value, "isSecondHyperLayerEnabled", d.isSecondHyperLayerEnabled);
    // Unlike the plain decodeOr fields, this one takes the default on a decoding error of its own.
    s.layoutActionKey = decodeLayoutActionKeyLeniently(value, d.layoutActionKey);
    s.isLayoutEnabled = decodeOr(value, "isLayoutEnabled", d.isLayoutEnabled);
    s.isLayoutCreatorEnabled = decodeOr(value, "isLayoutCreatorEnabled", d.isLayoutCreatorEnabled);
    s.layoutCreatorFocusBehavior = decodeLenient(value, "layoutCreatorFocusBehavior", d.layoutCreatorFocusBehavior);
    s.usesVimNavigationKeys = decodeOr(value, "usesVimNavigationKeys", d.usesVimNavigationKeys);
    // This duration and the animation duration below pass through the AppSettings clamps here,
    // since encoded writes both without a check.
    s.quickLayoutHoldDuration =
        AppSettings::clampedQuickLayoutHoldDuration(decodeOr(value, "quickLayoutHoldDuration", d.quickLayoutHoldDuration));
    s.quickLayoutAppearance = decodeLenient(value, "quickLayoutAppearance", d.quickLayoutAppearance);
    s.windowResizeGridDensity = decodeLenient(value, "windowResizeGridDensity", d.windowResizeGridDensity);
    s.windowResizeEdgeBehavior = decodeLenient(value, "windowResizeEdgeBehavior", d.windowResizeEdgeBehavior);
    s.animatesQuickLayoutPlacement = decodeOr(value, "animatesQuickLayoutPlacement", d.animatesQuickLayoutPlacement);
    s.quickLayoutAnimationDuration =
        AppSettings::clampedQuickLayoutAnimationDuration(decodeOr(value, "quickLayoutAnimationDuration", d.quickLayoutAnimationDuration));
    s.showsFocusedWindowFlash = decodeOr(value, "showsFocusedWindowFlash", d.showsFocusedWindowFlash);
    s.movesReopenedWindowsToPointerDisplay = decodeOr(value, "movesReopenedWindowsToPointerDisplay", d.movesReopenedWindowsToPointerDisplay);
    s.usesPreciseWindowFocus = decodeOr(value, "usesPreciseWindowFocus", d.usesPreciseWindowFocus);
    s.isShortcutReplayEnabled = decodeOr(value, "isShortcutReplayEnabled", d.isShortcutReplayEnabled);
    return s;
}

nlohmann::ordered_json ProfileSettings::encoded() const {
    // The number is the member count with all four optional shortcuts set: 32 members are written
    // every time, the other 4 only when they hold a key.
    nlohmann::ordered_json o = encodedRecord(36);
    // An ordered_json keeps insertion order, so the order of these lines is the order of the
    // members in the output.
    o["bindings"] = encodeSettingsValue(bindings);
    o["destinationBindings"] = encodeSettingsValue(destinationBindings);
    o["shortcutGroups"] = encodeSettingsValue(shortcutGroups);
    o["directShortcutWindowSelectionMode"] = encodeSettingsValue(directShortcutWindowSelectionMode);
    o["focusedAppWindowSwitchingMode"] = encodeSettingsValue(focusedAppWindowSwitchingMode);
    o["temporaryShortcutTargetMode"] = encodeSettingsValue(temporaryShortcutTargetMode);
    putOptional(o, "cycleAppWindowsShortcut", cycleAppWindowsShortcut);
    // Written even when the shortcut above is left out, which lets decode restore the layer alone.
    o["cycleAppWindowsShortcutLayer"] = encodeSettingsValue(cycleAppWindowsShortcutLayer);
    putOptional(o, "cycleWorkspaceWindowsShortcut", cycleWorkspaceWindowsShortcut);
    o["cycleWorkspaceWindowsShortcutLayer"] = encodeSettingsValue(cycleWorkspaceWindowsShortcutLayer);
    // Only the mode is written, so a profile read from the old on/off switch carries the newer
    // member from then on.
    o["hyperHistoryNavigationMode"] = encodeSettingsValue(hyperHistoryNavigationMode);
    putOptional(o, "windowHistoryBackShortcut", windowHistoryBackShortcut);
    o["windowHistoryBackShortcutLayer"] = encodeSettingsValue(windowHistoryBackShortcutLayer);
    putOptional(o, "windowHistoryForwardShortcut", windowHistoryForwardShortcut);
    o["windowHistoryForwardShortcutLayer"] = encodeSettingsValue(windowHistoryForwardShortcutLayer);
    o["windowLayoutGap"] = encodeSettingsValue(windowLayoutGap);
    o["tidyUp"] = tidyUp.encoded();
    o["usesInternalHyperKey"] = usesInternalHyperKey;
    o["builtInHyperKeySource"] = encodeSettingsValue(builtInHyperKeySource);
    // Written as held: the rule about Command, Control and Option is applied in decode, not here.
    o["appShortcutModifiers"] = appShortcutModifiers.encoded();
    o["isSecondHyperLayerEnabled"] = isSecondHyperLayerEnabled;
    o["layoutActionKey"] = layoutActionKey.encoded();
    o["isLayoutEnabled"] = isLayoutEnabled;
    o["isLayoutCreatorEnabled"] = isLayoutCreatorEnabled;
    o["layoutCreatorFocusBehavior"] = encodeSettingsValue(layoutCreatorFocusBehavior);
    o["usesVimNavigationKeys"] = usesVimNavigationKeys;
    o["quickLayoutHoldDuration"] = quickLayoutHoldDuration;
    o["quickLayoutAppearance"] = encodeSettingsValue(quickLayoutAppearance);
    o["windowResizeGridDensity"] = encodeSettingsValue(windowResizeGridDensity);
    o["windowResizeEdgeBehavior"] = encodeSettingsValue(windowResizeEdgeBehavior);
    o["animatesQuickLayoutPlacement"] = animatesQuickLayoutPlacement;
    o["quickLayoutAnimationDuration"] = quickLayoutAnimationDuration;
    o["showsFocusedWindowFlash"] = showsFocusedWindowFlash;
    o["movesReopenedWindowsToPointerDisplay"] = movesReopenedWindowsToPointerDisplay;
    o["usesPreciseWindowFocus"] = usesPreciseWindowFocus;
    o["isShortcutReplayEnabled"] = isShortcutReplayEnabled;
    return o;
}

}  // namespace torvane
