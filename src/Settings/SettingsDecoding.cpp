/*
 * Reads typed values out of a parsed JSON tree and throws an error that names the place of the
 * first bad value. Each `SettingsValue` is a light view: pointers to its JSON node, the shared
 * context and the value it was taken from, plus the key or index that led to it. Object and array
 * access hand out child views. The Boolean and numeric readers go through `scalar`, which resolves
 * YAML text where the context asks for it. Failures end in `fail`, which follows the parent
 * pointers to build the path.
 */
#include "Settings/SettingsDecoding.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Foundation/Base64.hpp"
#include "Foundation/YamlScalars.hpp"

namespace torvane {
namespace {

std::string whatText(const std::string& codingPath, const std::string& description) {
    if (codingPath.empty()) return description;
    return fmt::format("{} (at \"{}\")", description, codingPath);
}

const char* typeName(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "a Boolean";
        case nlohmann::json::value_t::binary: return "binary data";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::discarded: break;
    }
    return "no value";
}

std::string numberText(const nlohmann::json& json) {
    if (json.is_number_float()) {
        const double value = json.get<double>();
        // `dump` writes NaN and the infinities as null, which would hide the offending number in
        // the message.
        if (std::isnan(value)) return "nan";
        if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    }
    return json.dump();
}

}  // namespace

// The base class is initialized before the members, so `whatText` reads both strings before they
// are moved from.
SettingsDecodingError::SettingsDecodingError(Kind kind, std::string codingPath, std::string description)
    : std::runtime_error(whatText(codingPath, description)),
      kind_(kind),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

std::string SettingsValue::codingPath() const {
    std::vector<const SettingsValue*> chain;
    // The top value has no parent and no step of its own, so it adds nothing to the path. Steps
    // are gathered from the inside out and written in reverse: "name", 1, "profiles" becomes
    // "profiles[1].name". Each parent must still be alive here.
    for (const SettingsValue* value = this; value->parent_ != nullptr; value = value->parent_) chain.push_back(value);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* key = std::get_if<std::string_view>(&(*it)->step_)) {
            if (!path.empty()) path += '.';
            path += *key;
        } else {
            path += fmt::format("[{}]", std::get<std::size_t>((*it)->step_));
        }
    }
    return path;
}

void SettingsValue::fail(SettingsDecodingError::Kind kind, std::string description) const {
    throw SettingsDecodingError(kind, codingPath(), std::move(description));
}

void SettingsValue::failTypeMismatch(std::string_view expected) const { failTypeMismatch(expected, *json_); }

// Names the type of `found`, which may be the resolved scalar rather than the stored text: YAML
// `true` in an integer field is reported as a Boolean.
void SettingsValue::failTypeMismatch(std::string_view expected, const nlohmann::json& found) const {
    fail(SettingsDecodingError::Kind::typeMismatch, fmt::format("Expected {} but found {}.", expected, typeName(found)));
}

void SettingsValue::failOutOfRange(const nlohmann::json& number, std::string_view range) const {
    // A YAML number is named as it was written ("0xFFFFFFFFFFFFFFFF").
    const std::string written = json_->is_string() ? json_->get<std::string>() : numberText(number);
    fail(SettingsDecodingError::Kind::dataCorrupted, fmt::format("The number {} {}.", written, range));
}

// The result refers either to the stored value or to `resolved`, so the caller's `resolved` must
// live as long as the result is used. Only YAML text is converted; in a JSON document the text "5"
// stays a text and a numeric field rejects it.
const nlohmann::json& SettingsValue::scalar(nlohmann::json& resolved) const {
    if (!context_->scalarsAreText || !json_->is_string()) return *json_;
    const yaml::CoreScalar core = yaml::resolvePlain(json_->get_ref<const std::string&>());
    if (core.kind == yaml::CoreScalar::Kind::boolean) {
        resolved = core.boolean;
        return resolved;
    }
    if (core.kind == yaml::CoreScalar::Kind::number) {
        resolved = core.number.toJson<nlohmann::json>();
        return resolved;
    }
    // Text that spells neither stays as it is, and the caller's type check reports it as a text.
    return *json_;
}

void SettingsValue::requireObject() const {
    if (!json_->is_object()) failTypeMismatch("an object");
}

bool SettingsValue::containsKey(std::string_view key) const {
    requireObject();
    return json_->find(key) != json_->end();
}

std::optional<SettingsValue> SettingsValue::member(std::string_view key) const {
    requireObject();
    const auto it = json_->find(key);
    // A null counts as absent here, so an optional key can take its default. `requiredMember` lets
    // null through instead, and the scalar and list readers then reject it as a type mismatch.
    if (it == json_->end() || it->is_null()) return std::nullopt;
    // The child keeps a view of the key text, not a copy, so the key must outlive it too.
    return SettingsValue(*it, *this, key);
}

