/*
 * Converts a fixture's recorded state to JSON and back, with one decode and encoded pair for each
 * record. The snapshot's pair hands its screens, windows and events to theirs, so a failure in a
 * nested record fails the whole decode. Key and main window ids, a window's screen and an event's
 * window are optional, while the other members must be present. A key added on one side needs its
 * counterpart on the other, or a snapshot no longer survives the round trip.
 */
#include "Features/Regression/RegressionFixtureSnapshot.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Regression/RegressionCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

RegressionFixtureScreenSnapshot RegressionFixtureScreenSnapshot::decode(const SettingsValue& value) {
    value.requireObject();
    // Both rectangles have the same type and are matched by position, so swapping them would still
    // compile and silently exchange the full and the visible area.
    return {decodeRequired<std::string>(value, "id"), decodeCodedRect(value.requiredMember("frame")),
            decodeCodedRect(value.requiredMember("visibleFrame"))};
}

nlohmann::ordered_json RegressionFixtureScreenSnapshot::encoded() const {
    return {{"id", id}, {"frame", encodeCodedRect(frame)}, {"visibleFrame", encodeCodedRect(visibleFrame)}};
}

RegressionFixtureWindowSnapshot RegressionFixtureWindowSnapshot::decode(const SettingsValue& value) {
    value.requireObject();
    // Four flags in a row are matched by position alone. They must stay in the struct's order of
    // minimized, visible, key, main, as the compiler would not notice a swap.
    return {decodeRequired<std::string>(value, "id"), decodeCodedRect(value.requiredMember("frame")),
            decodeRequired<bool>(value, "minimized"),  decodeRequired<bool>(value, "visible"),
            decodeRequired<bool>(value, "key"),        decodeRequired<bool>(value, "main"),
            decodeOptional<std::string>(value, "screenID")};
}

nlohmann::ordered_json RegressionFixtureWindowSnapshot::encoded() const {
    nlohmann::ordered_json object = {{"id", id},           {"frame", encodeCodedRect(frame)}, {"minimized", minimized},
                                     {"visible", visible}, {"key", key},                      {"main", main}};
    putOptional(object, "screenID", screenID);
    return object;
}

RegressionFixtureEventSnapshot RegressionFixtureEventSnapshot::decode(const SettingsValue& value) {
    value.requireObject();
    // Generation and timestamp are both unsigned 64-bit and matched by position. A double would
    // hold nanoseconds exactly only up to 2^53, about 104 days, so these two do not go through the
    // double decoder.
    return {decodeUnsignedInteger64(value.requiredMember("generation")),
            decodeUnsignedInteger64(value.requiredMember("timestampNanoseconds")),
            decodeRequired<std::string>(value, "name"), decodeOptional<std::string>(value, "windowID")};
}

nlohmann::ordered_json RegressionFixtureEventSnapshot::encoded() const {
    nlohmann::ordered_json object = {
        {"generation", generation}, {"timestampNanoseconds", timestampNanoseconds}, {"name", name}};
    putOptional(object, "windowID", windowID);
    return object;
}

RegressionFixtureSnapshot RegressionFixtureSnapshot::decode(const SettingsValue& value) {
    value.requireObject();
    RegressionFixtureSnapshot snapshot;
    // Assigned by name, so the struct's fields can be reordered freely; the order here only
    // decides which error is reported first.
    snapshot.application = decodeRequired<FixtureIPCAppIdentity>(value, "application");
    snapshot.generation = decodeUnsignedInteger64(value.requiredMember("generation"));
    snapshot.active = decodeRequired<bool>(value, "active");
    snapshot.keyWindowID = decodeOptional<std::string>(value, "keyWindowID");
    snapshot.mainWindowID = decodeOptional<std::string>(value, "mainWindowID");
    snapshot.screens = decodeRequired<std::vector<RegressionFixtureScreenSnapshot>>(value, "screens");
    snapshot.windows = decodeRequired<std::vector<RegressionFixtureWindowSnapshot>>(value, "windows");
    snapshot.recentEvents = decodeRequired<std::vector<RegressionFixtureEventSnapshot>>(value, "recentEvents");
    return snapshot;
}

nlohmann::ordered_json RegressionFixtureSnapshot::encoded() const {
    // The ordered JSON type keeps insertion order, so the order of these statements is the order
    // of the keys in the output.
    nlohmann::ordered_json object = {{"application", std::string(rawValue(application))},
                                     {"generation", generation},
                                     {"active", active}};
    putOptional(object, "keyWindowID", keyWindowID);
    putOptional(object, "mainWindowID", mainWindowID);
    // The three lists are written even when empty, because decode requires their keys.
    object["screens"] = encodeSettingsValue(screens);
    object["windows"] = encodeSettingsValue(windows);
    object["recentEvents"] = encodeSettingsValue(recentEvents);
    return object;
}

}  // namespace torvane
