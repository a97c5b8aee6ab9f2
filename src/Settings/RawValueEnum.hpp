#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace torvane {

// Enumerations whose stored form is a raw-value text specialise this with the list of all their
// cases, in order, and provide `std::string_view rawValue(E)` next to the type.
template <class E>
struct EnumCases;

template <class E>
concept RawValueEnum = requires(E value) {
    EnumCases<E>::all;
    { rawValue(value) } -> std::convertible_to<std::string_view>;
};

template <RawValueEnum E>
constexpr const auto& allCases() {
    return EnumCases<E>::all;
}

// The case whose raw value equals the text exactly (case-sensitive), or nothing.
template <RawValueEnum E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == text) return value;
    }
    return std::nullopt;
}

}  // namespace torvane
