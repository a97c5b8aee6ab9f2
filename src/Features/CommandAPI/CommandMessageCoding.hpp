#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

// A command message that could not be read or written. `what()` is the full sentence.
class CommandMessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The decoding context of protocol messages: strict JSON types (a number is never a text), and no
// key bindings to resolve, so no keyboard layout is ever asked.
const SettingsDecodingContext& commandMessageDecodingContext();

// Strict JSON; throws `CommandMessageError` for text that is not.
nlohmann::json parseCommandMessageJson(std::string_view json);

// Compact JSON text of a message. Throws `CommandMessageError` when the value has no JSON form
// (text that is not UTF-8).
std::string encodeCommandMessage(const nlohmann::ordered_json& message);

// Unsigned 64-bit integers: counters and nanosecond times can exceed the signed range.
std::uint64_t decodeUnsignedInteger64(const SettingsValue& value);

// A real number; JSON has no form for NaN or the infinities, so those throw `CommandMessageError`
// rather than turning into null.
nlohmann::ordered_json encodeFiniteNumber(double value);

// Writes `value` under `key` only when it is present: protocol messages never carry null.
template <class T>
void putOptional(nlohmann::ordered_json& object, std::string_view key, const std::optional<T>& value) {
    if (value) object[std::string(key)] = encodeSettingsValue(*value);
}

// Reads one message of type `T` (which has `static T decode(const SettingsValue&)`) from JSON
// text. All or nothing: throws `CommandMessageError` naming the first fault.
template <class T>
T decodeCommandMessage(std::string_view json, std::string_view what) {
    nlohmann::json document;
    try {
        document = parseCommandMessageJson(json);
        return SettingsValue(document, commandMessageDecodingContext()).decode<T>();
    } catch (const SettingsDecodingError& error) {
        throw CommandMessageError("Could not decode " + std::string(what) + ": " + error.what());
    }
}

}  // namespace torvane
