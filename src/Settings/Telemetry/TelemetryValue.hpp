#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace torvane {

// One parameter of a product signal or one analytics property. The three cases never compare
// equal to each other: "1", 1 and true are different values.
class TelemetryValue {
public:
    enum class Kind { string = 0, integer = 1, boolean = 2 };

    static TelemetryValue string(std::string value) { return TelemetryValue(std::move(value)); }
    static TelemetryValue integer(std::int64_t value) { return TelemetryValue(value); }
    static TelemetryValue boolean(bool value) { return TelemetryValue(value); }

    // Implicit so that call sites can write parameter maps as {{"result", "opened"}}. The
    // constraints keep a string literal from decaying to bool and an int from becoming ambiguous.
    TelemetryValue(std::string value) : storage_(std::move(value)) {}
    TelemetryValue(std::string_view value) : storage_(std::string(value)) {}
    TelemetryValue(const char* value) : storage_(std::string(value)) {}
    template <std::same_as<bool> B>
    TelemetryValue(B value) : storage_(static_cast<bool>(value)) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    TelemetryValue(I value) : storage_(static_cast<std::int64_t>(value)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }

    // The payload when the value holds that case, else nothing.
    const std::string* stringValue() const { return std::get_if<std::string>(&storage_); }
    std::optional<std::int64_t> integerValue() const;
    std::optional<bool> booleanValue() const;

    std::size_t hashValue() const;

    bool operator==(const TelemetryValue&) const = default;

private:
    std::variant<std::string, std::int64_t, bool> storage_;
};

// Parameters of a signal and analytics property maps. Ordered, so output is deterministic.
using TelemetryParameters = std::map<std::string, TelemetryValue>;

// Raised when a JSON value is none of the three cases.
class TelemetryValueDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For test failure messages.
void PrintTo(const TelemetryValue& value, std::ostream* stream);

// Mixes one more hash into a running seed; shared by the telemetry types.
inline std::size_t combineTelemetryHash(std::size_t seed, std::size_t hash) {
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Independent of the map's order, so equal maps hash alike whatever container held them.
std::size_t hashTelemetryParameters(const TelemetryParameters& parameters);

}  // namespace torvane

// Encoded as a bare JSON string, number or boolean. Decoding tries boolean, then integer, then
// string; a value that is none of them raises TelemetryValueDecodingError.
template <>
struct nlohmann::adl_serializer<torvane::TelemetryValue> {
    static void to_json(nlohmann::json& json, const torvane::TelemetryValue& value);
    static torvane::TelemetryValue from_json(const nlohmann::json& json);
};

template <>
struct std::hash<torvane::TelemetryValue> {
    std::size_t operator()(const torvane::TelemetryValue& value) const { return value.hashValue(); }
};
