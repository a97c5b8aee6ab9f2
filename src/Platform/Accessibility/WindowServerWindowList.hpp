#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/WindowServer.hpp"
#include "Platform/Accessibility/CGWindowSnapshot.hpp"

namespace torvane {

// The Space ids of one window, asked of the window server when the caller does not know them.
using WindowSpaceLookup = std::function<std::vector<os::SpaceID>(os::WindowID window)>;

// One entry of the list as a snapshot of a window of `pid`, or nothing for another process's
// window, an entry without bounds, one of 1 point or less either way, one on a layer other than 0,
// or one that is fully transparent. `position` counts every entry of the list. The snapshot is made
// from the entry's typed values as they stand: nothing is parsed or looked up by key.
std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const os::WindowInfo& entry, os::ProcessID pid,
                                                     const std::map<os::WindowID, std::vector<os::SpaceID>>& knownSpaceIDs,
                                                     const WindowSpaceLookup& lookupSpaceIDs,
                                                     std::optional<os::SpaceID> activeSpaceID);

// The windows that lie only on Spaces not being shown (every known Space hidden), less those
// already seen. None when no current Space is known, and never a window whose Spaces are unknown.
std::set<os::WindowID> remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                                const std::set<os::SpaceID>& currentSpaceIDs,
                                                const std::set<os::WindowID>& seenWindowIDs);

}  // namespace torvane
