/*
 * Turns the command answers' payload structs to and from JSON, one decode and encoded pair per
 * struct. Each decode first insists on an object, then reads the fields by key into a braced list;
 * each encoded writes the same keys back. The braced lists fill the structs by position, so their
 * order must follow the member order in the header, while the ordered JSON type keeps keys in the
 * order they are inserted. Adding a field therefore means changing the struct, its decode and its
 * encoded together.
 */
#include "Features/CommandAPI/TorvaneResponsePayloads.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

// Most fields here are strings, so two swapped entries would still compile and put values in the
// wrong members. Braced lists are evaluated left to right, so the fields are also read in this
// order.
TorvaneStatusPayload TorvaneStatusPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "appName"),
            decodeRequired<std::string>(value, "bundleIdentifier"),
            decodeRequired<std::string>(value, "version"),
            decodeRequired<std::string>(value, "build"),
            decodeRequired<std::string>(value, "accessibility"),
            decodeRequired<std::int64_t>(value, "configuredAppCount"),
            decodeRequired<std::string>(value, "activeProfileName"),
            decodeRequired<std::string>(value, "socketPath")};
}

// A list made only of pairs that start with a string becomes a JSON object, not an array of
// arrays.
nlohmann::ordered_json TorvaneStatusPayload::encoded() const {
    return {{"appName", appName},
            {"bundleIdentifier", bundleIdentifier},
            {"version", version},
            {"build", build},
            {"accessibility", accessibility},
            {"configuredAppCount", configuredAppCount},
            {"activeProfileName", activeProfileName},
            {"socketPath", socketPath}};
}

TorvaneAppPayload TorvaneAppPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "name"), decodeOptional<std::string>(value, "bundleIdentifier"),
            decodeOptional<std::string>(value, "key"), decodeRequired<bool>(value, "configured"),
            decodeRequired<bool>(value, "running")};
}

// Built in steps because the optional fields sit between required ones: putting them in after the
// whole object was made would move their keys to the end.
nlohmann::ordered_json TorvaneAppPayload::encoded() const {
    nlohmann::ordered_json object = {{"name", name}};
    putOptional(object, "bundleIdentifier", bundleIdentifier);
    putOptional(object, "key", key);
    object["configured"] = configured;
    object["running"] = running;
    return object;
}

TorvaneFinderDestinationPayload TorvaneFinderDestinationPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<std::string>(value, "name"),
            decodeRequired<std::string>(value, "path"), decodeOptional<std::string>(value, "key"),
            decodeRequired<bool>(value, "available")};
}

// The optional key goes in before "available", so the keys keep the struct's order.
nlohmann::ordered_json TorvaneFinderDestinationPayload::encoded() const {
    nlohmann::ordered_json object = {{"id", id}, {"name", name}, {"path", path}};
    putOptional(object, "key", key);
    object["available"] = available;
    return object;
}

TorvaneProfilePayload TorvaneProfilePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<std::string>(value, "name"),
            decodeRequired<bool>(value, "active"), decodeRequired<std::int64_t>(value, "configuredAppCount")};
}

nlohmann::ordered_json TorvaneProfilePayload::encoded() const {
    return {{"id", id}, {"name", name}, {"active", active}, {"configuredAppCount", configuredAppCount}};
}

TorvaneWorkspaceMemberPayload TorvaneWorkspaceMemberPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "app"), decodeRequired<std::string>(value, "window"),
            decodeRequired<bool>(value, "available")};
}

nlohmann::ordered_json TorvaneWorkspaceMemberPayload::encoded() const {
    return {{"app", app}, {"window", window}, {"available", available}};
}

// The last field is a list of member objects; "space" is the one field here that may be missing.
TorvaneWorkspacePayload TorvaneWorkspacePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"),
            decodeRequired<std::int64_t>(value, "display"),
            decodeOptional<std::int64_t>(value, "space"),
            decodeRequired<bool>(value, "established"),
            decodeRequired<std::int64_t>(value, "regionCount"),
            decodeRequired<std::vector<TorvaneWorkspaceMemberPayload>>(value, "members")};
}

nlohmann::ordered_json TorvaneWorkspacePayload::encoded() const {
    nlohmann::ordered_json object = {{"id", id}, {"display", display}};
    putOptional(object, "space", space);
    object["established"] = established;
    object["regionCount"] = regionCount;
    // Starts as an explicit array: a default-made JSON value is null, so a workspace with no
    // members would otherwise be written as null instead of [].
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& member : members) list.push_back(member.encoded());
    // Moved, since the list is not used again.
    object["members"] = std::move(list);
    return object;
}

}  // namespace torvane
