#pragma once

#include <chrono>
#include <optional>

#include "Foundation/Clock.hpp"

namespace torvane {

// The wall time `seconds` plus `fraction` (less than a second, not negative), or nothing when it
// lies outside the years `WallTime` can hold (September 1677 to April 2262). Dates read from files
// can be of any year, and converting those to nanoseconds would overflow.
std::optional<WallTime> wallTimeOf(std::chrono::sys_seconds seconds, std::chrono::nanoseconds fraction = {});

}  // namespace torvane
