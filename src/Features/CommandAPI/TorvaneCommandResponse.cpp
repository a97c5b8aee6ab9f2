/*
 * Builds the failure form of a command response and converts responses to and from JSON. The free
 * functions are the text-level entry points: decoding goes through decodeCommandMessage, and
 * encoding passes the object built by encoded() to encodeCommandMessage. The member order in
 * decode follows the struct, while the keys must match those written by encoded().
 */
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

TorvaneCommandResponse TorvaneCommandResponse::failure(std::string message, std::string code) {
    TorvaneCommandResponse response;
    // version keeps its default, the current protocol version, and every payload stays empty.
    response.ok = false;
    response.code = std::move(code);
    response.message = std::move(message);
    return response;
}

TorvaneCommandResponse TorvaneCommandResponse::decode(const SettingsValue& value) {
    value.requireObject();
    // Aggregate initialization goes by position, so these lines must stay in the order the struct
    // declares its members. code and message are both strings: swapping them would still compile.
    return {decodeRequired<std::int64_t>(value, "version"),
            decodeRequired<bool>(value, "ok"),
            decodeRequired<std::string>(value, "code"),
            decodeRequired<std::string>(value, "message"),
            decodeOptional<TorvaneStatusPayload>(value, "status"),
            decodeOptional<std::vector<TorvaneAppPayload>>(value, "apps"),
            decodeOptional<std::vector<TorvaneFinderDestinationPayload>>(value, "finder"),
            decodeOptional<std::vector<TorvaneProfilePayload>>(value, "profiles"),
            decodeOptional<TorvaneRegressionPayload>(value, "regression"),
            decodeOptional<std::vector<TorvaneWorkspacePayload>>(value, "workspaces")};
}

nlohmann::ordered_json TorvaneCommandResponse::encoded() const {
    // ordered_json keeps insertion order, so these four keys come first in the text.
    nlohmann::ordered_json object = {{"version", version}, {"ok", ok}, {"code", code}, {"message", message}};
    putOptional(object, "status", status);
    putOptional(object, "apps", apps);
    putOptional(object, "finder", finder);
    putOptional(object, "profiles", profiles);
    putOptional(object, "regression", regression);
    putOptional(object, "workspaces", workspaces);
    return object;
}

TorvaneCommandResponse decodeCommandResponse(std::string_view json) {
    return decodeCommandMessage<TorvaneCommandResponse>(json, "the command response");
}

std::string encodeCommandResponse(const TorvaneCommandResponse& response) {
    return encodeCommandMessage(response.encoded());
}

}  // namespace torvane
