/*
 * Decides where a window goes in a workspace, carries that out, and derives selection and focus
 * from the placements. assignmentPlan works out the destination, source and displaced members
 * without touching the workspace; apply then edits placements and slots from that plan, so the
 * plan should come from the same state. Selection moves treat a slot as one step, and the focus
 * functions pick among the ids the caller reports as live.
 */
#include <algorithm>

#include "Features/Layout/WindowWorkspace.hpp"

namespace torvane {

namespace {

bool holdsEveryRegion(const WindowWorkspace& workspace) {
    const auto occupied = workspace.occupiedRegionIDs();
    const auto ids = workspace.layout.root.regionIDs();
    return std::ranges::all_of(ids, [&occupied](LayoutRegionID id) { return occupied.contains(id); });
}

}  // namespace

WorkspaceAssignmentPlan WindowWorkspace::assignmentPlan(const SelectedWindow& incoming,
                                                        const LayoutRegionIDSet& regionIDs) const {
    WorkspaceAssignmentPlan plan;
    plan.destinationRegionIDs = slot(regionIDs).value_or(regionIDs);
    plan.source = placement(incoming);
    if (plan.source) {
        // A member keeps its stored reference, and its id lets apply find and remove the old
        // placement. A new window gets a random id on each call, so two plans for it differ.
        plan.incoming = plan.source->member;
    } else {
        plan.incoming = LiveWindowReference{Uuid::random(), incoming.owner.processIdentifier, incoming.owner.localizedName,
                                            windowFingerprint(incoming)};
    }
    for (auto& displaced : placementsOverlapping(plan.destinationRegionIDs)) {
        // The window's own old placement may overlap the destination; it is being moved, not
        // displaced.
        if (displaced.id() != plan.incoming.id) plan.displaced.push_back(std::move(displaced));
    }
    return plan;
}

bool WindowWorkspace::apply(const WorkspaceAssignmentPlan& plan, bool swapsDisplaced) {
    // Must be read before the placements change: the result is true only for the step from not
    // full to full.
    const bool wasFull = holdsEveryRegion(*this);
    const auto& destination = plan.destinationRegionIDs;
    std::erase_if(placements, [&](const WorkspacePlacement& placement) {
        return placement.id() == plan.incoming.id || overlaps(placement.regionIDs, destination);
    });
    // With W in {A} and X in {B}, placing W into {B} removes both above, then puts X into {A} and
    // W into {B}. Without a swap, or when W is new or displaces several members, the displaced
    // ones leave the workspace.
    if (swapsDisplaced && plan.source && plan.displaced.size() == 1) {
        placements.push_back({plan.displaced.front().member, plan.source->regionIDs});
    }
    if (std::ranges::find(slotRegionIDs, destination) == slotRegionIDs.end()) {
        // Slots may not share a region, so a destination that is not yet a slot replaces those it
        // overlaps.
        std::erase_if(slotRegionIDs, [&destination](const LayoutRegionIDSet& slot) { return overlaps(slot, destination); });
        slotRegionIDs.push_back(destination);
    }
    placements.push_back({plan.incoming, destination});
    return !wasFull && holdsEveryRegion(*this);
}

LayoutPlacementSelection WindowWorkspace::selectionAtFirstFreeRegion() const {
    auto selection = LayoutPlacementSelection::from(layout);
    if (!selection.selectFirstRegion(occupiedRegionIDs())) selection.selectFirstRegion({});
    if (const auto held = slot({selection.selectedRegionID})) selection.selectSlot(*held);
    return selection;
}

bool WindowWorkspace::moveSelectionBySlot(LayoutPlacementSelection& selection, LayoutPlacementDirection direction) const {
    const LayoutPlacementSelection original = selection;
    const auto current = selection.selectedSet();
    const auto currentSlot = slot(current).value_or(current);
    const auto ids = selection.root.regionIDs();
    const std::size_t steps = std::max<std::size_t>(LayoutRegionIDSet(ids.begin(), ids.end()).size(), 1);
    // A move may land inside the same slot, so the walk goes on until it leaves it; the count of
    // distinct regions bounds the number of moves.
    for (std::size_t step = 0; step < steps; ++step) {
        if (!selection.root.moveSelection(selection.selectedRegionID, direction, {}, layoutUnitSquare)) break;
        if (!currentSlot.contains(selection.selectedRegionID)) {
            selection.combinedSelection.reset();
            if (const auto held = slot({selection.selectedRegionID})) selection.selectSlot(*held);
            return true;
        }
    }
    // Moves within the slot have already changed the selected region, so a failed search must put
    // it back.
    selection = original;
    return false;
}

std::optional<Uuid> WindowWorkspace::focusTargetMemberID(const LayoutRegionIDSet& overlapping,
                                                         const std::optional<Uuid>& preferred,
                                                         const MemberIDSet& live) const {
    if (live.empty()) return std::nullopt;
    const auto ordered = orderedPlacements();
    for (const auto* placement : ordered) {
        if (live.contains(placement->id()) && overlaps(placement->regionIDs, overlapping)) return placement->id();
    }
    if (preferred && live.contains(*preferred)) return preferred;
    for (const auto* placement : ordered) {
        if (live.contains(placement->id())) return placement->id();
    }
    return std::nullopt;
}

std::vector<Uuid> WindowWorkspace::orderedMemberIDs(const Uuid& focusing, const MemberIDSet& live) const {
    const bool isMember = std::ranges::any_of(placements, [&](const WorkspacePlacement& p) { return p.id() == focusing; });
    if (!live.contains(focusing) || !isMember) return {};
    std::vector<Uuid> ordered;
    for (const auto* placement : orderedPlacements()) {
        // The target is held back and appended last. With region order [M1, M2, M3], M1 focused
        // and M3 not live, the result is [M2, M1].
        if (live.contains(placement->id()) && placement->id() != focusing) ordered.push_back(placement->id());
    }
    ordered.push_back(focusing);
    return ordered;
}

}  // namespace torvane
