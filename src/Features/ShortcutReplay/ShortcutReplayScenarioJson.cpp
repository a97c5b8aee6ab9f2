// The older JSON form of a replay scenario.

#include <limits>

#include <nlohmann/json.hpp>

#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"
#include "Foundation/JsonCodec.hpp"

namespace torvane {
namespace {

using Json = nlohmann::json;

// Being `noreturn`, it lets a function such as `integerValue` end on this call without returning a
// value.
[[noreturn]] void failType(const std::string& path, std::string_view expected) {
    throw ShortcutReplayScenarioDecodingError("The value of \"" + path + "\" must be " + std::string(expected) + ".");
}

// A key whose value is null counts as absent.
const Json* member(const Json& object, const char* key) {
    // The result points into the object itself, so it is valid only while the parsed document
    // lives.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// A number written as 3.0 is parsed as floating point and fails here. Negative numbers pass, since
// ranges are left to `validationErrors`.
std::int64_t integerValue(const Json& value, const std::string& path) {
    if (value.is_number_integer()) {
        // The library keeps non-negative integers as unsigned. Without this check
        // 9223372036854775808 would turn into a negative number on conversion.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw ShortcutReplayScenarioDecodingError("The value of \"" + path + "\" does not fit a 64-bit integer.");
        }
        return value.get<std::int64_t>();
    }
    failType(path, "a whole number");
}

std::string textValue(const Json& value, const std::string& path) {
    if (!value.is_string()) failType(path, "a text");
    return value.get<std::string>();
}

std::optional<std::int64_t> optionalInteger(const Json& object, const char* key, const std::string& path) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    // The path is a prefix that brings its own dot: "steps[2]." and "wait" give "steps[2].wait",
    // while top-level keys pass an empty one.
    return integerValue(*value, path + key);
}

std::optional<std::string> optionalText(const Json& object, const char* key, const std::string& path) {
    const Json* value = member(object, key);
    if (!value) return std::nullopt;
    return textValue(*value, path + key);
}

// All action keys are read before they are counted, so a value of the wrong type is reported as
// such even in a step that also has too many actions.
ShortcutReplayStep decodeStep(const Json& object, std::size_t index) {
    const std::string path = "steps[" + std::to_string(index) + "].";
    // Without this check a bare number in the list would simply have no keys and be reported as a
    // step without an action.
    if (!object.is_object()) failType("steps[" + std::to_string(index) + "]", "an object");
    const auto wait = optionalInteger(object, "wait", path);
    const auto waitMs = optionalInteger(object, "waitMs", path);
    auto down = optionalText(object, "down", path);
    auto up = optionalText(object, "up", path);

    // A null press fails: the key is read as a value, not as an optional one.
    std::optional<std::vector<std::string>> press;
    if (const auto found = object.find("press"); found != object.end()) {
        const Json& value = *found;
        // An empty list passes as well and counts as a press; `validationErrors` reports it later.
        // A list with a single item that is not text fails as a whole.
        const bool isTextArray = value.is_array() && std::all_of(value.begin(), value.end(),
                                                                 [](const Json& item) { return item.is_string(); });
        if (isTextArray) {
            press = value.get<std::vector<std::string>>();
        } else if (value.is_string()) {
            press = splitReplayKeyCombination(value.get<std::string>());
        } else {
            failType(path + "press", "a text");
        }
    }
    // False counts as no action: `releaseAll` false beside a wait is a plain wait, but alone it
    // makes the step fail.
    std::optional<bool> releaseAll;
    if (const Json* value = member(object, "releaseAll")) {
        if (!value->is_boolean()) failType(path + "releaseAll", "true or false");
        releaseAll = value->get<bool>();
    }
    auto note = optionalText(object, "note", path);

    // `wait` and `waitMs` count as one action together. Texts count by being present, so an empty
    // note is still an action.
    const int actions = static_cast<int>(wait || waitMs) + static_cast<int>(down.has_value()) +
                        static_cast<int>(up.has_value()) + static_cast<int>(press.has_value()) +
                        static_cast<int>(releaseAll.value_or(false)) + static_cast<int>(note.has_value());
    if (actions != 1) throw ShortcutReplayScenarioDecodingError("Each replay step must define exactly one action.");

    // When both spellings are given, `wait` wins: 100 in `wait` and 200 in `waitMs` make a wait of
    // 100.
    if (wait || waitMs) return ShortcutReplayStep::wait(wait ? *wait : *waitMs);
    if (down) return ShortcutReplayStep::down(std::move(*down));
    if (up) return ShortcutReplayStep::up(std::move(*up));
    if (press) {
        // `durationMs` is read only when `holdMs` is absent or null. On steps other than a press
        // neither key is looked at, so a wrong type there goes unnoticed.
        auto hold = optionalInteger(object, "holdMs", path);
        if (!hold) hold = optionalInteger(object, "durationMs", path);
        return ShortcutReplayStep::press(std::move(*press), hold);
    }
    if (note) return ShortcutReplayStep::note(std::move(*note));
    // Exactly one action was counted and the others are ruled out, so `releaseAll` must have been
    // true.
    return ShortcutReplayStep::releaseAll();
}

}  // namespace

// Fills a local scenario, so an exception leaves nothing half-read behind. An absent version, name
// or defaults keeps the value the struct starts with, and keys not asked for are ignored. Only the
// form is checked: version 2 decodes and is rejected by `validationErrors`.
ShortcutReplayScenario ShortcutReplayScenario::decodeJson(std::string_view text) {
    const Json document = parseJson(text);
    if (!document.is_object()) failType("", "an object");
    ShortcutReplayScenario scenario;
    if (const auto version = optionalInteger(document, "version", "")) scenario.version = *version;
    if (auto name = optionalText(document, "name", "")) scenario.name = std::move(*name);
    scenario.description = optionalText(document, "description", "");
    if (const Json* defaults = member(document, "defaults")) {
        if (!defaults->is_object()) failType("defaults", "an object");
        for (const char* key : {"pressMs", "betweenStepsMs"}) {
            // A `defaults` object must give both values; one alone is not topped up with the
            // built-in 120. A null passes this test and then fails in `integerValue` as not being
            // a whole number.
            if (!defaults->contains(key)) {
                throw ShortcutReplayScenarioDecodingError(std::string("The key \"defaults.") + key + "\" is missing.");
            }
        }
        scenario.defaults.pressMs = integerValue(defaults->at("pressMs"), "defaults.pressMs");
        scenario.defaults.betweenStepsMs = integerValue(defaults->at("betweenStepsMs"), "defaults.betweenStepsMs");
    }
    const Json* steps = member(document, "steps");
    // Absent and null both fail here, while an empty list decodes and is left for
    // `validationErrors` to report.
    if (!steps) throw ShortcutReplayScenarioDecodingError("The key \"steps\" is missing.");
    if (!steps->is_array()) failType("steps", "a list");
    scenario.steps.reserve(steps->size());
    for (std::size_t index = 0; index < steps->size(); ++index) {
        scenario.steps.push_back(decodeStep((*steps)[index], index));
    }
    return scenario;
}

}  // namespace torvane
