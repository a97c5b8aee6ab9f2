#include "Platform/Accessibility/WindowServerWindowList.hpp"

#include <algorithm>

namespace torvane {

std::optional<CGWindowSnapshot> makeCGWindowSnapshot(std::int64_t position, const os::WindowInfo& entry, os::ProcessID pid,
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
    snapshot.activeSpaceID = activeSpaceID;
    snapshot.stableSortHint = position;
    return snapshot;
}

WindowNumberSet remoteCandidateWindowIDs(const std::vector<CGWindowSnapshot>& windows,
                                         const std::set<os::SpaceID>& currentSpaceIDs, const WindowNumberSet& seenWindowIDs) {
    if (currentSpaceIDs.empty()) return {};
    std::vector<os::WindowID> candidates;
    for (const auto& window : windows) {
        if (window.spaceIDs.empty()) continue;
        const bool shown = std::ranges::any_of(window.spaceIDs, [&](os::SpaceID space) { return currentSpaceIDs.contains(space); });
        if (!shown && !seenWindowIDs.contains(window.id)) candidates.push_back(window.id);
    }
    return WindowNumberSet(std::move(candidates));
}

}  // namespace torvane
