/*
 * Makes, reads and prints 128-bit identifiers held as 16 bytes. Random ones draw on a generator
 * kept per thread, so threads share no state and need no lock. Parsing walks the hyphenated text
 * digit by digit, and printing leaves the layout to libuuid.
 */
#include "Foundation/Uuid.hpp"

#include <uuid/uuid.h>

#include <random>

namespace torvane {

namespace {

std::optional<std::uint8_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

constexpr bool isHyphenPosition(std::size_t index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

}  // namespace

Uuid Uuid::random() {
    // One generator a thread, seeded once from the system's entropy: asking the system for every
    // identifier costs a system call each, and identifiers are made per window snapshot.
    thread_local std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    Bytes bytes{};
    for (std::size_t half = 0; half < 2; ++half) {
        const std::uint64_t word = generator();
        for (std::size_t i = 0; i < 8; ++i) bytes[8 * half + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    // Version 4 (random), RFC variant.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Leaves the top two bits as 10, so the fourth group starts with 8, 9, A or B: 0xFF becomes
    // 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // 36 characters less four hyphens are 32 digits, so `nibble / 2` stays within the 16 bytes.
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const auto digit = hexDigit(text[i]);
        if (!digit) return std::nullopt;
        // The first digit of a pair is the high half: "E6" gives 0xE0, then 0xE6.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? *digit << 4 : *digit));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::text() const {
    // 36 characters and the terminating null, which the returned string leaves out.
    char buffer[37];
    uuid_unparse_upper(bytes_.data(), buffer);
    return std::string(buffer, 36);
}

}  // namespace torvane
