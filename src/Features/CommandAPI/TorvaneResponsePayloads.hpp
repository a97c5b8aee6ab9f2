#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane {

class SettingsValue;

// The payloads that the ordinary commands answer with. Plain values, coded like the response.

// The status command's answer; every field is required.
struct TorvaneStatusPayload {
    std::string appName{};
    std::string bundleIdentifier{};
    std::string version{};  // the app's marketing version, not the protocol version
    std::string build{};
    std::string accessibility{};  // "granted" or "deniedOrNotDetermined"
    std::int64_t configuredAppCount = 0;
    std::string activeProfileName{};
    std::string socketPath{};

    bool operator==(const TorvaneStatusPayload&) const = default;
    static TorvaneStatusPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One app of the apps command's answer.
struct TorvaneAppPayload {
    std::string name{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> key{};  // display text of the app's shortcut, when it has one
    bool configured = false;
    bool running = false;

    bool operator==(const TorvaneAppPayload&) const = default;
    static TorvaneAppPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One Finder destination of the Finder list answer.
struct TorvaneFinderDestinationPayload {
    std::string id{};  // the destination binding's UUID text
    std::string name{};
    std::string path{};
    std::optional<std::string> key{};
    bool available = false;

    bool operator==(const TorvaneFinderDestinationPayload&) const = default;
    static TorvaneFinderDestinationPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One profile of the profiles command's answer.
struct TorvaneProfilePayload {
    std::string id{};
    std::string name{};
    bool active = false;
    std::int64_t configuredAppCount = 0;  // the profile's count of assigned shortcuts

    bool operator==(const TorvaneProfilePayload&) const = default;
    static TorvaneProfilePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One member of a listed workspace: its app and window title as remembered, and whether its
// window can be found now.
struct TorvaneWorkspaceMemberPayload {
    std::string app{};
    std::string window{};
    bool available = false;

    bool operator==(const TorvaneWorkspaceMemberPayload&) const = default;
    static TorvaneWorkspaceMemberPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

// One workspace of the workspace list answer; `id` is what a workspace show takes. Members come in
// region order.
struct TorvaneWorkspacePayload {
    std::string id{};
    std::int64_t display = 0;
    std::optional<std::int64_t> space{};  // absent while the display's Space is unknown
    bool established = false;             // every region holds a window
    std::int64_t regionCount = 0;
    std::vector<TorvaneWorkspaceMemberPayload> members{};

    bool operator==(const TorvaneWorkspacePayload&) const = default;
    static TorvaneWorkspacePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
