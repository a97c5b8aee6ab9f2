/*
 * Converts a whole command request between JSON text and its struct. The free functions handle the
 * text and leave the fields to `decode` and `encoded`, which in turn rely on the payload types for
 * the nested objects. A new payload needs a line in both members, or it is lost in one direction.
 */
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

TorvaneCommandRequest TorvaneCommandRequest::decode(const SettingsValue& value) {
    value.requireObject();
    TorvaneCommandRequest request;
    request.version = decodeRequired<std::int64_t>(value, "version");
    // The version and the command are the only required keys; `status` and `settings` have no
    // payload at all.
    request.command = decodeRequired<TorvaneCommand>(value, "command");
    // Payloads are read whatever the command is, so a malformed `window` payload makes even a
    // `status` request fail.
    request.apps = decodeOptional<TorvaneAppsCommand>(value, "apps");
    request.focus = decodeOptional<TorvaneFocusCommand>(value, "focus");
    request.finder = decodeOptional<TorvaneFinderCommand>(value, "finder");
    request.profiles = decodeOptional<TorvaneProfilesCommand>(value, "profiles");
    request.window = decodeOptional<TorvaneWindowCommand>(value, "window");
    request.workspace = decodeOptional<TorvaneWorkspaceCommand>(value, "workspace");
    request.shortcut = decodeOptional<TorvaneShortcutCommand>(value, "shortcut");
    request.regression = decodeOptional<TorvaneRegressionCommand>(value, "regression");
    request.desktop = decodeOptional<TorvaneDesktopCommand>(value, "desktop");
    return request;
}

nlohmann::ordered_json TorvaneCommandRequest::encoded() const {
    // A default request is written as {"version":4,"command":"status"}, as absent payloads add no
    // key.
    nlohmann::ordered_json object = {{"version", version}, {"command", encodeSettingsValue(command)}};
    putOptional(object, "apps", apps);
    putOptional(object, "focus", focus);
    putOptional(object, "finder", finder);
    putOptional(object, "profiles", profiles);
    putOptional(object, "window", window);
    putOptional(object, "workspace", workspace);
    putOptional(object, "shortcut", shortcut);
    putOptional(object, "regression", regression);
    putOptional(object, "desktop", desktop);
    return object;
}

TorvaneCommandRequest decodeCommandRequest(std::string_view json) {
    return decodeCommandMessage<TorvaneCommandRequest>(json, "the command request");
}

std::string encodeCommandRequest(const TorvaneCommandRequest& request) {
    return encodeCommandMessage(request.encoded());
}

}  // namespace torvane
