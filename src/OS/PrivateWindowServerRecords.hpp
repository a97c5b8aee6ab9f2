#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// The status values the private calls answer with, as their callers know them.
namespace PrivateCallStatus {
inline constexpr std::int32_t processNotFound = -600;
inline constexpr std::int32_t parameterError = -50;
inline constexpr std::int32_t windowServerFailure = 1000;
inline constexpr std::int32_t windowServerIllegalArgument = 1001;
inline constexpr std::int32_t windowServerCannotComplete = 1004;
}  // namespace PrivateCallStatus

// The byte layouts of the private calls' arguments, as a window server reads them (the caller's
// side builds them in the window code). All integers are little-endian.

// A remote token: 20 bytes of the pid, 4 reserved bytes, the tag 0x636F636F and the element id.
struct RemoteTokenFields {
    ProcessID pid = 0;
    std::uint64_t elementID = 0;
};
std::optional<RemoteTokenFields> readRemoteToken(std::span<const std::uint8_t> token);

// A make-key event record: 248 bytes, 0xF8 at offset 4, the kind (1 or 2) at offset 8 and the
// window number at offset 0x3C. Nothing for any other record.
struct MakeKeyRecordFields {
    std::uint8_t kind = 0;
    WindowID window = 0;
};
std::optional<MakeKeyRecordFields> readMakeKeyRecord(std::span<const std::uint8_t> record);

}  // namespace torvane::os
