/*
 * Converts the regression evidence tree between settings values and plain structs. Each decode has
 * an encoded that mirrors it with the same key strings, so renaming a key takes an edit in both.
 * Larger payloads are built from smaller ones, with rectangles and window targets at the bottom,
 * and lists and optional parts go through shared coding helpers. Decoding fills the structs by
 * position, so the order of the reads must follow the order of the fields in the header.
 */
#include "Features/CommandAPI/TorvaneRegressionEvidencePayload.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

// The four members are all double, so two swapped reads would still compile and give a wrong
// rectangle. A braced list is evaluated left to right, so the keys are read in the order written.
TorvaneRegressionRectPayload TorvaneRegressionRectPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<double>(value, "x"), decodeRequired<double>(value, "y"),
            decodeRequired<double>(value, "width"), decodeRequired<double>(value, "height")};
}

// The numbers pass through encodeFiniteNumber because JSON has no form for NaN or infinity.
nlohmann::ordered_json TorvaneRegressionRectPayload::encoded() const {
    return {{"x", encodeFiniteNumber(x)},
            {"y", encodeFiniteNumber(y)},
            {"width", encodeFiniteNumber(width)},
            {"height", encodeFiniteNumber(height)}};
}

TorvaneRegressionWindowTargetPayload TorvaneRegressionWindowTargetPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "application"), decodeRequired<std::string>(value, "windowID")};
}

// A braced list of pairs that each start with a string becomes a JSON object, and ordered_json
// keeps the keys in the order listed.
nlohmann::ordered_json TorvaneRegressionWindowTargetPayload::encoded() const {
    return {{"application", application}, {"windowID", windowID}};
}

// Target and expectation are required. Each of the three rectangles is optional on its own, so
// evidence can carry an expected frame without an actual one.
TorvaneRegressionFrameEvidencePayload TorvaneRegressionFrameEvidencePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<TorvaneRegressionWindowTargetPayload>(value, "target"),
            decodeRequired<std::string>(value, "expectation"),
            decodeOptional<TorvaneRegressionRectPayload>(value, "usablePlacementBounds"),
            decodeOptional<TorvaneRegressionRectPayload>(value, "expectedFrame"),
            decodeOptional<TorvaneRegressionRectPayload>(value, "actualFrame")};
}

nlohmann::ordered_json TorvaneRegressionFrameEvidencePayload::encoded() const {
    // The required keys go in first and the optional rectangles are appended after them, which
    // keeps the key order stable whichever of the three are set.
    nlohmann::ordered_json object = {{"target", target.encoded()}, {"expectation", expectation}};
    putOptional(object, "usablePlacementBounds", usablePlacementBounds);
    putOptional(object, "expectedFrame", expectedFrame);
    putOptional(object, "actualFrame", actualFrame);
    return object;
}

// Expected and actual are neighbours of the same type, so swapping their reads would compile and
// turn the report of a difference around.
TorvaneRegressionMismatchPayload TorvaneRegressionMismatchPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "field"), decodeRequired<std::string>(value, "expected"),
            decodeRequired<std::string>(value, "actual")};
}

nlohmann::ordered_json TorvaneRegressionMismatchPayload::encoded() const {
    return {{"field", field}, {"expected", expected}, {"actual", actual}};
}

TorvaneRegressionScreenPayload TorvaneRegressionScreenPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<TorvaneRegressionRectPayload>(value, "frame"),
            decodeRequired<TorvaneRegressionRectPayload>(value, "visibleFrame")};
}

nlohmann::ordered_json TorvaneRegressionScreenPayload::encoded() const {
    return {{"id", id}, {"frame", frame.encoded()}, {"visibleFrame", visibleFrame.encoded()}};
}

// Four bools follow one another here: minimized, visible, key, main. The compiler cannot notice a
// changed order, so check it against the struct when adding a flag.
TorvaneRegressionWindowPayload TorvaneRegressionWindowPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"),
            decodeRequired<TorvaneRegressionRectPayload>(value, "frame"),
            decodeRequired<bool>(value, "minimized"),
            decodeRequired<bool>(value, "visible"),
            decodeRequired<bool>(value, "key"),
            decodeRequired<bool>(value, "main"),
            decodeOptional<std::string>(value, "screenID")};
}

