#pragma once

#include <cstdint>

namespace torvane::os {

// The platform's identifiers, with the widths the system's code stores them in.
using ProcessID = std::int32_t;  // a process identifier
using WindowID = std::uint32_t;  // a window-server window number; 0 names no window
using SpaceID = std::uint64_t;   // a Space (virtual desktop); 0 names no Space
using DisplayID = std::uint32_t; // a display; 0 names no display

}  // namespace torvane::os
