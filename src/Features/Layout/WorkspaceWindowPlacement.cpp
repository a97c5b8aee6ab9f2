// Placing one window into the regions a placement session selected in its workspace: the member
// there makes room, both frames are written in one transaction, and the store, the records, the
// session and the overlay follow only once the transaction committed.
#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Features/Layout/WorkspaceCoordinator.hpp"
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

}  // namespace

std::string workspaceRegionListText(const LayoutRegionIDSet& regionIDs) { return fmt::format("{}", fmt::join(regionIDs, ",")); }

void WorkspaceCoordinator::recordPlacementResult(std::string_view result) {
    if (services_.telemetry) {
        services_.telemetry(TelemetrySignal{"layout.quick.applied", {{"result", std::string(result)}}});
    }
}

void WorkspaceCoordinator::storeSessionAndUpdateOverlay(LayoutPlacementCreator session) {
    services_.overlay.update(session.overlayState());
    setLayoutCreatorSession(std::move(session));
}

void WorkspaceCoordinator::resetSessionAfterFailure(const LayoutPlacementCreator& session) {
    auto reset = awaitingWindow(session);
    if (reset.mode == LayoutPlacementMode::layoutCreator) reset.focusedPreviewTarget = focusedPlacementTarget(reset.hasWorkspace());
    storeSessionAndUpdateOverlay(std::move(reset));
}

void WorkspaceCoordinator::reportWorkspacePlacementFailure(const LayoutPlacementCreator& session,
                                                           const SelectedWindow& window, std::string_view reason,
                                                           bool logs) {
    if (logs) {
        services_.store.log.error(
            fmt::format("workspace-placement failed reason={} app={}", reason, window.owner.localizedName));
    }
    resetSessionAfterFailure(session);
    const std::string message = localized("Could not place that window in the workspace");
    services_.overlay.showNotice(message, "exclamationmark.triangle.fill", false, session.context.availableFrame());
    host_->setLastActionSummary(message);
    recordPlacementResult("couldNotFit");
}