nlohmann::ordered_json TorvaneRegressionWindowPayload::encoded() const {
    nlohmann::ordered_json object = {{"id", id},           {"frame", frame.encoded()}, {"minimized", minimized},
                                     {"visible", visible}, {"key", key},               {"main", main}};
    putOptional(object, "screenID", screenID);
    return object;
}

// The two counters are uint64_t and have a decoder of their own, applied to the required member.
// Their type reaches 18446744073709551615, about twice what a signed 64-bit integer holds, so
// reading them as std::int64_t would lose the upper half.
TorvaneRegressionEventPayload TorvaneRegressionEventPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeUnsignedInteger64(value.requiredMember("generation")),
            decodeUnsignedInteger64(value.requiredMember("timestampNanoseconds")),
            decodeRequired<std::string>(value, "name"), decodeOptional<std::string>(value, "windowID")};
}

nlohmann::ordered_json TorvaneRegressionEventPayload::encoded() const {
    nlohmann::ordered_json object = {
        {"generation", generation}, {"timestampNanoseconds", timestampNanoseconds}, {"name", name}};
    putOptional(object, "windowID", windowID);
    return object;
}

// The key and main window ids are separate optionals, so a snapshot may name one, both or neither.
// No check is made here that a named id occurs in the windows list.
TorvaneRegressionSnapshotPayload TorvaneRegressionSnapshotPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "application"),
            decodeUnsignedInteger64(value.requiredMember("generation")),
            decodeRequired<bool>(value, "active"),
            decodeOptional<std::string>(value, "keyWindowID"),
            decodeOptional<std::string>(value, "mainWindowID"),
            decodeRequired<std::vector<TorvaneRegressionScreenPayload>>(value, "screens"),
            decodeRequired<std::vector<TorvaneRegressionWindowPayload>>(value, "windows"),
            decodeRequired<std::vector<TorvaneRegressionEventPayload>>(value, "recentEvents")};
}

nlohmann::ordered_json TorvaneRegressionSnapshotPayload::encoded() const {
    nlohmann::ordered_json object = {{"application", application}, {"generation", generation}, {"active", active}};
    putOptional(object, "keyWindowID", keyWindowID);
    putOptional(object, "mainWindowID", mainWindowID);
    // The three lists are assigned without a condition, after the optional ids. Their keys are
    // therefore present even when a list is empty, which decode relies on, as it requires them.
    object["screens"] = encodeSettingsValue(screens);
    object["windows"] = encodeSettingsValue(windows);
    object["recentEvents"] = encodeSettingsValue(recentEvents);
    return object;
}

// The initial and final snapshots have the same type and stand side by side; swapping the two
// reads would compile and exchange the state before with the state after.
TorvaneRegressionEvidencePayload TorvaneRegressionEvidencePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<double>(value, "frameTolerance"),
            decodeRequired<std::vector<TorvaneRegressionFrameEvidencePayload>>(value, "frames"),
            decodeRequired<std::vector<TorvaneRegressionWindowTargetPayload>>(value, "preservedWindows"),
            decodeRequired<std::vector<TorvaneRegressionMismatchPayload>>(value, "mismatches"),
            decodeRequired<std::vector<TorvaneRegressionSnapshotPayload>>(value, "initialSnapshots"),
            decodeRequired<std::vector<TorvaneRegressionSnapshotPayload>>(value, "finalSnapshots")};
}

// All six keys are always written. The lists are encoded element by element, so a number that
// cannot be written in a nested rectangle makes the whole evidence fail to encode.
nlohmann::ordered_json TorvaneRegressionEvidencePayload::encoded() const {
    return {{"frameTolerance", encodeFiniteNumber(frameTolerance)},
            {"frames", encodeSettingsValue(frames)},
            {"preservedWindows", encodeSettingsValue(preservedWindows)},
            {"mismatches", encodeSettingsValue(mismatches)},
            {"initialSnapshots", encodeSettingsValue(initialSnapshots)},
            {"finalSnapshots", encodeSettingsValue(finalSnapshots)}};
}

}  // namespace torvane
