#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneRegressionPayload.hpp"
#include "Features/CommandAPI/TorvaneResponsePayloads.hpp"

namespace torvane {

// The one answer to every command. Scripts decide on `ok` and `code` (a stable kebab-case token
// such as "ok", "invalid-request", "profile-switched"); `message` is one English sentence for a
// person. A failed response is always made by `failure` and carries no payload; a successful one
// carries the payload its command produces (a list it produces is written even when empty).
struct TorvaneCommandResponse {
    std::int64_t version = torvaneCommandProtocolVersion;
    bool ok = false;
    std::string code{};
    std::string message{};
    std::optional<TorvaneStatusPayload> status{};
    std::optional<std::vector<TorvaneAppPayload>> apps{};
    std::optional<std::vector<TorvaneFinderDestinationPayload>> finder{};
    std::optional<std::vector<TorvaneProfilePayload>> profiles{};
    std::optional<TorvaneRegressionPayload> regression{};
    std::optional<std::vector<TorvaneWorkspacePayload>> workspaces{};

    // Version 4, not ok, no payload: the message first, then the code.
    static TorvaneCommandResponse failure(std::string message, std::string code);

    bool operator==(const TorvaneCommandResponse&) const = default;

    // No value is judged beyond its JSON type: another version or an unknown accessibility text
    // decodes all the same.
    static TorvaneCommandResponse decode(const SettingsValue& value);
    // Throws `CommandMessageError` when a real number in the regression payload is not finite.
    nlohmann::ordered_json encoded() const;
};

// Reads a response from one JSON document. Throws `CommandMessageError`.
TorvaneCommandResponse decodeCommandResponse(std::string_view json);
// The compact JSON text the server writes. Throws `CommandMessageError` when the response has no
// JSON form (a number that is not finite, text that is not UTF-8).
std::string encodeCommandResponse(const TorvaneCommandResponse& response);

}  // namespace torvane
