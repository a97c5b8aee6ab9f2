#pragma once

#include <cstdint>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "OS/WindowServer.hpp"
#include "Platform/Accessibility/CGWindowSnapshot.hpp"
#include "Platform/Accessibility/WindowNumberSet.hpp"

namespace torvane {

// One entry of the list as a snapshot of a window of `pid`, or nothing for another process's
// window, an entry without bounds, one of 1 point or less either way, one on a layer other than 0,
// or one that is fully transparent. `position` counts every entry of the list. The snapshot is made
// from the entry's typed values as they stand: nothing is parsed or looked up by key. Its Spaces
// are left empty for the caller, who knows which of them it has already read.
std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const os::WindowInfo& entry, os::ProcessID pid,
                                                     std::optional<os::SpaceID> activeSpaceID);
// Whether `makeCGWindowSnapshot` makes a snapshot of the entry: the rule without the snapshot.
bool isListedWindowOf(const os::WindowInfo& entry, os::ProcessID pid);

// Whether a window lies only on Spaces not being shown: its Spaces are known, and none is current.
bool liesOnlyOnHiddenSpaces(std::span<const os::SpaceID> spaceIDs, const std::set<os::SpaceID>& currentSpaceIDs);

// The windows that lie only on Spaces not being shown, less those already seen. None when no
// current Space is known, and never a window whose Spaces are unknown. `numberOf` and `spacesOf`
// read a window's number and Spaces, so the windows can be kept in whatever form the caller has.
template <typename Windows, typename NumberOf, typename SpacesOf>
WindowNumberSet remoteCandidateWindowIDs(const Windows& windows, NumberOf numberOf, SpacesOf spacesOf,
                                         const std::set<os::SpaceID>& currentSpaceIDs, const WindowNumberSet& seenWindowIDs) {
    if (currentSpaceIDs.empty()) return {};
    std::vector<os::WindowID> candidates;
    candidates.reserve(std::ranges::size(windows));
    for (const auto& window : windows) {
        const os::WindowID number = numberOf(window);
        if (liesOnlyOnHiddenSpaces(spacesOf(window), currentSpaceIDs) && !seenWindowIDs.contains(number)) {
            candidates.push_back(number);
        }
    }
    return WindowNumberSet(std::move(candidates));
}

// The same for the window server's snapshots.
WindowNumberSet remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                         const std::set<os::SpaceID>& currentSpaceIDs, const WindowNumberSet& seenWindowIDs);

}  // namespace torvane
