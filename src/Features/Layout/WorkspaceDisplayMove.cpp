/*
 * Carries a workspace and its windows over to another display. It collects the displays that could
 * take it, picks one whose context is free, resolves every member to a live window and a frame
 * there, and moves them in one transaction. Only after that succeeds is the workspace stored under
 * the new context and the editor presented again on the destination. A failure before that point
 * leaves the workspace stored under its source context.
 */
#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "Features/Layout/LayoutRectGeometry.hpp"
#include "Features/Layout/WorkspaceDisplayMove.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// A display the workspace could go to. Both contexts are computed once during the walk, so the
// choice of destination and the frames worked out later rest on the same values.
struct DisplayCandidate {
    os::Screen screen;
    WindowLayoutContext layoutContext;
    WorkspaceContext context;
};

// A display smaller than its gaps leaves regions of no size: no window can be put there.
bool holdsWindow(const std::optional<Rect>& frame) {
    if (!frame) return false;
    // Size is judged after rounding, because a frame with a small positive width can still round
    // to less than one point.
    const Rect written = roundedToWholePoints(*frame);
    return written.width() >= 1 && written.height() >= 1;
}

}  // namespace

// The reason goes to the log only; the user gets the same general notice whatever went wrong, even
// when `logs` is false.
void WorkspaceDisplayMove::reportFailure(const WindowWorkspace& workspace, const WorkspaceContext& source,
                                                             const WorkspaceContext& destination, std::string_view reason,
                                                             bool logs) {
    if (logs) {
        services_.storeServices.log.error(fmt::format(
            "workspace-display-move failed workspace={} reason={} sourceDisplay={} destinationDisplay={}",
            workspace.id.text(), reason, source.displayID, destination.displayID));
    }
    services_.presentFailure("Could not move the workspace to the next display", "exclamationmark.triangle.fill");
}

// Guards a move that had to wait: the editor may have closed or switched workspace since. With no
// session open both values are empty, so a session that names a workspace no longer matches and
// nothing moves.
void WorkspaceDisplayMove::moveIfCurrent(const LayoutPlacementCreator& session) {
    const auto& current = services_.session;
    const auto workspaceID = current ? current->workspaceID : std::nullopt;
    const auto context = current ? current->workspaceContext : std::nullopt;
    if (workspaceID == session.workspaceID && context == session.workspaceContext) move(session);
}

