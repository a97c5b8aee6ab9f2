#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane {

// The byte layouts the private window-server calls take, and where a remote-token scan looks.

// 20 bytes, little-endian: the pid, 4 reserved zero bytes, the tag 0x636F636F and the element id.
std::array<std::uint8_t, 20> remoteAXToken(os::ProcessID pid, std::uint64_t elementID);

// One of the two 248-byte event records that make a window key: `kind` 1 for the first, 2 for
// the second.
std::array<std::uint8_t, 248> makeKeyEventRecord(os::WindowID window, std::uint8_t kind);

// The half-open element-id ranges a scan probes, in order: around each anchor (ascending) from 128
// below to 2048 above, cut at 10000 (an anchor range starting at 10000 or above is dropped), then
// [0, 1000) whatever the anchors.
std::vector<std::pair<std::uint64_t, std::uint64_t>> remoteScanRanges(const std::set<std::uint64_t>& anchors);

}  // namespace torvane
