/*
 * Puts a chosen window into regions of the session's stored workspace and carries the editing
 * session on from there. The work is done on a copy of the workspace: a plan is made, the windows
 * are moved in one transaction, and only after that succeeded is the copy stored. A failure on the
 * way resets the session to wait for a window and leaves the stored workspace as it was. After a
 * success the editor either closes, when the workspace is established, or stays up with a next
 * window suggested for focus.
 */
#include "Features/Layout/WorkspaceWindowPlacement.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceTransactionLog.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

using Role = WorkspaceWindowTransactionRole;
using Destination = WorkspaceWindowTransactionDestination;

// The session waits for a window again.
LayoutPlacementCreator awaitingWindow(LayoutPlacementCreator session) {
    session.target.reset();
    session.currentWindowFrame.reset();
    session.isAwaitingAppSelection = true;
    session.previewMode = LayoutPlacementPreviewMode::layoutSelection;
    return session;
}

std::string regionListText(const LayoutRegionIDSet& regionIDs) { return fmt::format("{}", fmt::join(regionIDs, ",")); }

}  // namespace

void WorkspaceWindowPlacement::recordResult(std::string_view result) {
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"layout.quick.applied", {{"result", std::string(result)}}});
    }
}

void WorkspaceWindowPlacement::storeSession(LayoutPlacementCreator session) {
    // The overlay state is taken before the move below, which leaves the session argument
    // unusable.
    services_.overlay.update(session.overlayState());
    services_.session = std::move(session);
}

void WorkspaceWindowPlacement::resetSessionAfterFailure(const LayoutPlacementCreator& session) {
    auto reset = awaitingWindow(session);
    // In the Layout Creator the front app's window becomes the preview target again; in another
    // mode the target the session had is kept.
    if (reset.mode == LayoutPlacementMode::layoutCreator) {
        reset.focusedPreviewTarget =
            frontAppPlacementTarget(*services_.host, services_.storeServices.windowProvider, reset.hasWorkspace());
    }
    storeSession(std::move(reset));
}

// The reason goes to the log only, and the user sees the same notice whatever it was. Callers pass
// false for logs when the transaction's outcome has already been logged, since that wrote the
// error line.
void WorkspaceWindowPlacement::reportFailure(const LayoutPlacementCreator& session, const SelectedWindow& window,
                                             std::string_view reason, bool logs) {
    if (logs) {
        services_.storeServices.log.error(
            fmt::format("workspace-placement failed reason={} app={}", reason, window.owner.localizedName));
    }
    resetSessionAfterFailure(session);
    const std::string message = localized("Could not place that window in the workspace");
    services_.overlay.showNotice(message, "exclamationmark.triangle.fill", false, session.context.availableFrame());
    services_.host->setLastActionSummary(message);
    recordResult("couldNotFit");
}

