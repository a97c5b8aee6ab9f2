/*
 * Tracks which windows hold which regions of a layout and answers questions about it. Most queries
 * scan the placements or the slots, comparing regions through overlaps; a window is recognised by
 * process and fingerprint, not by member id. orderedPlacements does the sorting, and
 * placementsInRegionOrder copies its result out. Both removals end in the same erase by member id.
 * The hashes at the end let contexts and member references be keys in hashed containers.
 */
#include "Features/Layout/WindowWorkspace.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "Foundation/HashCombine.hpp"

namespace torvane {

bool overlaps(const LayoutRegionIDSet& a, const LayoutRegionIDSet& b) {
    return std::ranges::any_of(a, [&b](LayoutRegionID id) { return b.contains(id); });
}

WindowWorkspace WindowWorkspace::make(WorkspaceContext context, LayoutPlacementSnapshot layout) {
    WindowWorkspace workspace;
    workspace.id = Uuid::random();
    workspace.context = context;
    workspace.layout = std::move(layout);
    return workspace;
}

LayoutRegionIDSet WindowWorkspace::occupiedRegionIDs() const {
    LayoutRegionIDSet occupied;
    for (const auto& placement : placements) occupied.insert(placement.regionIDs.begin(), placement.regionIDs.end());
    return occupied;
}

// Ranks each placement by the position of its first region in tree order, then sorts the ranks.
// With regions [A, B, C], a placement holding {C, B} gets position 1 and comes before one holding
// only {C}, which gets 2 once B is not among its regions.
std::vector<const WorkspacePlacement*> WindowWorkspace::orderedPlacements() const {
    const auto regionIDs = layout.root.regionIDs();
    struct Ranked {
        std::int64_t position;
        const WorkspacePlacement* placement;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(placements.size());
    for (const auto& placement : placements) {
        // A layout holds a handful of regions: a look along them beats a hash table.
        std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t position = 0; position < regionIDs.size(); ++position) {
            if (placement.regionIDs.contains(regionIDs[position])) {
                earliest = static_cast<std::int64_t>(position);
                break;
            }
        }
        ranked.push_back({earliest, &placement});
    }
    // Ids compare as their text does (upper-case hex digits in byte order), without writing it.
    std::ranges::stable_sort(ranked, [](const Ranked& a, const Ranked& b) {
        // Placements share no region, so real positions do not tie; the id decides only among
        // those left at the maximum.
        if (a.position != b.position) return a.position < b.position;
        return a.placement->member.id < b.placement->member.id;
    });
    std::vector<const WorkspacePlacement*> ordered;
    ordered.reserve(ranked.size());
    for (const auto& entry : ranked) ordered.push_back(entry.placement);
    return ordered;
}

std::vector<WorkspacePlacement> WindowWorkspace::placementsInRegionOrder() const {
    std::vector<WorkspacePlacement> ordered;
    ordered.reserve(placements.size());
    for (const auto* placement : orderedPlacements()) ordered.push_back(*placement);
    return ordered;
}

std::optional<WorkspacePlacement> WindowWorkspace::placement(const SelectedWindow& window) const {
    const os::ProcessID process = window.owner.processIdentifier;
    // A window whose own process disagrees with its owner's matches no member, whatever its
    // fingerprint.
    if (window.window.ownerPID != process) return std::nullopt;
    const WindowFingerprint fingerprint = windowFingerprint(window);
    for (const auto& placement : placements) {
        if (placement.member.ownerProcessIdentifier == process && placement.member.fingerprint.matches(fingerprint)) {
            return placement;
        }
    }
    return std::nullopt;
}

// The first overlapping slot in list order wins, so a request that touches two slots yields only
// the earlier one. An empty request yields none.
std::optional<LayoutRegionIDSet> WindowWorkspace::slot(const LayoutRegionIDSet& overlapping) const {
    for (const auto& slot : slotRegionIDs) {
        if (overlaps(slot, overlapping)) return slot;
    }
    return std::nullopt;
}

std::vector<WorkspacePlacement> WindowWorkspace::placementsOverlapping(const LayoutRegionIDSet& overlapping) const {
    std::vector<WorkspacePlacement> found;
    for (const auto& placement : placements) {
        if (overlaps(placement.regionIDs, overlapping)) found.push_back(placement);
    }
    return found;
}

std::optional<WorkspaceContext> WindowWorkspace::nextContext(const std::vector<WorkspaceContext>& contexts,
                                                             const std::unordered_set<WorkspaceContext>& skipping) const {
    if (contexts.size() < 2) return std::nullopt;
    const auto own = std::ranges::find(contexts, context);
    if (own == contexts.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(own - contexts.begin());
    // k runs from 1 to one below the size, which visits the other positions once each. From index
    // 2 of 3 the candidates are (2 + 1) % 3 = 0, then (2 + 2) % 3 = 1.
    for (std::size_t k = 1; k < contexts.size(); ++k) {
        const auto& candidate = contexts[(index + k) % contexts.size()];
        if (!skipping.contains(candidate)) return candidate;
    }
    return std::nullopt;
}

void WindowWorkspace::removePlacements(const MemberIDSet& memberIDs) {
    std::erase_if(placements, [&memberIDs](const WorkspacePlacement& placement) { return memberIDs.contains(placement.id()); });
}

// Turns the process into member ids and leaves the erasing to the overload above; a process
// without members gives an empty set, which removes nothing.
void WindowWorkspace::removePlacements(os::ProcessID ownerProcessIdentifier) {
    MemberIDSet members;
    for (const auto& placement : placements) {
        if (placement.member.ownerProcessIdentifier == ownerProcessIdentifier) members.insert(placement.id());
    }
    removePlacements(members);
}

std::optional<Uuid> nextIdentifier(const std::optional<Uuid>& after, const std::vector<Uuid>& ids) {
    if (ids.empty()) return std::nullopt;
    if (!after) return ids.front();
    const auto found = std::ranges::find(ids, *after);
    if (found == ids.end()) return ids.front();
    // The modulo wraps the last id to the first: index 2 of 3 gives 3 % 3 = 0. A list of one gives
    // back the same id.
    return ids[static_cast<std::size_t>(found - ids.begin() + 1) % ids.size()];
}

}  // namespace torvane

std::size_t std::hash<torvane::WorkspaceContext>::operator()(const torvane::WorkspaceContext& context) const noexcept {
    std::size_t seed = 0;
    torvane::hashCombine(seed, context.displayID);
    // The flag goes in before the Space, so a context without a Space and one with Space 0 feed
    // different sequences into the seed, in line with their being unequal.
    torvane::hashCombine(seed, context.spaceID ? std::uint64_t{1} : std::uint64_t{0});
    if (context.spaceID) torvane::hashCombine(seed, *context.spaceID);
    return seed;
}

// Covers the four fields that the defaulted equality compares; a field hashed here but not
// compared there could make equal references hash differently.
std::size_t std::hash<torvane::LiveWindowReference>::operator()(const torvane::LiveWindowReference& reference) const noexcept {
    std::size_t seed = 0;
    torvane::hashCombine(seed, reference.id);
    torvane::hashCombine(seed, reference.ownerProcessIdentifier);
    torvane::hashCombine(seed, reference.ownerName);
    torvane::hashCombine(seed, reference.fingerprint);
    return seed;
}
