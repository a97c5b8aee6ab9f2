#pragma once

#include <cstdint>

namespace torvane {

// The source user data of every synthetic modifier event the built-in Hyper key posts ("TorvHypK"
// in ASCII). The Hyper key tap leaves events carrying it out of its physical Shift tracking, and
// the modifier-only shortcut ignores the modifier changes that carry it.
inline constexpr std::int64_t hyperKeyEventMarker = 0x546F72764879704B;

}  // namespace torvane
