#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Features/CommandAPI/TorvaneCommandPayloads.hpp"

namespace torvane {

// The protocol version of requests and responses that this build speaks.
inline constexpr std::int64_t torvaneCommandProtocolVersion = 4;

// One command: the protocol version, the command, and at most one payload per command kind. A
// request may carry payloads of other commands; they stay in it, and the router ignores them. It
// carries no identifier, time or origin: the router is told where it came from.
struct TorvaneCommandRequest {
    std::int64_t version = torvaneCommandProtocolVersion;
    TorvaneCommand command = TorvaneCommand::status;
    std::optional<TorvaneAppsCommand> apps{};
    std::optional<TorvaneFocusCommand> focus{};
    std::optional<TorvaneFinderCommand> finder{};
    std::optional<TorvaneProfilesCommand> profiles{};
    std::optional<TorvaneWindowCommand> window{};
    std::optional<TorvaneWorkspaceCommand> workspace{};
    std::optional<TorvaneShortcutCommand> shortcut{};
    std::optional<TorvaneRegressionCommand> regression{};
    std::optional<TorvaneDesktopCommand> desktop{};

    // Field by field, the version and foreign payloads included. Texts compare by their UTF-8
    // bytes: nothing that builds or parses a request changes how a text is spelled.
    bool operator==(const TorvaneCommandRequest&) const = default;

    // Judges JSON types and enumeration texts only: another version, a payload of another
    // command, an empty selector or a `steps` out of range all decode.
    static TorvaneCommandRequest decode(const SettingsValue& value);
    // `version` and `command` always, each payload only when present.
    nlohmann::ordered_json encoded() const;
};

// Reads a request from the bytes of one JSON document. Throws `CommandMessageError`.
TorvaneCommandRequest decodeCommandRequest(std::string_view json);
// The compact JSON text a client sends.
std::string encodeCommandRequest(const TorvaneCommandRequest& request);

}  // namespace torvane