void WorkspaceWindowPlacement::place(const LayoutPlacementCreator& session, const SelectedWindow& window) {
    auto& store = services_.store;
    const auto& log = services_.storeServices.log;
    const std::string& appName = window.owner.localizedName;
    // A session without a context and a context with nothing stored under it both end in the same
    // "no longer available" answer.
    const auto stored = session.workspaceContext ? store.workspace(*session.workspaceContext) : std::nullopt;
    if (!stored) {
        log.error(fmt::format("workspace-placement failed reason=workspace-unavailable app={}", appName));
        resetSessionAfterFailure(session);
        const std::string message = localized("Workspace is no longer available");
        services_.overlay.showNotice(message, "rectangle.3.offgrid", false, session.context.availableFrame());
        services_.host->setLastActionSummary(message);
        recordResult("failed");
        return;
    }

    WindowWorkspace workspace = *stored;
    // The session's layout may differ from the stored one, so the copy takes it over before
    // planning. It reaches the store only through setWorkspace near the end.
    workspace.layout = session.selection.snapshot();
    // Pruning comes before the plan, so that a member whose window is gone is not planned as
    // displaced, which would fail the placement when it cannot be resolved.
    store.prune(workspace);
    auto plan = workspace.assignmentPlan(window, session.selection.selectedSet());
    // The source is the place the window already holds in this workspace. A member moving to free
    // regions displaces nobody and is therefore logged as an add, not a swap.
    const auto operation = plan.displaced.empty() ? WorkspaceTransactionOperation::add
                           : plan.source          ? WorkspaceTransactionOperation::swap
                                                  : WorkspaceTransactionOperation::replace;
    log.info(fmt::format("workspace-placement transaction workspace={} operation={} regions={} displacedCount={} app={}",
                         workspace.id.text(), rawValue(operation), regionListText(plan.destinationRegionIDs),
                         plan.displaced.size(), appName));

    const auto regions = LayoutPlacementSelection::from(workspace.layout).regions(session.context);
    const Rect bounds = session.context.availableFrame();
    const auto incomingFrame = WindowLayoutContext::frame(plan.destinationRegionIDs, regions);
    if (!incomingFrame) return reportFailure(session, window, "incoming-destination-frame-unavailable", true);

    std::vector<WorkspaceWindowTransactionRequest> requests;
    std::optional<SelectedWindow> displacedWindow;
    // One displaced window is the most the steps below can handle. Two would end here with the
    // reason "unexpected-displaced-count-2", before a window has moved.
    if (plan.displaced.size() > 1) {
        return reportFailure(
            session, window, fmt::format("unexpected-displaced-count-{}", plan.displaced.size()), true);
    }
    if (plan.displaced.size() == 1) {
        displacedWindow = store.resolveLiveWindow(plan.displaced.front().member, true);
        if (!displacedWindow) return reportFailure(session, window, "displaced-window-unavailable", true);
        // Replaced, it takes the spot the incoming window leaves; swapped, the incoming window's regions.
        auto destination = Destination::capturedFrame(window.id());
        if (plan.source) {
            const auto sourceFrame = WindowLayoutContext::frame(plan.source->regionIDs, regions);
            if (!sourceFrame) {
                return reportFailure(session, window, "displaced-destination-frame-unavailable", true);
            }
            // For example, when the window in region 2 is placed on region 1, the window from
            // region 1 gets the frame of region 2.
            destination = Destination::exactFrame(*sourceFrame);
        }
        requests.push_back({Role::displaced, *displacedWindow, destination, false, bounds});
    }
    requests.push_back({Role::incoming, window, Destination::exactFrame(*incomingFrame), false, bounds});

    auto& transaction = services_.transaction;
    WorkspaceWindowTransactionResult outcome;
    if (auto prepared = transaction.prepare(requests)) {
        outcome = transaction.applyFrames(*prepared);
    } else {
        // A failed prepare leaves both step lists empty, so the log shows no steps and the
        // rollback as "not-needed".
        outcome.failure = prepared.error();
    }
    logWorkspaceTransactionOutcome(log, outcome, workspace.id, operation);
    if (outcome.failure) {
        return reportFailure(session, window, workspaceTransactionFailureReason(*outcome.failure), false);
    }

    // Narrows a fingerprint to the workspace's own Space. When that Space is unknown, the list
    // stays as it was.
    const auto onlyThisSpace = [&](WindowFingerprint& fingerprint) {
        if (workspace.context.spaceID) fingerprint.spaceIDs = {*workspace.context.spaceID};
    };
    // A window may settle at another size than requested, so the observed frame is preferred. If
    // 720 points were asked for and 760 observed, keeping 720 would put the stored bounds 40
    // points off, beyond the 8 that membership matching allows.
    plan.incoming.fingerprint.bounds = observedFrame(Role::incoming, outcome.steps).value_or(*incomingFrame);
    onlyThisSpace(plan.incoming.fingerprint);
    const bool swaps = plan.source && plan.displaced.size() == 1;
    if (swaps) {
        // Only a swapped window stays a member and needs a new fingerprint. Without an observed
        // frame it keeps the bounds and Spaces it had.
        if (const auto observed = observedFrame(Role::displaced, outcome.steps)) {
            plan.displaced.front().member.fingerprint.bounds = observed;
            onlyThisSpace(plan.displaced.front().member.fingerprint);
        }
    }
    // The plan's members go into the workspace here, so their fingerprints have to be complete by
    // now.
    workspace.apply(plan, swaps);
    const auto leaves = workspace.layout.root.regionIDs();
    const auto occupied = workspace.occupiedRegionIDs();
    // The workspace becomes established once each leaf region is occupied: with three leaves and
    // two occupied it is not. Nothing here sets the flag back to false.
    if (std::ranges::all_of(leaves, [&](LayoutRegionID id) { return occupied.contains(id); })) workspace.isEstablished = true;
    // Both windows have just been given new frames, so their earlier maximize/restore records are
    // dropped, but only after the transaction succeeded.
    services_.storeServices.maximizeRestoreStore.removeRecords(window);
    if (displacedWindow) services_.storeServices.maximizeRestoreStore.removeRecords(*displacedWindow);
    store.removeFromOtherWorkspaces(window, workspace.context);
    store.setWorkspace(workspace);
    log.info(fmt::format("workspace-placement committed workspace={} operation={} placementCount={} app={}",
                         workspace.id.text(), rawValue(operation), workspace.placements.size(), appName));

    auto updated = awaitingWindow(session);
    updated.rememberedPlacements = store.rememberedPlacements(workspace);
    updated.layoutCreatorPlacedWindowCount = static_cast<int>(workspace.placements.size());
    updated.isWorkspaceEstablished = workspace.isEstablished;
    if (!workspace.isEstablished) updated.selection.selectFirstRegion(occupied);
    const std::string message = displacedWindow ? localizedFormat("Replaced workspace window with %@", {appName})
                                                : localizedFormat("Added %@ to workspace", {appName});
    // An established workspace needs no further window. The session is assigned directly, without
    // updating the overlay, because the editor is hidden next.
    if (workspace.isEstablished) {
        services_.session = std::move(updated);
        services_.hideEditor();
        services_.host->focusWindow(window.window, window.owner);
    } else {
        services_.rememberPlaced(window);
        const auto next = nextFocusTarget(window.window, updated.rememberedPlacements, updated.screen);
        updated.focusedPreviewTarget = next;
        storeSession(std::move(updated));
        // With no next window to suggest, focus goes to the one just placed. The choice is held
        // outside the session, which was moved away above.
        const auto& focusing = next ? *next : window;
        services_.host->focusWindow(focusing.window, focusing.owner);
    }
    services_.host->setLastActionSummary(message);
    recordResult("workspacePlaced");
}

