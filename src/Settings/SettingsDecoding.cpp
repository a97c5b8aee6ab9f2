#include "Settings/SettingsDecoding.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Settings/Base64.hpp"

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
        if (std::isnan(value)) return "nan";
        if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    }
    return json.dump();
}

}  // namespace

SettingsDecodingError::SettingsDecodingError(Kind kind, std::string codingPath, std::string description)
    : std::runtime_error(whatText(codingPath, description)),
      kind_(kind),
      codingPath_(std::move(codingPath)),
      description_(std::move(description)) {}

std::string SettingsValue::codingPath() const {
    std::vector<const SettingsValue*> chain;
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

void SettingsValue::failTypeMismatch(std::string_view expected) const {
    fail(SettingsDecodingError::Kind::typeMismatch, fmt::format("Expected {} but found {}.", expected, typeName(*json_)));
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
    if (it == json_->end() || it->is_null()) return std::nullopt;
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
    if (context_->convertsScalarsToText) {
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
    if (!json_->is_boolean()) failTypeMismatch("a Boolean");
    return json_->get<bool>();
}

std::int64_t SettingsValue::integer() const {
    if (json_->is_number_integer()) return json_->get<std::int64_t>();
    if (json_->is_number_unsigned()) {
        const auto value = json_->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(value);
    } else if (json_->is_number_float()) {
        // 3.0 is the integer 3, as the number reads; 3.5 is no integer.
        const double value = json_->get<double>();
        if (std::trunc(value) == value && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
            return static_cast<std::int64_t>(value);
        }
    } else {
        failTypeMismatch("an integer");
    }
    fail(SettingsDecodingError::Kind::dataCorrupted, fmt::format("The number {} is not a whole number in range.", numberText(*json_)));
}

std::uint32_t SettingsValue::unsignedInteger32() const {
    constexpr auto maximum = std::numeric_limits<std::uint32_t>::max();
    if (json_->is_number_unsigned()) {
        if (const auto value = json_->get<std::uint64_t>(); value <= maximum) return static_cast<std::uint32_t>(value);
    } else if (json_->is_number_integer()) {
        if (const auto value = json_->get<std::int64_t>(); value >= 0 && value <= maximum) return static_cast<std::uint32_t>(value);
    } else if (json_->is_number_float()) {
        const double value = json_->get<double>();
        if (std::trunc(value) == value && value >= 0 && value <= maximum) return static_cast<std::uint32_t>(value);
    } else {
        failTypeMismatch("an integer");
    }
    fail(SettingsDecodingError::Kind::dataCorrupted,
         fmt::format("The number {} does not fit an unsigned 32-bit integer.", numberText(*json_)));
}

double SettingsValue::number() const {
    if (!json_->is_number()) failTypeMismatch("a number");
    return json_->get<double>();
}

Uuid SettingsValue::uuid() const {
    const std::string value = text();
    if (const auto parsed = Uuid::parse(value)) return *parsed;
    fail(SettingsDecodingError::Kind::dataCorrupted, "Attempted to decode UUID from invalid UUID string.");
}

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

nlohmann::ordered_json encodeBytes(const std::vector<std::uint8_t>& bytes) { return base64Encoded(bytes); }

}  // namespace torvane
