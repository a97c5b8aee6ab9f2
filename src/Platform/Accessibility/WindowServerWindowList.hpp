#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/CGWindowSnapshot.hpp"

namespace torvane {

// Tolerant readers of window-list values, which may come as any kind of number: a whole number
// (a fractional one is truncated toward zero), or nothing for anything else, for a number that does
// not fit, and for a missing value.
std::optional<std::int64_t> windowInfoInteger(const nlohmann::json* value);
std::optional<double> windowInfoCGFloat(const nlohmann::json* value);
// The entry's bounds: all of "X", "Y", "Width" and "Height" under its bounds key, or nothing.
std::optional<Rect> windowInfoBounds(const nlohmann::json& entry);
// The entry's owner process, read as `windowInfoInteger` reads it.
std::optional<std::int64_t> windowInfoOwner(const nlohmann::json& entry);
// The entry's window number, read as `windowInfoInteger` reads it: nothing for one that is no
// unsigned 32-bit number, which names no window.
std::optional<os::WindowID> windowInfoNumber(const nlohmann::json& entry);

// The Space ids of one window, asked of the window server when the caller does not know them.
using WindowSpaceLookup = std::function<std::vector<os::SpaceID>(os::WindowID window)>;

// One entry of the list as a snapshot of a window of `pid`, or nothing for another process's
// window, an entry without a number or usable bounds, one of 1 point or less either way, one on a
// layer other than 0, or one that is fully transparent. `position` counts every entry of the list.
std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const nlohmann::json& entry, os::ProcessID pid,
                                                     const std::map<os::WindowID, std::vector<os::SpaceID>>& knownSpaceIDs,
                                                     const WindowSpaceLookup& lookupSpaceIDs,
                                                     std::optional<os::SpaceID> activeSpaceID);

// The windows that lie only on Spaces not being shown (every known Space hidden), less those
// already seen. None when no current Space is known, and never a window whose Spaces are unknown.
std::set<os::WindowID> remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                                const std::set<os::SpaceID>& currentSpaceIDs,
                                                const std::set<os::WindowID>& seenWindowIDs);

}  // namespace torvane
