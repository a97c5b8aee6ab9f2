#include "Features/Regression/FixtureIPCRequest.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Regression/RegressionCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

std::string_view rawValue(FixtureIPCCommand command) {
    switch (command) {
        case FixtureIPCCommand::ping: return "ping";
        case FixtureIPCCommand::prepare: return "prepare";
        case FixtureIPCCommand::reset: return "reset";
        case FixtureIPCCommand::snapshot: return "snapshot";
    }
    return "";
}

FixtureIPCRect FixtureIPCRect::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<double>(value, "x"), decodeRequired<double>(value, "y"),
            decodeRequired<double>(value, "width"), decodeRequired<double>(value, "height")};
}

nlohmann::ordered_json FixtureIPCRect::encoded() const {
    return {{"x", encodeFiniteNumber(x)},
            {"y", encodeFiniteNumber(y)},
            {"width", encodeFiniteNumber(width)},
            {"height", encodeFiniteNumber(height)}};
}

FixtureIPCSize FixtureIPCSize::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<double>(value, "width"), decodeRequired<double>(value, "height")};
}

nlohmann::ordered_json FixtureIPCSize::encoded() const {
    return {{"width", encodeFiniteNumber(width)}, {"height", encodeFiniteNumber(height)}};
}

FixtureIPCWindowPreparation FixtureIPCWindowPreparation::decode(const SettingsValue& value) {
    value.requireObject();
    FixtureIPCWindowPreparation window;
    window.id = decodeRequired<std::string>(value, "id");
    window.title = decodeOptional<std::string>(value, "title");
    if (const auto url = value.member("documentURL")) window.documentURL = decodeURLText(*url);
    window.frame = decodeOptional<FixtureIPCRect>(value, "frame");
    window.minimumSize = decodeOptional<FixtureIPCSize>(value, "minimumSize");
    window.minimized = decodeRequired<bool>(value, "minimized");
    window.visible = decodeRequired<bool>(value, "visible");
    return window;
}

nlohmann::ordered_json FixtureIPCWindowPreparation::encoded() const {
    nlohmann::ordered_json object = {{"id", id}};
    putOptional(object, "title", title);
    putOptional(object, "documentURL", documentURL);
    putOptional(object, "frame", frame);
    putOptional(object, "minimumSize", minimumSize);
    object["minimized"] = minimized;
    object["visible"] = visible;
    return object;
}

FixtureIPCPreparation FixtureIPCPreparation::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"),
            decodeRequired<std::vector<FixtureIPCWindowPreparation>>(value, "windows"),
            decodeOptional<std::string>(value, "focusedWindowID"), decodeRequired<bool>(value, "activateApplication")};
}

nlohmann::ordered_json FixtureIPCPreparation::encoded() const {
    nlohmann::ordered_json object = {{"id", id}, {"windows", encodeSettingsValue(windows)}};
    putOptional(object, "focusedWindowID", focusedWindowID);
    object["activateApplication"] = activateApplication;
    return object;
}

FixtureIPCRequest FixtureIPCRequest::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::int64_t>(value, "version"), decodeRequired<std::string>(value, "requestID"),
            decodeRequired<FixtureIPCCommand>(value, "command"),
            decodeOptional<FixtureIPCPreparation>(value, "preparation")};
}

nlohmann::ordered_json FixtureIPCRequest::encoded() const {
    nlohmann::ordered_json object = {{"version", version}, {"requestID", requestID}, {"command", std::string(rawValue(command))}};
    putOptional(object, "preparation", preparation);
    return object;
}

std::string encodeFixtureRequest(const FixtureIPCRequest& request) {
    return encodeCommandMessage(request.encoded());
}

FixtureIPCRequest decodeFixtureRequest(std::string_view json) {
    const nlohmann::json document = parseCommandMessageJson(json);
    try {
        return SettingsValue(document, commandMessageDecodingContext()).decode<FixtureIPCRequest>();
    } catch (const SettingsDecodingError& error) {
        throw CommandMessageError(error.what());
    }
}

}  // namespace torvane
