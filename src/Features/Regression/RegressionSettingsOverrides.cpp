/*
 * Converts a case's setting overrides between JSON settings values and the structs that
 * makeSettings reads. An override that is not set is kept as an empty optional and written by
 * leaving its key out, so "not set" stays distinct from a value such as false. The top level and
 * the application entries refuse keys they do not know before reading anything; shortcut groups
 * and destinations check that the value is an object and then read their required members. Nested
 * lists are converted through the shared settings helpers.
 */
#include "Features/Regression/RegressionSettingsOverrides.hpp"

#include "Features/Regression/RegressionCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

// The test is for presence, not for the held value: an optional<bool> holding false is written as
// false, and an empty one adds no key and no null.
template <class T>
void putIfPresent(nlohmann::ordered_json& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = encodeSettingsValue(*value);
}

}  // namespace

RegressionShortcutGroupOverride RegressionShortcutGroupOverride::decode(const SettingsValue& value) {
    value.requireObject();
    // The braces fill the struct by position, so these reads must stay in the order its members
    // are declared. They are evaluated from left to right, so "name" is the first to be asked for.
    return {decodeRequired<std::string>(value, "name"), decodeRequired<KeyBinding>(value, "keyBinding"),
            decodeRequired<std::vector<FixtureIPCAppIdentity>>(value, "members")};
}

nlohmann::ordered_json RegressionShortcutGroupOverride::encoded() const {
    // Each inner pair starts with a string, so the JSON library builds an object and not an array.
    // The keys keep the order written here.
    return {{"name", name}, {"keyBinding", keyBinding.encoded()}, {"members", encodeSettingsValue(members)}};
}

RegressionDestinationShortcutOverride RegressionDestinationShortcutOverride::decode(const SettingsValue& value) {
    value.requireObject();
    RegressionDestinationShortcutOverride destination;
    destination.application = decodeRequired<FixtureIPCAppIdentity>(value, "application");
    destination.name = decodeRequired<std::string>(value, "name");
    // Still text at this point. makeDestinationBindings parses it into a file URL and makes the
    // folder reference later, and drops the shortcut when either fails.
    destination.folderURL = decodeURLText(value.requiredMember("folderURL"));
    destination.keyBinding = decodeRequired<KeyBinding>(value, "keyBinding");
    return destination;
}

nlohmann::ordered_json RegressionDestinationShortcutOverride::encoded() const {
    return {{"application", std::string(rawValue(application))},
            {"name", name},
            {"folderURL", folderURL},
            {"keyBinding", keyBinding.encoded()}};
}

RegressionApplicationSettingsOverride RegressionApplicationSettingsOverride::decode(const SettingsValue& value) {
    // Refusing unknown keys turns a misspelt optional key into an error; otherwise it would look
    // like an override that is not set.
    rejectUnsupportedKeys(value, {"application", "minimizedWindowPolicy", "keyBinding", "shortcutLayer"});
    // Filled by position, like the shortcut group. Only the application is required: an entry with
    // nothing else decodes, and then changes no field of the binding it names.
    return {decodeRequired<FixtureIPCAppIdentity>(value, "application"),
            decodeOptional<MinimizedWindowPolicy>(value, "minimizedWindowPolicy"),
            decodeOptional<KeyBinding>(value, "keyBinding"), decodeOptional<HyperShortcutLayer>(value, "shortcutLayer")};
}

nlohmann::ordered_json RegressionApplicationSettingsOverride::encoded() const {
    // Both pairs of braces are needed: the outer list is the object, the inner one its first key
    // and value. The optional keys are added after it.
    nlohmann::ordered_json object = {{"application", std::string(rawValue(application))}};
    putIfPresent(object, "minimizedWindowPolicy", minimizedWindowPolicy);
    putIfPresent(object, "keyBinding", keyBinding);
    putIfPresent(object, "shortcutLayer", shortcutLayer);
    return object;
}

