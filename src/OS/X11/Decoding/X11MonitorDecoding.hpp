#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// The RandR monitors as the server lists them, made into the program's displays. Any client may add
// monitors (and name them with any atom), so the list is bounded and every name made valid UTF-8.
// Pure, so it is tested and fuzzed without a server.

// More monitors than a machine drives; later ones are left out.
inline constexpr std::size_t x11MaximumMonitors = 64;
// The bytes of an output's EDID read: its base block and first extension, which name the display.
inline constexpr std::size_t x11MaximumEdidBytes = 256;
// Atom names can be 64 KiB long; a monitor's name is kept to this many bytes.
inline constexpr std::size_t x11MaximumMonitorNameBytes = 256;

// One monitor as the server answers it.
struct X11MonitorRecord {
    // The monitor's name atom, and the atom's name (Latin-1, as atom names are).
    std::uint32_t nameAtom = 0;
    std::string name;
    bool primary = false;
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
    // Its first output, with that output's EDID when it has one.
    std::optional<std::uint32_t> output;
    std::string edid;
};

// A display as the program knows it.
struct X11MonitorInfo {
    DisplayID id = 0;
    std::string name;
    std::string uuid;
    Rect bounds;
    bool isBuiltIn = false;

    bool operator==(const X11MonitorInfo&) const = default;
};

// The monitors, primary first and then in the server's order, at most `x11MaximumMonitors`;
// monitors without an area are left out (the program cannot place anything on them).
std::vector<X11MonitorInfo> decodeMonitors(std::span<const X11MonitorRecord> records);

// A UUID that follows from the display's name and EDID: the same display always gets the same one.
std::string displayUUIDFor(std::string_view name, std::string_view edid);

// The rectangles of a work-area property, four cardinals each (x, y, width, height), at most
// `maximumCount`; a rectangle cut short at the end is left out.
std::vector<Rect> decodeWorkAreaRects(std::span<const std::uint32_t> cardinals, std::size_t maximumCount);

// The part of each monitor (in root coordinates) that windows are placed in, leaving out the
// panels along its edges. Where the window manager names a work area per monitor
// ("_GTK_WORKAREAS_D<desktop>": one rectangle a monitor, in no promised order), the largest that
// lies on the monitor; else the monitor less what the desktop's one work area ("_NET_WORKAREA")
// leaves out of it, which cannot tell of a panel at an edge two monitors share; else the whole
// monitor. Any client can write these properties: each frame is a part of its monitor, never empty.
std::vector<Rect> monitorVisibleFrames(std::span<const Rect> monitors, std::optional<Rect> workArea,
                                       std::span<const Rect> monitorWorkAreas);

}  // namespace torvane::os
