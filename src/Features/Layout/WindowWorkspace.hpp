#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Features/Layout/LayoutPlacementSelection.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Platform/Accessibility/WindowFingerprint.hpp"

namespace torvane {

// The key of a workspace: a display and, when one is known, its Space. Display 1 without a Space
// is a different key from display 1 with Space 0.
struct WorkspaceContext {
    os::DisplayID displayID = 0;
    std::optional<os::SpaceID> spaceID;

    bool operator==(const WorkspaceContext&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::WorkspaceContext> {
    std::size_t operator()(const torvane::WorkspaceContext& context) const noexcept;
};

namespace torvane {

using MemberIDSet = std::set<Uuid>;

// How a workspace remembers a member window. The id is made when the window joins and kept while it
// stays (also when it moves to other regions); the fingerprint's bounds double as the member's last
// known frame.
struct LiveWindowReference {
    Uuid id;
    os::ProcessID ownerProcessIdentifier = 0;
    std::string ownerName;
    WindowFingerprint fingerprint;

    bool operator==(const LiveWindowReference&) const = default;
};

// A member and the regions it holds (one region, or all regions of a slot).
struct WorkspacePlacement {
    LiveWindowReference member;
    LayoutRegionIDSet regionIDs;

    const Uuid& id() const { return member.id; }
    bool operator==(const WorkspacePlacement&) const = default;
};

struct WorkspaceAssignmentPlan;

// A layout on one display and Space whose regions hold particular live windows. Kept in memory
// only; whoever changes one changes a copy and stores it back. No two placements share a member or
// a region, no two slots share a region, and every placement holds exactly one slot.
struct WindowWorkspace {
    Uuid id;
    WorkspaceContext context;
    LayoutPlacementSnapshot layout;
    // In the order the members were last placed.
    std::vector<WorkspacePlacement> placements;
    // The destinations windows were placed into; a window placed into any region of a slot takes
    // the whole slot.
    std::vector<LayoutRegionIDSet> slotRegionIDs;
    // Set once a placement left every region occupied; never cleared.
    bool isEstablished = false;

    bool operator==(const WindowWorkspace&) const = default;

    // A new workspace with a fresh id, one region and no members.
    static WindowWorkspace make(WorkspaceContext context, LayoutPlacementSnapshot layout = {});

    LayoutRegionIDSet occupiedRegionIDs() const;
    // Sorted by each placement's earliest region in tree order; placements whose regions are all
    // gone from the layout come last, ordered by member id text.
    std::vector<WorkspacePlacement> placementsInRegionOrder() const;
    // The same order without copies: pointers into `placements`, valid while it is unchanged.
    std::vector<const WorkspacePlacement*> orderedPlacements() const;
    // The member that is this window: same process and a matching fingerprint (the snapshot's own
    // id may have changed since the window joined).
    std::optional<WorkspacePlacement> placement(const SelectedWindow& window) const;
    std::optional<LayoutRegionIDSet> slot(const LayoutRegionIDSet& overlapping) const;
    std::vector<WorkspacePlacement> placementsOverlapping(const LayoutRegionIDSet& regionIDs) const;
    // The context after this one in `contexts` (going round) that is not skipped; never this one.
    std::optional<WorkspaceContext> nextContext(const std::vector<WorkspaceContext>& contexts,
                                                const std::unordered_set<WorkspaceContext>& skipping) const;

    // Removals keep the order of the rest and leave the slots, so a removed member's regions
    // simply become free.
    void removePlacements(const MemberIDSet& memberIDs);
    void removePlacements(os::ProcessID ownerProcessIdentifier);

    // --- Assignment (WorkspaceAssignmentPlan.cpp) ---

    // Where the window goes for a request of these regions, whom it displaces; changes nothing.
    WorkspaceAssignmentPlan assignmentPlan(const SelectedWindow& incoming, const LayoutRegionIDSet& regionIDs) const;
    // Carries the plan out; with `swapsDisplaced` a single displaced member takes the incoming
    // window's former regions. True when this placement filled the last free region.
    bool apply(const WorkspaceAssignmentPlan& plan, bool swapsDisplaced);
    // The layout as a selection on its first free region (else its first region), widened to its
    // slot.
    LayoutPlacementSelection selectionAtFirstFreeRegion() const;
    // Moves the selection past the current slot to the next region (and its slot) that way; false
    // and the selection untouched when there is none.
    bool moveSelectionBySlot(LayoutPlacementSelection& selection, LayoutPlacementDirection direction) const;
    // The member to focus when showing the workspace: a live one under the selection, else the
    // preferred one when live, else the first live one in region order.
    std::optional<Uuid> focusTargetMemberID(const LayoutRegionIDSet& overlapping, const std::optional<Uuid>& preferred,
                                            const MemberIDSet& live) const;
    // The live members to bring forward in region order, the target last; empty when the target is
    // not a live member.
    std::vector<Uuid> orderedMemberIDs(const Uuid& focusing, const MemberIDSet& live) const;
};

// What the workspace will do with a window placed into it.
struct WorkspaceAssignmentPlan {
    // The member's reference when the window already is one, else a new one.
    LiveWindowReference incoming;
    std::optional<WorkspacePlacement> source;
    // The other members whose regions overlap the destination, in list order.
    std::vector<WorkspacePlacement> displaced;
    // The slot overlapping the request (the first one), else the request itself.
    LayoutRegionIDSet destinationRegionIDs;

    bool operator==(const WorkspaceAssignmentPlan&) const = default;
};

// The id after `after` in the list, going round; the first for none or an unknown id; none for an
// empty list.
std::optional<Uuid> nextIdentifier(const std::optional<Uuid>& after, const std::vector<Uuid>& ids);

// Whether the two sets share a region; an empty set overlaps nothing.
bool overlaps(const LayoutRegionIDSet& a, const LayoutRegionIDSet& b);

}  // namespace torvane

template <>
struct std::hash<torvane::LiveWindowReference> {
    std::size_t operator()(const torvane::LiveWindowReference& reference) const noexcept;
};