RegressionSettingsOverrides RegressionSettingsOverrides::decode(const SettingsValue& value) {
    // A new override needs its key in this list as well as a read below and a write in encoded().
    // Without the entry here, a case that uses the key is refused.
    rejectUnsupportedKeys(value, {"directShortcutWindowSelectionMode", "focusedAppWindowSwitchingMode",
                                  "temporaryShortcutTargetMode", "cycleAppWindowsShortcut",
                                  "cycleWorkspaceWindowsShortcut", "shortcutGroups", "destinationShortcuts",
                                  "layoutActionKey", "isLayoutEnabled", "usesInternalHyperKey",
                                  "isSecondHyperLayerEnabled", "usesVimNavigationKeys", "layoutCreatorFocusBehavior",
                                  "windowResizeEdgeBehavior", "applications"});
    RegressionSettingsOverrides overrides;
    overrides.directShortcutWindowSelectionMode =
        decodeOptional<DirectShortcutWindowSelectionMode>(value, "directShortcutWindowSelectionMode");
    overrides.focusedAppWindowSwitchingMode =
        decodeOptional<FocusedAppWindowSwitchingMode>(value, "focusedAppWindowSwitchingMode");
    overrides.temporaryShortcutTargetMode = decodeOptional<TemporaryShortcutTargetMode>(value, "temporaryShortcutTargetMode");
    overrides.cycleAppWindowsShortcut = decodeOptional<KeyBinding>(value, "cycleAppWindowsShortcut");
    overrides.cycleWorkspaceWindowsShortcut = decodeOptional<KeyBinding>(value, "cycleWorkspaceWindowsShortcut");
    // A missing list decodes as an empty one, so the two cannot be told apart afterwards. For the
    // groups, makeSettings then leaves the managed profile with none.
    overrides.shortcutGroups = decodeOr<std::vector<RegressionShortcutGroupOverride>>(value, "shortcutGroups", {});
    overrides.destinationShortcuts =
        decodeOr<std::vector<RegressionDestinationShortcutOverride>>(value, "destinationShortcuts", {});
    overrides.layoutActionKey = decodeOptional<KeyBinding>(value, "layoutActionKey");
    overrides.isLayoutEnabled = decodeOptional<bool>(value, "isLayoutEnabled");
    overrides.usesInternalHyperKey = decodeOptional<bool>(value, "usesInternalHyperKey");
    overrides.isSecondHyperLayerEnabled = decodeOptional<bool>(value, "isSecondHyperLayerEnabled");
    overrides.usesVimNavigationKeys = decodeOptional<bool>(value, "usesVimNavigationKeys");
    overrides.layoutCreatorFocusBehavior = decodeOptional<LayoutCreatorFocusBehavior>(value, "layoutCreatorFocusBehavior");
    overrides.windowResizeEdgeBehavior = decodeOptional<WindowResizeEdgeBehavior>(value, "windowResizeEdgeBehavior");
    overrides.applications = decodeOr<std::vector<RegressionApplicationSettingsOverride>>(value, "applications", {});
    return overrides;
}

nlohmann::ordered_json RegressionSettingsOverrides::encoded() const {
    // ordered_json keeps keys in the order they are inserted, so the order of the calls below is
    // the order of the output.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putIfPresent(object, "directShortcutWindowSelectionMode", directShortcutWindowSelectionMode);
    putIfPresent(object, "focusedAppWindowSwitchingMode", focusedAppWindowSwitchingMode);
    putIfPresent(object, "temporaryShortcutTargetMode", temporaryShortcutTargetMode);
    putIfPresent(object, "cycleAppWindowsShortcut", cycleAppWindowsShortcut);
    putIfPresent(object, "cycleWorkspaceWindowsShortcut", cycleWorkspaceWindowsShortcut);
    // The three lists are written even when empty, unlike the optional fields. Overrides with
    // nothing set therefore encode to just shortcutGroups, destinationShortcuts and applications.
    object["shortcutGroups"] = encodeSettingsValue(shortcutGroups);
    object["destinationShortcuts"] = encodeSettingsValue(destinationShortcuts);
    putIfPresent(object, "layoutActionKey", layoutActionKey);
    putIfPresent(object, "isLayoutEnabled", isLayoutEnabled);
    putIfPresent(object, "usesInternalHyperKey", usesInternalHyperKey);
    putIfPresent(object, "isSecondHyperLayerEnabled", isSecondHyperLayerEnabled);
    putIfPresent(object, "usesVimNavigationKeys", usesVimNavigationKeys);
    putIfPresent(object, "layoutCreatorFocusBehavior", layoutCreatorFocusBehavior);
    putIfPresent(object, "windowResizeEdgeBehavior", windowResizeEdgeBehavior);
    object["applications"] = encodeSettingsValue(applications);
    return object;
}

}  // namespace torvane
