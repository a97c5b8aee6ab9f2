/*
 * Turns a fixture app's answer into one JSON object and back, record by record. Decoding starts in
 * `decodeFixtureResponse`, which parses the text and walks from the response down through the
 * snapshot to its screens, windows and events; encoding follows the same tree through the
 * `encoded` methods and ends in `encodeCommandMessage`. A record's two methods have to agree on
 * the key names and on which keys may be absent, because nothing else ties them together.
 */
#include "Features/Regression/FixtureIPCResponse.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

// The parameter has no name because the enum has a single case. A second case would need a real
// choice here, or both would be written as the same text.
std::string_view rawValue(FixtureIPCCoordinateSpace) { return "appKitGlobalBottomLeft"; }

FixtureIPCApplicationStatePayload FixtureIPCApplicationStatePayload::decode(const SettingsValue& value) {
    value.requireObject();
    // The braced list fills the members in declaration order. `active` and `hidden` are both bool,
    // so swapping them here or in the struct would still compile and exchange their meaning.
    return {decodeRequired<bool>(value, "active"), decodeRequired<bool>(value, "hidden"),
            decodeOptional<std::string>(value, "keyWindowID"), decodeOptional<std::string>(value, "mainWindowID")};
}

nlohmann::ordered_json FixtureIPCApplicationStatePayload::encoded() const {
    nlohmann::ordered_json object = {{"active", active}, {"hidden", hidden}};
    // Optional keys are added after the braced list, since a list entry could not leave its key
    // out when the value is absent.
    putOptional(object, "keyWindowID", keyWindowID);
    putOptional(object, "mainWindowID", mainWindowID);
    return object;
}

FixtureIPCScreenStatePayload FixtureIPCScreenStatePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<FixtureIPCRect>(value, "frame"),
            decodeRequired<FixtureIPCRect>(value, "visibleFrame"), decodeRequired<double>(value, "backingScaleFactor")};
}

nlohmann::ordered_json FixtureIPCScreenStatePayload::encoded() const {
    // The outer braces become an object because each entry is a pair that starts with a string.
    // The scale goes through `encodeFiniteNumber` because the JSON library would otherwise write
    // NaN or infinity as null, which the reading side could not take for a number.
    return {{"id", id},
            {"frame", frame.encoded()},
            {"visibleFrame", visibleFrame.encoded()},
            {"backingScaleFactor", encodeFiniteNumber(backingScaleFactor)}};
}

FixtureIPCWindowStatePayload FixtureIPCWindowStatePayload::decode(const SettingsValue& value) {
    value.requireObject();
    // Filled by name rather than by position, as a row of neighbouring bools would be easy to mix
    // up. The struct's defaults do not stand in for missing keys: a message without "visible" is a
    // fault, although the member starts as true.
    FixtureIPCWindowStatePayload window;
    window.id = decodeRequired<std::string>(value, "id");
    window.title = decodeRequired<std::string>(value, "title");
    window.frame = decodeRequired<FixtureIPCRect>(value, "frame");
    window.preparedFrame = decodeRequired<FixtureIPCRect>(value, "preparedFrame");
    window.minimized = decodeRequired<bool>(value, "minimized");
    window.visible = decodeRequired<bool>(value, "visible");
    window.key = decodeRequired<bool>(value, "key");
    window.main = decodeRequired<bool>(value, "main");
    window.screenID = decodeOptional<std::string>(value, "screenID");
    window.minimumSize = decodeRequired<FixtureIPCSize>(value, "minimumSize");
    window.occluded = decodeRequired<bool>(value, "occluded");
    window.fullScreen = decodeRequired<bool>(value, "fullScreen");
    // An absent key stays an empty optional, so a window really at order 0 can be told from one
    // without an order.
    window.zOrder = decodeOptional<std::int64_t>(value, "zOrder");
    return window;
}

nlohmann::ordered_json FixtureIPCWindowStatePayload::encoded() const {
    nlohmann::ordered_json object = {{"id", id},
                                     {"title", title},
                                     {"frame", frame.encoded()},
                                     {"preparedFrame", preparedFrame.encoded()},
                                     {"minimized", minimized},
                                     {"visible", visible},
                                     {"key", key},
                                     {"main", main}};
    // Added at this point, not at the end, because `ordered_json` writes keys in the order they
    // were inserted: "screenID" then sits between "main" and "minimumSize", as in the struct.
    putOptional(object, "screenID", screenID);
    object["minimumSize"] = minimumSize.encoded();
    object["occluded"] = occluded;
    object["fullScreen"] = fullScreen;
    putOptional(object, "zOrder", zOrder);
    return object;
}

FixtureIPCEventPayload FixtureIPCEventPayload::decode(const SettingsValue& value) {
    value.requireObject();
    // Both numbers are read as unsigned 64-bit integers, not through a double. A double holds
    // whole numbers exactly only up to 2^53 = 9007199254740992, which in nanoseconds is about 104
    // days, so later timestamps could be rounded.
    return {decodeUnsignedInteger64(value.requiredMember("generation")),
            decodeUnsignedInteger64(value.requiredMember("timestampNanoseconds")),
            decodeRequired<std::string>(value, "name"), decodeOptional<std::string>(value, "windowID")};
}

