/*
 * Implements the typed access, hashing, printing and JSON conversion of a telemetry value that is
 * a string, an integer or a boolean. Hashing and printing take the stored case into account as
 * well as the payload. Encoding writes the bare payload, so decoding has to recover the case from
 * the JSON type.
 */
#include "Settings/Telemetry/TelemetryValue.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

namespace torvane {

std::optional<std::int64_t> TelemetryValue::integerValue() const {
    if (const auto* value = std::get_if<std::int64_t>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<bool> TelemetryValue::booleanValue() const {
    if (const auto* value = std::get_if<bool>(&storage_)) return *value;
    return std::nullopt;
}

// The case index is mixed in because the payload alone may hash alike for different cases, such as
// integer 1 and `true`.
std::size_t TelemetryValue::hashValue() const {
    const std::size_t caseHash = std::hash<std::size_t>{}(storage_.index());
    const std::size_t payloadHash = std::visit(
        [](const auto& payload) { return std::hash<std::decay_t<decltype(payload)>>{}(payload); }, storage_);
    return combineTelemetryHash(caseHash, payloadHash);
}

void PrintTo(const TelemetryValue& value, std::ostream* stream) {
    // Each dereference below relies on `kind()` naming the case that is actually stored; the
    // accessors for the other cases would return nothing.
    switch (value.kind()) {
    case TelemetryValue::Kind::string:
        *stream << "string(\"" << *value.stringValue() << "\")";
        break;
    case TelemetryValue::Kind::integer:
        *stream << "integer(" << *value.integerValue() << ")";
        break;
    case TelemetryValue::Kind::boolean:
        *stream << "boolean(" << (*value.booleanValue() ? "true" : "false") << ")";
        break;
    }
}

std::size_t hashTelemetryParameters(const TelemetryParameters& parameters) {
    // A sum of per-entry hashes does not depend on the order in which entries are visited.
    std::size_t sum = 0;
    for (const auto& [key, value] : parameters) {
        // Key and value are mixed before the addition, so exchanging the values of two keys
        // changes what is summed. Overflow simply wraps, as the type is unsigned.
        sum += combineTelemetryHash(std::hash<std::string>{}(key), value.hashValue());
    }
    return combineTelemetryHash(std::hash<std::size_t>{}(parameters.size()), sum);
}

}  // namespace torvane

void nlohmann::adl_serializer<torvane::TelemetryValue>::to_json(
    nlohmann::json& json, const torvane::TelemetryValue& value) {
    switch (value.kind()) {
    case torvane::TelemetryValue::Kind::string:
        json = *value.stringValue();
        break;
    case torvane::TelemetryValue::Kind::integer:
        json = *value.integerValue();
        break;
    case torvane::TelemetryValue::Kind::boolean:
        json = *value.booleanValue();
        break;
    }
}

// Whole numbers in any JSON notation become integers if they fit in 64 signed bits. Numbers that
// do not fit or have a fraction, as well as null, arrays and objects, reach the throw at the end.
torvane::TelemetryValue nlohmann::adl_serializer<torvane::TelemetryValue>::from_json(const nlohmann::json& json) {
    using torvane::TelemetryValue;
    if (json.is_boolean()) return TelemetryValue::boolean(json.get<bool>());
    // Has to precede the `is_number_integer` test, which is also true for unsigned numbers and
    // would convert large ones without the range check.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        // 9223372036854775807 is the largest value accepted; one more skips the return and ends in
        // the throw.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return TelemetryValue::integer(static_cast<std::int64_t>(value));
        }
    } else if (json.is_number_integer()) {
        return TelemetryValue::integer(json.get<std::int64_t>());
    } else if (json.is_number_float()) {
        // A whole number written with a fraction or an exponent ("7.0", "1e3") still reads as an
        // integer, as long as it fits exactly.
        const double value = json.get<double>();
        constexpr double limit = 9223372036854775808.0;  // 2^63
        // The lower bound is inclusive because -2^63 fits, the upper exclusive because 2^63 does
        // not and casting it would be undefined. 7.5 fails the `trunc` test, and infinity passes
        // it but fails the range.
        if (std::trunc(value) == value && value >= -limit && value < limit) {
            return TelemetryValue::integer(static_cast<std::int64_t>(value));
        }
    }
    if (json.is_string()) return TelemetryValue::string(json.get<std::string>());
    throw torvane::TelemetryValueDecodingError(
        "A telemetry value must be a string, an integer or a boolean, but the JSON value was " +
        std::string(json.type_name()) + ".");
}