void WorkspaceDisplayMove::move(LayoutPlacementCreator session) {
    if (!session.screen || !session.workspaceContext) return;
    const WorkspaceContext source = *session.workspaceContext;
    auto stored = services_.store.workspace(source);
    if (!stored) return;
    WindowWorkspace workspace = std::move(*stored);
    // The layout comes from the editor's session rather than the store, so the regions as edited
    // there travel along. It is stored below before a destination is known, and so stays even if
    // the move fails.
    workspace.layout = session.selection.snapshot();
    services_.host->refreshRunningApps();
    services_.store.prune(workspace);
    services_.store.setWorkspace(workspace);

    const auto& engine = services_.store.layoutEngine();
    const auto gap = services_.storeServices.settingsStore.settings().windowLayoutGap;
    std::vector<DisplayCandidate> candidates;
    // Remembering the displays seen ends the walk when `nextScreen` wraps around. Starting on
    // display 2 with the order 3, 1, 2, the candidates are 3 and then 1, and the second 2 stops
    // the loop.
    std::vector<os::DisplayID> visited{session.screen->displayID};
    for (auto screen = engine.nextScreen(session.screen); screen; screen = engine.nextScreen(screen)) {
        if (std::ranges::find(visited, screen->displayID) != visited.end()) break;
        visited.push_back(screen->displayID);
        const auto context = services_.store.workspaceContext(*screen);
        if (!context || *context == source) continue;
        if (const auto layoutContext = engine.layoutContext(screen, gap)) candidates.push_back({*screen, *layoutContext, *context});
    }
    if (candidates.empty()) return;

    std::unordered_set<WorkspaceContext> occupied;
    for (const auto& other : services_.store.workspaces()) {
        // The workspace's own entry is left out, since it does not block its own move.
        if (other.id != workspace.id) occupied.insert(other.context);
    }
    std::vector<WorkspaceContext> contexts{source};
    for (const auto& candidate : candidates) contexts.push_back(candidate.context);
    const auto destinationContext = workspace.nextContext(contexts, occupied);
    const auto& log = services_.storeServices.log;
    if (!destinationContext) {
        log.info(fmt::format("workspace-display-move blocked workspace={} reason=no-available-destination sourceDisplay={} "
                             "candidateCount={}",
                             workspace.id.text(), source.displayID, candidates.size()));
        services_.presentFailure("The next display already has a workspace", "rectangle.3.offgrid");
        return;
    }
    const auto destination = std::ranges::find_if(candidates, [&](const auto& c) { return c.context == *destinationContext; });
    // Logs the occupied displays passed over on the way to the destination. With candidates 3 and
    // 1, where 3 is occupied and 1 is chosen, only 3 is logged.
    for (auto candidate = candidates.begin(); candidate != destination; ++candidate) {
        if (!occupied.contains(candidate->context)) continue;
        log.info(fmt::format("workspace-display-move skipped workspace={} reason=destination-occupied sourceDisplay={} "
                             "destinationDisplay={}",
                             workspace.id.text(), source.displayID, candidate->context.displayID));
    }

    // The same layout is evaluated against the destination's context, so members keep their region
    // IDs and only their frames change.
    const auto regions = LayoutPlacementSelection::from(workspace.layout).regions(destination->layoutContext);
    const Rect bounds = destination->layoutContext.availableFrame();
    std::map<Uuid, std::pair<SelectedWindow, Rect>> moving;
    std::vector<WorkspaceWindowTransactionRequest> requests;
    for (const auto& placement : workspace.placementsInRegionOrder()) {
        const auto& apps = services_.host->runningApps();
        const auto app = std::ranges::find_if(apps, [&](const RunningAppSnapshot& a) {
            return a.processIdentifier == placement.member.ownerProcessIdentifier;
        });
        const auto resolution = app == apps.end()
                                    ? std::nullopt
                                    : std::optional(services_.storeServices.windowProvider.resolveFocusCandidate(
                                          placement.member.fingerprint, *app, true));
        const auto frame = WindowLayoutContext::frame(placement.regionIDs, regions);
        // One member without a live window or a usable frame abandons the whole move. No window
        // has been touched yet, because the requests are only being collected here.
        if (!resolution || !resolution->window() || !holdsWindow(frame)) {
            return reportFailure(workspace, source, *destinationContext,
                                                     "member-or-destination-unavailable", true);
        }
        SelectedWindow window{*resolution->window(), *app};
        requests.push_back({WorkspaceWindowTransactionRole::workspaceMember, window,
                            WorkspaceWindowTransactionDestination::exactFrame(*frame), true, bounds});
        moving.emplace(placement.id(), std::pair{std::move(window), *frame});
    }
    log.info(fmt::format("workspace-display-move transaction workspace={} memberCount={} sourceDisplay={} "
                         "destinationDisplay={}",
                         workspace.id.text(), requests.size(), source.displayID, destinationContext->displayID));

    auto& transaction = services_.transaction;
    WorkspaceWindowTransactionResult outcome;
    if (auto prepared = transaction.prepare(requests)) {
        outcome = transaction.applyFrames(*prepared, {});
    } else {
        // A failed preparation is put into the outcome so that it shares the logging and the
        // failure notice below with a failed move.
        outcome.failure = prepared.error();
    }
    logWorkspaceTransactionOutcome(log, outcome, workspace.id, WorkspaceTransactionOperation::moveDisplay);
    if (outcome.failure) {
        services_.presentFailure("Could not move the workspace to the next display", "exclamationmark.triangle.fill");
        return;
    }

    for (auto& placement : workspace.placements) {
        const auto found = moving.find(placement.id());
        if (found == moving.end()) continue;
        Rect frame = found->second.second;
        // Steps are read newest first, and the window's last successful one decides. If 800 points
        // of width were requested but 820 observed, 820 is recorded; without an observed frame the
        // requested one stands.
        for (auto step = outcome.steps.rbegin(); step != outcome.steps.rend(); ++step) {
            if (step->windowID != found->second.first.id() || !step->succeeded) continue;
            if (step->observedFrame) frame = *step->observedFrame;
            break;
        }
        placement.member.fingerprint.bounds = frame;
        // The old Space IDs belong to the source display. The list stays empty when the
        // destination context has no Space ID.
        placement.member.fingerprint.spaceIDs.clear();
        if (destinationContext->spaceID) placement.member.fingerprint.spaceIDs.push_back(*destinationContext->spaceID);
    }
    workspace.context = *destinationContext;
    // The source entry is removed only while it still holds this workspace, so another one stored
    // there meanwhile survives. Without the removal this workspace would be listed under both
    // contexts.
    if (const auto left = services_.store.workspace(source); left && left->id == workspace.id) services_.store.removeWorkspace(source);
    services_.store.setWorkspace(workspace);
    services_.storeServices.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, std::nullopt);

    auto reopened = services_.makeSession(workspace, destination->layoutContext, destination->screen);
    reopened.rememberedPlacements.clear();
    for (const auto& placement : workspace.placementsInRegionOrder()) {
        const auto found = moving.find(placement.id());
        if (found == moving.end()) continue;
        auto target = found->second.first;
        // The resolved window still carries its bounds and Spaces from before the move, so both
        // are replaced with the values just recorded in the member.
        target.window.bounds = placement.member.fingerprint.bounds;
        target.window.spaceIDs = placement.member.fingerprint.spaceIDs;
        reopened.rememberedPlacements.push_back({std::move(target), placement.regionIDs});
    }
    reopened.selection = LayoutPlacementSelection::from(workspace.layout);
    if (const auto slot = workspace.slot(LayoutRegionIDSet{reopened.selection.selectedRegionID})) {
        reopened.selection.selectSlot(*slot);
    }
    // The preview target is worked out and the focus state reset to it before the session is
    // handed over, because the final call moves `reopened` away.
    reopened.focusedPreviewTarget = services_.focusedPlacementTarget(reopened.hasWorkspace());
    services_.resetFocusState(reopened.focusedPreviewTarget);
    services_.presentLayoutCreator(std::move(reopened));
    services_.host->setLastActionSummary(localized("Moved workspace to next display"));
    log.info(fmt::format("workspace-display-move committed workspace={} memberCount={} sourceDisplay={} "
                         "destinationDisplay={}",
                         workspace.id.text(), workspace.placements.size(), source.displayID,
                         destinationContext->displayID));
}

}  // namespace torvane