SettingsValue SettingsValue::requiredMember(std::string_view key) const {
    requireObject();
    const auto it = json_->find(key);
    if (it == json_->end()) {
        fail(SettingsDecodingError::Kind::keyNotFound, fmt::format("The required key \"{}\" is missing.", key));
    }
    return SettingsValue(*it, *this, key);
}

std::vector<SettingsValue> SettingsValue::elements() const {
    if (!json_->is_array()) failTypeMismatch("a list");
    std::vector<SettingsValue> items;
    items.reserve(json_->size());
    for (std::size_t i = 0; i < json_->size(); ++i) items.push_back(SettingsValue((*json_)[i], *this, i));
    return items;
}

std::optional<std::string> SettingsValue::textIfPresent() const {
    if (json_->is_string()) return json_->get<std::string>();
    // Only a scalar with an explicit tag (`!!int 5`) reaches a text field as a number.
    if (context_->scalarsAreText) {
        if (json_->is_boolean()) return json_->get<bool>() ? "true" : "false";
        if (json_->is_number()) return numberText(*json_);
    }
    return std::nullopt;
}

std::string SettingsValue::text() const {
    if (auto value = textIfPresent()) return std::move(*value);
    failTypeMismatch("a text");
}

bool SettingsValue::boolean() const {
    nlohmann::json resolved;
    const nlohmann::json& value = scalar(resolved);
    if (!value.is_boolean()) failTypeMismatch("a Boolean", value);
    return value.get<bool>();
}

std::int64_t SettingsValue::integer() const {
    nlohmann::json resolved;
    const nlohmann::json& value = scalar(resolved);
    // Unsigned first: the library counts unsigned numbers as integers too, and reading one above
    // the signed range as signed would wrap it round to a negative number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // A larger number leaves the chain of branches and reaches `failOutOfRange` at the end:
        // 9223372036854775807 is read, 9223372036854775808 is refused.
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(number);
    } else if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // 3.0 is the integer 3, as the number reads; 3.5 is no integer. Neither end of the range
        // is taken from a float: -9223372036854775809 arrives as the float of the lowest integer.
        const double number = value.get<double>();
        // The range test must come before the cast, which is undefined for a float that does not
        // fit. NaN fails the first comparison, since it equals nothing, and the infinities fail
        // the bounds.
        if (std::trunc(number) == number && number > -9223372036854775808.0 && number < 9223372036854775808.0) {
            return static_cast<std::int64_t>(number);
        }
    } else {
        failTypeMismatch("an integer", value);
    }
    failOutOfRange(value, "is not a whole number in range");
}

std::uint32_t SettingsValue::unsignedInteger32() const {
    constexpr auto maximum = std::numeric_limits<std::uint32_t>::max();
    nlohmann::json resolved;
    const nlohmann::json& value = scalar(resolved);
    if (value.is_number_unsigned()) {
        if (const auto number = value.get<std::uint64_t>(); number <= maximum) return static_cast<std::uint32_t>(number);
    } else if (value.is_number_integer()) {
        if (const auto number = value.get<std::int64_t>(); number >= 0 && number <= maximum) return static_cast<std::uint32_t>(number);
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) == number && number >= 0 && number <= maximum) return static_cast<std::uint32_t>(number);
    } else {
        failTypeMismatch("an integer", value);
    }
    failOutOfRange(value, "does not fit an unsigned 32-bit integer");
}

double SettingsValue::number() const {
    nlohmann::json resolved;
    const nlohmann::json& value = scalar(resolved);
    if (!value.is_number()) failTypeMismatch("a number", value);
    return value.get<double>();
}

Uuid SettingsValue::uuid() const {
    // A text is read where it stands; a tagged YAML scalar as the text it spells.
    const auto parsed = json_->is_string() ? Uuid::parse(json_->get_ref<const std::string&>()) : Uuid::parse(text());
    if (parsed) return *parsed;
    fail(SettingsDecodingError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
}

// Binary data is returned as it stands, and text is decoded from Base64. The text is not fetched
// through `text`, so a tagged YAML number or Boolean is a type mismatch here.
std::vector<std::uint8_t> SettingsValue::bytes() const {
    if (json_->is_binary()) {
        const auto& binary = json_->get_binary();
        return {binary.begin(), binary.end()};
    }
    if (!json_->is_string()) failTypeMismatch("Base64 text");
    auto decoded = base64Decoded(json_->get_ref<const std::string&>());
    if (!decoded) fail(SettingsDecodingError::Kind::dataCorrupted, "Encountered Data is not valid Base64.");
    return std::move(*decoded);
}

nlohmann::ordered_json encodedRecord(std::size_t keyCount) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // An ordered JSON object is stored as a vector of key-value pairs, which is why it can
    // reserve. The count is only a hint: further keys still fit, at the cost of a reallocation.
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(keyCount);
    return object;
}

nlohmann::ordered_json encodeBytes(const std::vector<std::uint8_t>& bytes) { return nlohmann::ordered_json::binary(bytes); }

}  // namespace torvane