void WorkspaceCoordinator::placeWindowInWorkspace(const LayoutPlacementCreator& session, const SelectedWindow& window) {
    const auto& log = services_.store.log;
    const std::string& appName = window.owner.localizedName;
    const auto stored = session.workspaceContext ? store_.workspace(*session.workspaceContext) : std::nullopt;
    if (!stored) {
        log.error(fmt::format("workspace-placement failed reason=workspace-unavailable app={}", appName));
        resetSessionAfterFailure(session);
        const std::string message = localized("Workspace is no longer available");
        services_.overlay.showNotice(message, "rectangle.3.offgrid", false, session.context.availableFrame());
        host_->setLastActionSummary(message);
        recordPlacementResult("failed");
        return;
    }

    WindowWorkspace workspace = *stored;
    workspace.layout = session.selection.snapshot();
    store_.prune(workspace);
    auto plan = workspace.assignmentPlan(window, session.selection.selectedSet());
    const auto operation = plan.displaced.empty() ? WorkspaceTransactionOperation::add
                           : plan.source          ? WorkspaceTransactionOperation::swap
                                                  : WorkspaceTransactionOperation::replace;
    log.info(fmt::format("workspace-placement transaction workspace={} operation={} regions={} displacedCount={} app={}",
                         workspace.id.text(), rawValue(operation), workspaceRegionListText(plan.destinationRegionIDs),
                         plan.displaced.size(), appName));

    const auto regions = LayoutPlacementSelection::from(workspace.layout).regions(session.context);
    const Rect bounds = session.context.availableFrame();
    const auto incomingFrame = WindowLayoutContext::frame(plan.destinationRegionIDs, regions);
    if (!incomingFrame) return reportWorkspacePlacementFailure(session, window, "incoming-destination-frame-unavailable", true);

    std::vector<WorkspaceWindowTransactionRequest> requests;
    std::optional<SelectedWindow> displacedWindow;
    if (plan.displaced.size() > 1) {
        return reportWorkspacePlacementFailure(
            session, window, fmt::format("unexpected-displaced-count-{}", plan.displaced.size()), true);
    }
    if (plan.displaced.size() == 1) {
        displacedWindow = store_.resolveLiveWindow(plan.displaced.front().member, true);
        if (!displacedWindow) return reportWorkspacePlacementFailure(session, window, "displaced-window-unavailable", true);
        // Replaced, it takes the spot the incoming window leaves; swapped, the incoming window's regions.
        auto destination = Destination::capturedFrame(window.id());
        if (plan.source) {
            const auto sourceFrame = WindowLayoutContext::frame(plan.source->regionIDs, regions);
            if (!sourceFrame) {
                return reportWorkspacePlacementFailure(session, window, "displaced-destination-frame-unavailable", true);
            }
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
        outcome.failure = prepared.error();
    }
    logWorkspaceTransactionOutcome(log, outcome, workspace.id, operation);
    if (outcome.failure) {
        return reportWorkspacePlacementFailure(session, window, workspaceTransactionFailureReason(*outcome.failure), false);
    }

    const auto onlyThisSpace = [&](WindowFingerprint& fingerprint) {
        if (workspace.context.spaceID) fingerprint.spaceIDs = {*workspace.context.spaceID};
    };
    plan.incoming.fingerprint.bounds = observedFrame(Role::incoming, outcome.steps).value_or(*incomingFrame);
    onlyThisSpace(plan.incoming.fingerprint);
    const bool swaps = plan.source && plan.displaced.size() == 1;
    if (swaps) {
        if (const auto observed = observedFrame(Role::displaced, outcome.steps)) {
            plan.displaced.front().member.fingerprint.bounds = observed;
            onlyThisSpace(plan.displaced.front().member.fingerprint);
        }
    }
    workspace.apply(plan, swaps);
    const auto leaves = workspace.layout.root.regionIDs();
    const auto occupied = workspace.occupiedRegionIDs();
    if (std::ranges::all_of(leaves, [&](LayoutRegionID id) { return occupied.contains(id); })) workspace.isEstablished = true;
    services_.store.maximizeRestoreStore.removeRecords(window);
    if (displacedWindow) services_.store.maximizeRestoreStore.removeRecords(*displacedWindow);
    store_.removeFromOtherWorkspaces(window, workspace.context);
    store_.setWorkspace(workspace);
    log.info(fmt::format("workspace-placement committed workspace={} operation={} placementCount={} app={}",
                         workspace.id.text(), rawValue(operation), workspace.placements.size(), appName));

    auto updated = awaitingWindow(session);
    updated.rememberedPlacements = store_.rememberedPlacements(workspace);
    updated.layoutCreatorPlacedWindowCount = static_cast<int>(workspace.placements.size());
    updated.isWorkspaceEstablished = workspace.isEstablished;
    if (!workspace.isEstablished) updated.selection.selectFirstRegion(occupied);
    const std::string message = displacedWindow ? localizedFormat("Replaced workspace window with %@", {appName})
                                                : localizedFormat("Added %@ to workspace", {appName});
    if (workspace.isEstablished) {
        setLayoutCreatorSession(std::move(updated));
        hideWorkspace();
        host_->focusWindow(window.window, window.owner);
    } else {
        autoFillBaseline_ = windowFingerprint(window);
        const auto next = nextLayoutCreatorFocusTarget(window.window, updated.rememberedPlacements, updated.screen);
        updated.focusedPreviewTarget = next;
        storeSessionAndUpdateOverlay(std::move(updated));
        const auto& focusing = next ? *next : window;
        host_->focusWindow(focusing.window, focusing.owner);
    }
    host_->setLastActionSummary(message);
    recordPlacementResult("workspacePlaced");
}

}  // namespace torvane
