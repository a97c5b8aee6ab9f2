#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// Counts and numbers other clients wrote on the server, bounded before anything is built from
// them: any client may set the root window's desktop count to four billion or its client list to
// millions of entries. Pure, so the bounds are tested and fuzzed without a server.

// More desktops than any desktop offers; beyond it the count is taken as this many, so nothing
// built per desktop (a window on every desktop lists each) grows without limit.
inline constexpr std::uint32_t x11MaximumDesktops = 256;
// The most windows read from one window list ("_NET_CLIENT_LIST" and the like).
inline constexpr std::size_t x11MaximumListedWindows = 65536;

// The desktops as the root window gives them: the count ("_NET_NUMBER_OF_DESKTOPS", 1 to
// `x11MaximumDesktops`) and the current one ("_NET_CURRENT_DESKTOP"), always below the count.
struct X11DesktopLayout {
    std::uint32_t count = 1;
    std::uint32_t current = 0;

    bool operator==(const X11DesktopLayout&) const = default;
};
X11DesktopLayout decodeDesktopLayout(std::optional<std::uint32_t> count, std::optional<std::uint32_t> current);

// The 32-bit values of a property of format 32 (windows, atoms, cardinals) in the server's answer,
// at most `maximumCount` of them; nothing for another format. Trailing bytes that make no whole
// value are ignored.
std::vector<std::uint32_t> decodeCardinals(std::uint8_t format, std::string_view bytes, std::size_t maximumCount);

// The process behind a window. The X server's own record of the client (the X-Resource extension)
// is preferred to what the window claims ("_NET_WM_PID"), which any client can set to any number;
// a pid that is not positive or names no running process is ignored. Nothing when neither holds.
std::optional<ProcessID> chooseWindowProcess(std::optional<std::uint32_t> serverRecord,
                                             std::optional<std::uint32_t> claimed,
                                             const std::function<bool(ProcessID)>& processExists);

}  // namespace torvane::os
