/*
 * Reconciles three states of a workspace after its windows have moved: the one the move started
 * from, the one it produced and the one stored now. commit tries a full merge first, then keeps
 * just the new layout and frames if the regions still match, and as a last resort moves the
 * windows back through a transaction. Only the full merge returns a workspace. In the first two
 * cases the store is written before the windows' maximize/restore records are dropped.
 */
#include "Features/Layout/WorkspaceChangeCommit.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "Features/Layout/WorkspaceTransactionLog.hpp"

namespace torvane {
namespace {

// The pointer leads into the workspace's own list, so it is valid only while that workspace lives
// and its placements stay unchanged.
const WorkspacePlacement* findPlacement(const WindowWorkspace& workspace, const Uuid& memberID) {
    const auto found = std::ranges::find_if(workspace.placements, [&](const auto& p) { return p.id() == memberID; });
    return found == workspace.placements.end() ? nullptr : &*found;
}

// `current` with `updated`'s layout and the frames `updated` knows for its members.
WindowWorkspace withMovedMembers(WindowWorkspace current, const WindowWorkspace& updated) {
    current.layout = updated.layout;
    for (auto& placement : current.placements) {
        const auto* moved = findPlacement(updated, placement.id());
        // Only the bounds are taken over; a member without new bounds, or one that `updated` does
        // not know, keeps the frame it has.
        if (moved && moved->member.fingerprint.bounds) placement.member.fingerprint.bounds = moved->member.fingerprint.bounds;
    }
    return current;
}

// As sets, the ids compare without regard to tree order, so layouts that arrange the same regions
// differently count as equal.
std::set<LayoutRegionID> regionSet(const LayoutPlacementSnapshot& layout) {
    const auto ids = layout.root.regionIDs();
    return {ids.begin(), ids.end()};
}

}  // namespace

std::optional<WindowWorkspace> mergedWorkspace(const WindowWorkspace& expected, const WindowWorkspace& updated,
                                               const WindowWorkspace& current) {
    if (current.id != expected.id || current.context != expected.context || current.layout != expected.layout) {
        return std::nullopt;
    }
    // Looping over `current` lets departed members pass but not new ones. If `expected` had M1 in
    // {A} and M2 in {B}, a `current` with only M1 in {A} merges, while M1 in {B} or an added M3
    // gives none.
    for (const auto& placement : current.placements) {
        const auto* before = findPlacement(expected, placement.id());
        if (!before || before->regionIDs != placement.regionIDs) return std::nullopt;
    }
    return withMovedMembers(current, updated);
}

std::optional<WindowWorkspace> WorkspaceChangeCommit::commit(const WindowWorkspace& expected,
                                                            const WindowWorkspace& updated,
                                                            const std::map<Uuid, SelectedWindow>& targets) {
    const auto& log = services_.log;
    auto& store = services_.store;
    const auto current = store.workspace(expected.context);
    const auto dropMovedRecords = [&](const WindowWorkspace& stored) {
        // Their records were taken against the old regions: a restore would put them back there.
        for (const auto& [memberID, window] : targets) {
            // A target that has left the workspace meanwhile keeps its records.
            if (findPlacement(stored, memberID)) services_.maximizeRestoreStore.removeRecords(window);
        }
    };
    if (current) {
        if (auto merged = mergedWorkspace(expected, updated, *current)) {
            store.setWorkspace(*merged);
            dropMovedRecords(*merged);
            return merged;
        }
        // A newer change got in. The same workspace over the same regions takes the new layout and
        // the frames the windows now have; the newer change's members and slots stay.
        if (current->id == expected.id && current->context == expected.context &&
            regionSet(current->layout) == regionSet(updated.layout)) {
            auto kept = withMovedMembers(*current, updated);
            store.setWorkspace(kept);
            dropMovedRecords(kept);
            log.info(fmt::format("workspace-placement reconciled workspace={} result=layout-kept memberCount={}",
                                 kept.id.text(), kept.placements.size()));
            return std::nullopt;
        }
    }
    // The workspace is gone, replaced, or laid out over other regions: the new layout has nowhere
    // to go, so the windows go back where the store (or, without it, the old workspace) has them.
    std::map<Uuid, Rect> frames;
    for (const auto& [memberID, window] : targets) {
        const WorkspacePlacement* known = current ? findPlacement(*current, memberID) : nullptr;
        // The old workspace steps in for each member separately, also when the stored one knows
        // the member but not its bounds. A window with bounds in neither gets no frame and is not
        // moved back.
        if (!known || !known->member.fingerprint.bounds) known = findPlacement(expected, memberID);
        if (known && known->member.fingerprint.bounds) frames.emplace(memberID, *known->member.fingerprint.bounds);
    }
    const bool movedBack = moveMembersBack(expected.id, frames, targets);
    log.info(fmt::format("workspace-placement reconciled workspace={} result={} memberCount={}", expected.id.text(),
                         movedBack ? "windows-moved-back" : "move-back-failed", frames.size()));
    return std::nullopt;
}

bool WorkspaceChangeCommit::moveMembersBack(const Uuid& workspaceID, const std::map<Uuid, Rect>& frames,
                                            const std::map<Uuid, SelectedWindow>& targets) {
    std::vector<WorkspaceWindowTransactionRequest> requests;
    for (const auto& [memberID, frame] : frames) {
        const auto target = targets.find(memberID);
        if (target == targets.end()) continue;
        requests.push_back({WorkspaceWindowTransactionRole::workspaceMember, target->second,
                            WorkspaceWindowTransactionDestination::exactFrame(frame), true, std::nullopt});
    }
    // Nothing to move counts as success.
    if (requests.empty()) return true;
    auto& transaction = services_.transaction;
    auto prepared = transaction.prepare(requests);
    // Without a prepared transaction no frames are applied and there is no outcome to log; commit
    // then logs the move back as failed.
    if (!prepared) return false;
    const auto outcome = transaction.applyFrames(*prepared);
    logWorkspaceTransactionOutcome(services_.log, outcome, workspaceID, WorkspaceTransactionOperation::resize);
    return !outcome.failure;
}

}  // namespace torvane