// Candidates follow the order of the running apps, which decides between equals later. Each one
// has bounds and a known handle, and nextFocusTarget reads the bounds without checking them again.
std::vector<SelectedWindow> WorkspaceWindowPlacement::focusCandidates(const std::set<Uuid>& excluding) {
    std::vector<SelectedWindow> candidates;
    const auto& handles = services_.storeServices.windowProvider.handlesByID();
    for (const auto& app : services_.host->runningApps()) {
        if (services_.host->isOwnProcess(app.processIdentifier)) continue;
        for (auto& window : services_.storeServices.windowProvider.windows(app, false, true)) {
            if (excluding.contains(window.id) || !window.bounds || !handles.contains(window.id)) continue;
            candidates.push_back({std::move(window), app});
        }
    }
    return candidates;
}

// Prefers the first candidate on the current Space that lies mostly on the screen, then the first
// on that Space, then the first of all. Returns none when the setting is off or no candidate is
// left.
std::optional<SelectedWindow> WorkspaceWindowPlacement::nextFocusTarget(
    const WindowSnapshot& placed, const std::vector<RecentLayoutPlacement>& excluding,
    const std::optional<os::Screen>& givenScreen) {
    if (services_.storeServices.settingsStore.settings().layoutCreatorFocusBehavior != LayoutCreatorFocusBehavior::focusNextWindow) {
        return std::nullopt;
    }
    // The running apps are read again first, because the candidates are built from that list.
    services_.host->refreshRunningApps();
    std::set<Uuid> excluded{placed.id};
    for (const auto& placement : excluding) excluded.insert(placement.target.id());
    const auto candidates = focusCandidates(excluded);
    if (candidates.empty()) return std::nullopt;
    const auto screen = givenScreen ? givenScreen : (placed.bounds ? services_.store.layoutEngine().screen(placed.bounds) : std::nullopt);
    const auto space = screen ? services_.storeServices.spaces.currentSpaceIDForDisplay(screen->displayID) : std::nullopt;
    const auto onSpace = [&](const SelectedWindow& candidate) {
        const auto& ids = candidate.window.spaceIDs;
        // An unknown current Space, or a window that reports no Spaces, counts as a match, so
        // missing information does not rule a window out.
        return !space || ids.empty() || std::ranges::find(ids, *space) != ids.end();
    };
    if (screen) {
        for (const auto& candidate : candidates) {
            if (!onSpace(candidate)) continue;
            const Rect bounds = *candidate.window.bounds;
            const Rect overlap = bounds.intersection(screen->frame);
            // Without this check a window of zero area could pass the half test below as 0 >= 0.
            if (overlap.isEmpty()) continue;
            // The centre or half the area is enough. A window of 1000 by 800 with 500 by 800 on
            // the screen just qualifies: 400000 >= 0.5 * 800000.
            if (screen->frame.contains(Point{bounds.midX(), bounds.midY()}) ||
                overlap.width() * overlap.height() >= 0.5 * bounds.width() * bounds.height()) {
                return candidate;
            }
        }
    }
    const auto onSpaceCandidate = std::ranges::find_if(candidates, onSpace);
    if (onSpaceCandidate != candidates.end()) return *onSpaceCandidate;
    // The last resort may be a window on another Space. The list is known to have an entry, since
    // an empty one returned earlier.
    return candidates.front();
}

}  // namespace torvane
