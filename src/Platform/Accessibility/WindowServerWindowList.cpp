/*
 * Turns window server list entries into snapshots for one process and picks out windows that lie
 * only on hidden Spaces. Snapshot making and the plain yes-or-no test share one filter, so they
 * cannot disagree about an entry. The candidate search only hands field accessors to the header's
 * template, which does the selecting.
 */
#include "Platform/Accessibility/WindowServerWindowList.hpp"

#include <algorithm>

namespace torvane {

std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const os::WindowInfo& entry, os::ProcessID pid,
                                                     std::optional<os::SpaceID> activeSpaceID) {
    // Has to come first: it guarantees that `entry.bounds` holds a value when it is dereferenced
    // below.
    if (!isListedWindowOf(entry, pid)) return std::nullopt;

    CGWindowSnapshot snapshot;
    snapshot.id = entry.number;
    snapshot.ownerPID = pid;
    if (entry.name) snapshot.title = *entry.name;
    snapshot.bounds = *entry.bounds;
    // The filter lets through only layer 0 or an absent layer, so both end up as 0.
    snapshot.layer = 0;
    snapshot.alpha = entry.alpha.value_or(1.0);
    snapshot.isOnScreen = entry.isOnscreen;
    snapshot.activeSpaceID = activeSpaceID;
    snapshot.stableSortHint = position;
    return snapshot;
}

bool isListedWindowOf(const os::WindowInfo& entry, os::ProcessID pid) {
    if (entry.ownerPID != pid) return false;
    const auto& bounds = entry.bounds;
    // Written as a negated "greater than" so that a NaN size is rejected too.
    if (!bounds || !(bounds->size.width > 1.0) || !(bounds->size.height > 1.0)) return false;
    if (entry.layer && *entry.layer != 0) return false;
    return entry.alpha.value_or(1.0) > 0.0;
}

bool liesOnlyOnHiddenSpaces(std::span<const os::SpaceID> spaceIDs, const std::set<os::SpaceID>& currentSpaceIDs) {
    // `none_of` is true for an empty range, so without this a window with unknown Spaces would
    // count as hidden.
    if (spaceIDs.empty()) return false;
    return std::ranges::none_of(spaceIDs, [&](os::SpaceID space) { return currentSpaceIDs.contains(space); });
}

WindowNumberSet remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                         const std::set<os::SpaceID>& currentSpaceIDs, const WindowNumberSet& seenWindowIDs) {
    return remoteCandidateWindowIDs(
        windows, [](const CGWindowSnapshot& window) { return window.id; },
        [](const CGWindowSnapshot& window) { return std::span<const os::SpaceID>(window.spaceIDs); }, currentSpaceIDs,
        seenWindowIDs);
}

}  // namespace torvane
