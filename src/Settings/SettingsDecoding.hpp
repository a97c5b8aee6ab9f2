#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Uuid.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

namespace os {
class KeyboardLayoutProvider;
}

// A settings value that could not be read. `description()` is the fault itself (for example
// "Unsupported shortcut key: F13"); `what()` adds where in the document it sits.
class SettingsDecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, typeMismatch, dataCorrupted };

    SettingsDecodingError(Kind kind, std::string codingPath, std::string description);

    Kind kind() const noexcept { return kind_; }
    // Dotted keys and [index] subscripts from the top of the document; empty at the top itself.
    const std::string& codingPath() const noexcept { return codingPath_; }
    const std::string& description() const noexcept { return description_; }

private:
    Kind kind_;
    std::string codingPath_;
    std::string description_;
};

// What reading needs besides the values themselves.
struct SettingsDecodingContext {
    // Key names resolve to key codes through the current keyboard layout.
    const os::KeyboardLayoutProvider& keyboardLayouts;
    // YAML scalars arrive as the text they were written as and take the type their field asks
    // for, by the YAML core schema: to a text field `id: 0123` is "0123" and `name: true` is
    // "true"; to an integer field `displayOrder: 5` (or '5') is 5; to a Boolean one `true` is true.
    bool scalarsAreText = false;
};

// One value of a document being read, with the way to it for error messages. A value refers to
// the value it was taken from, so it must not outlive it (use it within the same expression or
// scope, as the decoding functions do).
class SettingsValue {
public:
    SettingsValue(const nlohmann::json& json, const SettingsDecodingContext& context)
        : json_(&json), context_(&context) {}

    const nlohmann::json& json() const { return *json_; }
    const SettingsDecodingContext& context() const { return *context_; }
    bool isNull() const { return json_->is_null(); }
    std::string codingPath() const;

    // Object access; each fails unless this is an object.
    void requireObject() const;
    bool containsKey(std::string_view key) const;  // a null value counts as contained
    // The value of a key, or nothing when the key is absent or null.
    std::optional<SettingsValue> member(std::string_view key) const;
    // The value of a key; an absent key fails with a missing-key error.
    SettingsValue requiredMember(std::string_view key) const;

    // Array access; fails unless this is an array.
    std::vector<SettingsValue> elements() const;

    std::string text() const;
    bool boolean() const;
    std::int64_t integer() const;
    std::uint32_t unsignedInteger32() const;
    double number() const;
    Uuid uuid() const;  // the canonical UUID text
    std::vector<std::uint8_t> bytes() const;  // Base64 text (or binary data)
    // The text, when the value is one (or a scalar that converts); never fails.
    std::optional<std::string> textIfPresent() const;

    template <class T>
    T decode() const;

    [[noreturn]] void fail(SettingsDecodingError::Kind kind, std::string description) const;
    [[noreturn]] void failTypeMismatch(std::string_view expected) const;

private:
    // The value as a scalar field reads it: itself, or a YAML text resolved to the number or
    // Boolean it spells (kept in `resolved`).
    const nlohmann::json& scalar(nlohmann::json& resolved) const;
    [[noreturn]] void failTypeMismatch(std::string_view expected, const nlohmann::json& found) const;
    [[noreturn]] void failOutOfRange(const nlohmann::json& number, std::string_view range) const;

    SettingsValue(const nlohmann::json& json, const SettingsValue& parent, std::variant<std::string_view, std::size_t> step)
        : json_(&json), context_(parent.context_), parent_(&parent), step_(step) {}

    const nlohmann::json* json_;
    const SettingsDecodingContext* context_;
    const SettingsValue* parent_ = nullptr;
    std::variant<std::string_view, std::size_t> step_{std::string_view{}};
};

template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};

// Values of every type decode the same way: scalars by their own rules, lists element by element
// (one bad element fails the list), raw-value enumerations strictly (a text that names no case is
// an error), records through their static `decode`.
template <class T>
T SettingsValue::decode() const {
    if constexpr (std::is_same_v<T, bool>) {
        return boolean();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return text();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return integer();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return unsignedInteger32();
    } else if constexpr (std::is_same_v<T, double>) {
        return number();
    } else if constexpr (std::is_same_v<T, Uuid>) {
        return uuid();
    } else if constexpr (IsVector<T>::value) {
        T result;
        const auto items = elements();
        result.reserve(items.size());
        for (const SettingsValue& item : items) result.push_back(item.template decode<typename T::value_type>());
        return result;
    } else if constexpr (RawValueEnum<T>) {
        const std::string raw = text();
        if (auto value = fromRawValue<T>(raw)) return *value;
        fail(SettingsDecodingError::Kind::dataCorrupted, "Cannot initialize value from invalid raw value " + raw);
    } else {
        return T::decode(*this);
    }
}

// A required key: absent is an error, and so is a value of the wrong type.
template <class T>
T decodeRequired(const SettingsValue& object, std::string_view key) {
    return object.requiredMember(key).template decode<T>();
}

// An optional key: absent or null gives nothing; a present value must decode.
template <class T>
std::optional<T> decodeOptional(const SettingsValue& object, std::string_view key) {
    const auto value = object.member(key);
    if (!value) return std::nullopt;
    return value->template decode<T>();
}

// An optional key with a default for absent or null.
template <class T>
T decodeOr(const SettingsValue& object, std::string_view key, T fallback) {
    auto value = decodeOptional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

// An enumeration that never fails: a value that is not text, or text that names no case, gives
// the fallback.
template <RawValueEnum E>
E decodeLenient(const SettingsValue& object, std::string_view key, E fallback) {
    const auto value = object.member(key);
    if (!value) return fallback;
    const auto text = value->textIfPresent();
    if (!text) return fallback;
    return fromRawValue<E>(*text).value_or(fallback);
}

// Writing mirrors reading: records through their `encoded()`, enumerations as raw values.
template <class T>
nlohmann::ordered_json encodeSettingsValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& item : value) array.push_back(encodeSettingsValue(item));
        return array;
    } else if constexpr (RawValueEnum<T>) {
        return nlohmann::ordered_json(std::string(rawValue(value)));
    } else {
        return value.encoded();
    }
}

// An empty keyed record with room for `keyCount` keys. A record reserves its room before writing:
// an object that grows copies, rather than moves, the members it already holds (their keys are
// constant), and a profile's members include its whole list of bindings.
nlohmann::ordered_json encodedRecord(std::size_t keyCount);

// Bytes are kept as a binary value, which each writer gives its own form: Base64 text in JSON, a
// Base64 scalar tagged !!binary in YAML (`encodeJson`, `emitYaml`).
nlohmann::ordered_json encodeBytes(const std::vector<std::uint8_t>& bytes);

}  // namespace torvane