nlohmann::ordered_json FixtureIPCEventPayload::encoded() const {
    nlohmann::ordered_json object = {
        {"generation", generation}, {"timestampNanoseconds", timestampNanoseconds}, {"name", name}};
    putOptional(object, "windowID", windowID);
    return object;
}

FixtureIPCSnapshotPayload FixtureIPCSnapshotPayload::decode(const SettingsValue& value) {
    value.requireObject();
    FixtureIPCSnapshotPayload snapshot;
    // Only read here, not compared with `FixtureIPCProtocol::version`. The socket client's version
    // check looks at the response's own `version`, not at this one.
    snapshot.protocolVersion = decodeRequired<std::int64_t>(value, "protocolVersion");
    snapshot.fixture = decodeRequired<FixtureIPCAppIdentity>(value, "fixture");
    snapshot.bundleIdentifier = decodeRequired<std::string>(value, "bundleIdentifier");
    snapshot.displayName = decodeRequired<std::string>(value, "displayName");
    snapshot.processIdentifier = decodeRequired<std::int64_t>(value, "processIdentifier");
    snapshot.generation = decodeUnsignedInteger64(value.requiredMember("generation"));
    snapshot.preparationID = decodeOptional<std::string>(value, "preparationID");
    snapshot.coordinateSpace = decodeRequired<FixtureIPCCoordinateSpace>(value, "coordinateSpace");
    snapshot.lastEvent = decodeRequired<std::string>(value, "lastEvent");
    snapshot.app = decodeRequired<FixtureIPCApplicationStatePayload>(value, "app");
    // The three lists are required keys, so an app without windows or events still has to send
    // them, as empty arrays.
    snapshot.screens = decodeRequired<std::vector<FixtureIPCScreenStatePayload>>(value, "screens");
    snapshot.windows = decodeRequired<std::vector<FixtureIPCWindowStatePayload>>(value, "windows");
    snapshot.recentEvents = decodeRequired<std::vector<FixtureIPCEventPayload>>(value, "recentEvents");
    return snapshot;
}

nlohmann::ordered_json FixtureIPCSnapshotPayload::encoded() const {
    nlohmann::ordered_json object = {{"protocolVersion", protocolVersion},
                                     {"fixture", std::string(rawValue(fixture))},
                                     {"bundleIdentifier", bundleIdentifier},
                                     {"displayName", displayName},
                                     {"processIdentifier", processIdentifier},
                                     {"generation", generation}};
    // Only the preparation id may be missing; the remaining keys follow one by one so that it
    // keeps its place in the written order.
    putOptional(object, "preparationID", preparationID);
    object["coordinateSpace"] = std::string(rawValue(coordinateSpace));
    object["lastEvent"] = lastEvent;
    object["app"] = app.encoded();
    object["screens"] = encodeSettingsValue(screens);
    object["windows"] = encodeSettingsValue(windows);
    object["recentEvents"] = encodeSettingsValue(recentEvents);
    return object;
}

FixtureIPCResponse FixtureIPCResponse::decode(const SettingsValue& value) {
    value.requireObject();
    // The version is read but not judged, as the socket client compares it after decoding. An
    // answer of another version that lacks one of these keys therefore fails as a decoding fault
    // before its version is looked at.
    return {decodeRequired<std::int64_t>(value, "version"),   decodeRequired<std::string>(value, "requestID"),
            decodeRequired<bool>(value, "ok"),                decodeRequired<std::string>(value, "code"),
            decodeRequired<std::string>(value, "message"),    decodeOptional<FixtureIPCSnapshotPayload>(value, "snapshot")};
}

nlohmann::ordered_json FixtureIPCResponse::encoded() const {
    nlohmann::ordered_json object = {
        {"version", version}, {"requestID", requestID}, {"ok", ok}, {"code", code}, {"message", message}};
    putOptional(object, "snapshot", snapshot);
    return object;
}

FixtureIPCResponse FixtureIPCResponse::success(std::string requestID, std::string message, std::string code,
                                               FixtureIPCSnapshotPayload snapshot) {
    // The parameters arrive as message, then code, while the record declares code before message,
    // so the two cross here. Both are strings, and the compiler would not notice a swap.
    return {FixtureIPCProtocol::version, std::move(requestID), true, std::move(code), std::move(message),
            std::move(snapshot)};
}

FixtureIPCResponse FixtureIPCResponse::failure(std::string requestID, std::string message, std::string code) {
    // With no snapshot, `encoded` leaves the "snapshot" key out, and the client has no source to
    // check.
    return {FixtureIPCProtocol::version, std::move(requestID), false, std::move(code), std::move(message), std::nullopt};
}

std::string encodeFixtureResponse(const FixtureIPCResponse& response) {
    return encodeCommandMessage(response.encoded());
}

FixtureIPCResponse decodeFixtureResponse(std::string_view json) {
    // Kept in a local so that the document lives through the whole walk below. Parsing stands
    // outside the `try`, which only translates faults found in the records.
    const nlohmann::json document = parseCommandMessageJson(json);
    try {
        return SettingsValue(document, commandMessageDecodingContext()).decode<FixtureIPCResponse>();
    } catch (const SettingsDecodingError& error) {
        // Callers get one error type for bad text and bad records alike. The socket client catches
        // only `CommandMessageError` around this call, so an untranslated decoding error would
        // leave `send` without its error kind.
        throw CommandMessageError(error.what());
    }
}

}  // namespace torvane
