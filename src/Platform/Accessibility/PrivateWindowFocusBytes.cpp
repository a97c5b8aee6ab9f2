/*
 * Builds the fixed-size byte buffers for the private calls and picks the element ids a scan tries.
 * Both buffers start zeroed, and their multi-byte numbers go through one helper that writes the
 * lowest byte first whatever the host's byte order.
 */
#include "Platform/Accessibility/PrivateWindowFocusBytes.hpp"

namespace torvane {

namespace {

constexpr std::uint32_t remoteTokenTag = 0x636F636F;
constexpr std::uint64_t scanBelowAnchor = 128;
constexpr std::uint64_t scanAboveAnchor = 2048;
constexpr std::uint64_t scanCeiling = 10000;
constexpr std::uint64_t fallbackScanEnd = 1000;

// The type of the argument decides how many bytes are written, so a caller must pass exactly the
// field's width and leave room for it after the offset.
template <typename Integer, std::size_t N>
void putLittleEndian(std::array<std::uint8_t, N>& bytes, std::size_t offset, Integer value) {
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
}

}  // namespace

std::array<std::uint8_t, 20> remoteAXToken(os::ProcessID pid, std::uint64_t elementID) {
    std::array<std::uint8_t, 20> token{};
    putLittleEndian(token, 0, static_cast<std::uint32_t>(pid));
    putLittleEndian(token, 8, remoteTokenTag);
    putLittleEndian(token, 12, elementID);
    return token;
}

std::array<std::uint8_t, 248> makeKeyEventRecord(os::WindowID window, std::uint8_t kind) {
    std::array<std::uint8_t, 248> record{};
    record[0x04] = 0xF8;
    record[0x08] = kind;
    for (std::size_t i = 0x20; i < 0x30; ++i) record[i] = 0xFF;
    record[0x3A] = 0x10;
    putLittleEndian(record, 0x3C, window);
    return record;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> remoteScanRanges(const std::set<std::uint64_t>& anchors) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const auto anchor : anchors) {
        const std::uint64_t lower = anchor < scanBelowAnchor ? 0 : anchor - scanBelowAnchor;
        // Saturating, so that an anchor near the top of the id space cannot wrap around.
        std::uint64_t upper = anchor > UINT64_MAX - scanAboveAnchor ? UINT64_MAX : anchor + scanAboveAnchor;
        // Anchor 9000 gives [8872, 11048), cut to [8872, 10000). Anchor 10127 still leaves the
        // single id 9999, while 10128 starts at 10000 and is dropped.
        if (upper >= scanCeiling) {
            if (lower >= scanCeiling) continue;
            upper = scanCeiling;
        }
        ranges.emplace_back(lower, upper);
    }
    ranges.emplace_back(0, fallbackScanEnd);
    return ranges;
}

}  // namespace torvane
