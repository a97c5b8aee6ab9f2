/*
 * Translates each command payload to and from its JSON object. Every `decode` first insists on an
 * object, then reads the fields by key; every `encoded` writes the same keys back, so the two must
 * change together. Required fields are written unconditionally, optional ones through
 * `putOptional`. No field is checked against another here, so a payload that decodes may still
 * make no sense to the router.
 */
#include "Features/CommandAPI/TorvaneCommandPayloads.hpp"

#include <string_view>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

TorvaneAppSelector TorvaneAppSelector::decode(const SettingsValue& value) {
    value.requireObject();
    // The values fill the struct by position, so they must follow the order in which its fields
    // are declared. All four have the same type here: swapping two would still compile and put a
    // name where an identifier belongs.
    return {decodeOptional<std::string>(value, "name"), decodeOptional<std::string>(value, "bundleIdentifier"),
            decodeOptional<std::string>(value, "bindingID"), decodeOptional<std::string>(value, "shortcutKey")};
}

nlohmann::ordered_json TorvaneAppSelector::encoded() const {
    // Starts as an explicit object because a default-constructed JSON value is null: a selector
    // without fields must be written as {}, which `decode` accepts, and not as null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putOptional(object, "name", name);
    putOptional(object, "bundleIdentifier", bundleIdentifier);
    putOptional(object, "bindingID", bindingID);
    putOptional(object, "shortcutKey", shortcutKey);
    return object;
}

TorvaneAppsCommand TorvaneAppsCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // Required although the field has a default: an `apps` payload of {} fails to decode instead
    // of listing everything.
    return {decodeRequired<bool>(value, "configuredOnly")};
}

// The outer braces hold one key and value pair, which the JSON library turns into an object such
// as {"configuredOnly":true}.
nlohmann::ordered_json TorvaneAppsCommand::encoded() const { return {{"configuredOnly", configuredOnly}}; }

TorvaneFocusCommand TorvaneFocusCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // The selector must be there but may be empty: {"app":{}} decodes, {} does not.
    return {decodeRequired<TorvaneAppSelector>(value, "app")};
}

nlohmann::ordered_json TorvaneFocusCommand::encoded() const { return {{"app", app.encoded()}}; }

TorvaneFinderCommand TorvaneFinderCommand::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<TorvaneFinderAction>(value, "action"), decodeOptional<std::string>(value, "target")};
}

nlohmann::ordered_json TorvaneFinderCommand::encoded() const {
    // The action goes in first and `ordered_json` keeps the order of insertion, so it leads the
    // written object.
    nlohmann::ordered_json object = {{"action", encodeSettingsValue(action)}};
    putOptional(object, "target", target);
    return object;
}

TorvaneProfilesCommand TorvaneProfilesCommand::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<TorvaneProfilesAction>(value, "action"), decodeOptional<std::string>(value, "profile")};
}

nlohmann::ordered_json TorvaneProfilesCommand::encoded() const {
    nlohmann::ordered_json object = {{"action", encodeSettingsValue(action)}};
    putOptional(object, "profile", profile);
    return object;
}

TorvaneWindowCommand TorvaneWindowCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // Only the action is required. {"action":"resize"} decodes with the other five fields absent,
    // and so does a resize that carries a recipe.
    return {decodeRequired<TorvaneWindowAction>(value, "action"),
            decodeOptional<TorvaneAppSelector>(value, "app"),
            decodeOptional<TorvaneWindowResizeDirection>(value, "resizeDirection"),
            decodeOptional<std::int64_t>(value, "steps"),
            decodeOptional<std::vector<TorvaneWindowPlacementStep>>(value, "recipe"),
            decodeOptional<TorvaneWindowHistoryDirection>(value, "historyDirection")};
}

nlohmann::ordered_json TorvaneWindowCommand::encoded() const {
    nlohmann::ordered_json object = {{"action", encodeSettingsValue(action)}};
    putOptional(object, "app", app);
    putOptional(object, "resizeDirection", resizeDirection);
    putOptional(object, "steps", steps);
    // An empty recipe is a present value, distinct from an absent one, so the optional itself is
    // passed on and not a test for emptiness.
    putOptional(object, "recipe", recipe);
    putOptional(object, "historyDirection", historyDirection);
    return object;
}

TorvaneWorkspaceCommand TorvaneWorkspaceCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // Nothing is required, so {} is a valid payload; the action stays absent here and is not
    // replaced by `cycle`, which keeps a decoded command equal to what was sent.
    return {decodeOptional<TorvaneAppSelector>(value, "app"), decodeOptional<TorvaneWorkspaceAction>(value, "action"),
            decodeOptional<std::string>(value, "workspace")};
}

nlohmann::ordered_json TorvaneWorkspaceCommand::encoded() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putOptional(object, "app", app);
    putOptional(object, "action", action);
    putOptional(object, "workspace", workspace);
    return object;
}

TorvaneShortcutCommand TorvaneShortcutCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // All three fields are optional, so a shortcut command without a target or key decodes too.
    return {decodeOptional<TorvaneAppSelector>(value, "app"),
            decodeOptional<TorvaneTemporaryShortcutTarget>(value, "target"), decodeOptional<std::string>(value, "key")};
}

nlohmann::ordered_json TorvaneShortcutCommand::encoded() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putOptional(object, "app", app);
    putOptional(object, "target", target);
    putOptional(object, "key", key);
    return object;
}

TorvaneRegressionCommand TorvaneRegressionCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // Both identifiers are plain texts of the same type, so their order here is what keeps a case
    // from being read as a category.
    return {decodeRequired<TorvaneRegressionAction>(value, "action"), decodeOptional<std::string>(value, "caseID"),
            decodeOptional<std::string>(value, "categoryID")};
}

nlohmann::ordered_json TorvaneRegressionCommand::encoded() const {
    nlohmann::ordered_json object = {{"action", encodeSettingsValue(action)}};
    putOptional(object, "caseID", caseID);
    putOptional(object, "categoryID", categoryID);
    return object;
}

TorvaneDesktopCommand TorvaneDesktopCommand::decode(const SettingsValue& value) {
    value.requireObject();
    // Three integers in a row, matched by position: display, width, height. Neither sign nor size
    // is checked, so a width of 0 or -5 decodes.
    return {decodeRequired<TorvaneDesktopAction>(value, "action"), decodeOptional<std::int64_t>(value, "display"),
            decodeOptional<std::int64_t>(value, "width"), decodeOptional<std::int64_t>(value, "height")};
}

nlohmann::ordered_json TorvaneDesktopCommand::encoded() const {
    nlohmann::ordered_json object = {{"action", encodeSettingsValue(action)}};
    putOptional(object, "display", display);
    putOptional(object, "width", width);
    putOptional(object, "height", height);
    return object;
}

}  // namespace torvane
