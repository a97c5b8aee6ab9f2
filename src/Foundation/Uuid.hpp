#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// A 128-bit universally unique identifier. The default value is the nil identifier (all zero).
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr Uuid() = default;
    constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // A new random (version 4) identifier.
    static Uuid random();
    // Accepts only the canonical 8-4-4-4-12 hexadecimal form, in upper or lower case.
    static std::optional<Uuid> parse(std::string_view text);

    // The canonical form in upper case, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string text() const;
    constexpr const Bytes& bytes() const { return bytes_; }

    friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
    friend constexpr auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes bytes_{};
};

}  // namespace torvane

template <>
struct std::hash<torvane::Uuid> {
    std::size_t operator()(const torvane::Uuid& uuid) const noexcept {
        // The bytes are already uniformly spread (for random identifiers); fold them into one word.
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            high = (high << 8) | uuid.bytes()[i];
            low = (low << 8) | uuid.bytes()[i + 8];
        }
        return std::hash<std::uint64_t>{}(high ^ (low * 0x9E3779B97F4A7C15ULL));
    }
};
