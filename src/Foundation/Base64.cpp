/*
 * Turns bytes into Base64 text and back, three bytes to four characters of 6 bits each. The
 * encoder indexes the alphabet directly; the decoder looks characters up in a reverse table built
 * from that same alphabet at compile time, so the two cannot disagree. No state is kept between
 * calls.
 */
#include "Foundation/Base64.hpp"

#include <array>

namespace torvane {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeReverseTable() {
    std::array<std::int8_t, 256> table{};
    // Zero cannot mark a foreign byte, since it is the value of 'A'.
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto reverseTable = makeReverseTable();

bool isSkippedSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::string base64Encoded(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte becomes two characters and "==", two become three and "="; the
        // unfilled low bits are zero.
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int count = 0;
    int padding = 0;
    for (char c : text) {
        if (isSkippedSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Where char is signed, a byte above 127 would be a negative index without the cast.
        const std::int8_t value = reverseTable[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0) return std::nullopt;  // no data after padding
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A single leftover character carries 6 bits, too few for a byte.
    if (count == 1 || padding > 2) return std::nullopt;
    // Padding may be absent, but if present it must complete the group: "QQ=" makes 2 + 1 and is
    // refused.
    if (padding > 0 && (count + padding) != 4) return std::nullopt;
    // Two characters hold 12 bits, so the low 4 are dropped; three hold 18 and lose 2.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace torvane
