/*
 * Decodes two fixed-layout byte records into their fields, giving nothing when the size or a
 * marker value does not match.
 */
#include "OS/PrivateWindowServerRecords.hpp"

namespace torvane::os {

namespace {

constexpr std::size_t remoteTokenSize = 20;
constexpr std::uint32_t remoteTokenTag = 0x636F636F;
constexpr std::size_t eventRecordSize = 248;

template <typename Integer>
Integer readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    Integer value = 0;
    // Widened before the shift, so high bytes of a 64-bit value are not lost; the bytes 6F 63 6F
    // 63 read as 0x636F636F.
    for (std::size_t i = 0; i < sizeof(Integer); ++i) value |= static_cast<Integer>(bytes[offset + i]) << (8 * i);
    return value;
}

}  // namespace

std::optional<RemoteTokenFields> readRemoteToken(std::span<const std::uint8_t> token) {
    // The size is tested first because the reader does no bounds check of its own; the id's 8
    // bytes at offset 12 end exactly at 20.
    if (token.size() != remoteTokenSize || readLittleEndian<std::uint32_t>(token, 8) != remoteTokenTag) return std::nullopt;
    return RemoteTokenFields{static_cast<ProcessID>(readLittleEndian<std::uint32_t>(token, 0)),
                             readLittleEndian<std::uint64_t>(token, 12)};
}

std::optional<MakeKeyRecordFields> readMakeKeyRecord(std::span<const std::uint8_t> record) {
    if (record.size() != eventRecordSize || record[4] != 0xF8) return std::nullopt;
    const auto kind = record[8];
    if (kind != 1 && kind != 2) return std::nullopt;
    return MakeKeyRecordFields{kind, readLittleEndian<std::uint32_t>(record, 0x3C)};
}

}  // namespace torvane::os
