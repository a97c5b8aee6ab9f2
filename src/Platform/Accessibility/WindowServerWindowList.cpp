#include "Platform/Accessibility/WindowServerWindowList.hpp"

#include <algorithm>

namespace torvane {

std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const os::WindowInfo& entry, os::ProcessID pid,
                                                     const std::map<os::WindowID, std::vector<os::SpaceID>>& knownSpaceIDs,
                                                     const WindowSpaceLookup& lookupSpaceIDs,
                                                     std::optional<os::SpaceID> activeSpaceID) {
    if (entry.ownerPID != pid) return std::nullopt;
    const auto& bounds = entry.bounds;
    if (!bounds || !(bounds->size.width > 1.0) || !(bounds->size.height > 1.0)) return std::nullopt;
    const double alpha = entry.alpha.value_or(1.0);
    if (entry.layer && *entry.layer != 0) return std::nullopt;
    if (alpha <= 0.0) return std::nullopt;

    CGWindowSnapshot snapshot;
    snapshot.id = entry.number;
    snapshot.ownerPID = pid;
    if (entry.name) snapshot.title = *entry.name;
    snapshot.bounds = *bounds;
    snapshot.layer = 0;
    snapshot.alpha = alpha;
    snapshot.isOnScreen = entry.isOnscreen;
    if (const auto known = knownSpaceIDs.find(snapshot.id); known != knownSpaceIDs.end()) {
        snapshot.spaceIDs = known->second;
    } else if (lookupSpaceIDs) {
        snapshot.spaceIDs = lookupSpaceIDs(snapshot.id);
    }
    snapshot.activeSpaceID = activeSpaceID;
    snapshot.stableSortHint = position;
    return snapshot;
}

std::set<os::WindowID> remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                                const std::set<os::SpaceID>& currentSpaceIDs,
                                                const std::set<os::WindowID>& seenWindowIDs) {
    std::set<os::WindowID> candidates;
    if (currentSpaceIDs.empty()) return candidates;
    for (const auto& window : windows) {
        if (window.spaceIDs.empty()) continue;
        const bool shown = std::ranges::any_of(window.spaceIDs, [&](os::SpaceID space) { return currentSpaceIDs.contains(space); });
        if (!shown && !seenWindowIDs.contains(window.id)) candidates.insert(window.id);
    }
    return candidates;
}

}  // namespace torvane
