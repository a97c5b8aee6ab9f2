// Applying a workspace layout that Quick Layout's size keys previewed: every member window moves
// into its regions of the new layout in one transaction and the workspace takes the new layout.
// One worker in Quick Layout's task slot applies the requests one at a time, and of the requests
// that arrive meanwhile only the newest waits: rapid key presses collapse into at most one running
// and one waiting resize. Any other Quick Layout work cancels the worker.

#include <algorithm>

#include <fmt/format.h>

#include "Features/Layout/QuickLayoutCoordinator.hpp"
#include "Foundation/Localization.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Outcome = WorkspaceResizeApplicationOutcome;

bool hasMember(const WindowWorkspace& workspace, const Uuid& memberID) {
    return std::ranges::any_of(workspace.placements, [&](const auto& placement) { return placement.id() == memberID; });
}

bool holdsAll(const LayoutPlacementNode& node, const LayoutRegionIDSet& regionIDs) {
    return std::ranges::all_of(regionIDs, [&](LayoutRegionID id) { return node.containsRegion(id); });
}

}  // namespace

std::optional<LayoutPlacementAxis> workspaceResizeAxis(const LayoutPlacementNode& root, const LayoutRegionIDSet& regionIDs) {
    if (root.isRegion() || root.children().size() < 2) return std::nullopt;
    for (const auto& child : root.children()) {
        if (!holdsAll(child, regionIDs)) continue;
        if (const auto inner = workspaceResizeAxis(child, regionIDs)) return inner;
        return root.axis();
    }
    return std::nullopt;
}

// --- The entry ---

void QuickLayoutCoordinator::applyQuickLayoutWorkspaceResize(const WorkspaceResizePreview& preview,
                                                             const SelectedWindow& target,
                                                             const LayoutPlacementCreator& placement,
                                                             bool preservesQuickLayoutSession) {
    const auto workspace = workspaces().storedWorkspace(preview.workspaceContext);
    if (!workspace || workspace->id != preview.workspaceID || !hasMember(*workspace, preview.focusedMemberID)) {
        return reportWorkspaceResizeFailure(placement.context);
    }
    // With other Quick Layout work recorded the worker decides at its turn, against the workspace
    // as it then stands.
    if (!placementTask_.isValid() && preview.snapshot == workspace->layout) {
        return reportWorkspaceResizeUnchanged(*workspace, target, preservesQuickLayoutSession);
    }
    auto members = workspaces().liveWorkspaceMembers(*workspace);
    if (!members) return reportWorkspaceResizeFailure(placement.context);
    QuickLayoutWorkspaceResizeRequest request{placement.context, target, preview, std::move(*members),
                                              preservesQuickLayoutSession};
    if (!preservesQuickLayoutSession) {
        clearVisibleLayoutPlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    }
    submitQuickLayoutWorkspaceResizeRequest(std::move(request));
}

void QuickLayoutCoordinator::submitQuickLayoutWorkspaceResizeRequest(QuickLayoutWorkspaceResizeRequest request) {
    services_.switchingLog.info(fmt::format("workspace-resize requested workspace={} axis={} memberCount={}",
                                            request.preview.workspaceID.text(), rawValue(request.preview.axis),
                                            request.targetsByMemberID.size()));
    if (workspaceResizeWorker_ && placementID_ == workspaceResizeWorker_->id && placementTask_.isValid()) {
        workspaceResizeWorker_->pendingRequest = std::move(request);
        return;
    }
    TaskHandle<void> previous = cancelQuickLayoutWindowPlacement();
    startQuickLayoutWorkspaceResizeWorker(std::move(request), std::move(previous));
}

// --- The worker ---

void QuickLayoutCoordinator::startQuickLayoutWorkspaceResizeWorker(QuickLayoutWorkspaceResizeRequest request,
                                                                   TaskHandle<void> previous) {
    const Uuid id = Uuid::random();
    placementID_ = id;
    workspaceResizeWorker_ = QuickLayoutWorkspaceResizeWorkerState{id, std::move(request), false};
    const std::weak_ptr<int> alive = alive_;
    placementTask_ = spawn(services_.context, [this, alive, previous = std::move(previous), id]() -> Task<void> {
        co_await waitUntilEnded(previous);
        if (alive.expired() || !workspaceResizeWorkerOwnsSlot(id) || co_await isCancelled()) co_return;
        co_await runQuickLayoutWorkspaceResizeWorker(id);
        if (alive.expired()) co_return;
        // Only this worker's own flag: a newer worker reveals for itself.
        if (workspaceResizeWorker_ && workspaceResizeWorker_->id == id &&
            workspaceResizeWorker_->revealsQuickLayoutAfterCompletion) {
            workspaceResizeWorker_->revealsQuickLayoutAfterCompletion = false;
            revealQuickLayout();
        }
        finishQuickLayoutWindowPlacement(id);
    });
}

Task<void> QuickLayoutCoordinator::runQuickLayoutWorkspaceResizeWorker(Uuid id) {
    const std::weak_ptr<int> alive = alive_;
    while (true) {
        if (alive.expired() || !workspaceResizeWorkerOwnsSlot(id) || co_await isCancelled()) co_return;
        if (!workspaceResizeWorker_->pendingRequest) co_return;
        QuickLayoutWorkspaceResizeRequest request = std::move(*workspaceResizeWorker_->pendingRequest);
        workspaceResizeWorker_->pendingRequest.reset();
        const Outcome outcome = co_await applyQuickLayoutWorkspaceResizeRequest(request);
        if (alive.expired() || !workspaceResizeWorkerOwnsSlot(id) || co_await isCancelled()) co_return;
        switch (outcome.kind) {
            case Outcome::Kind::committed: reportWorkspaceResizeCommitted(request, *outcome.workspace); break;
            case Outcome::Kind::unchanged:
                reportWorkspaceResizeUnchanged(*outcome.workspace, request.target, request.preservesQuickLayoutSession);
                break;
            case Outcome::Kind::superseded: workspaceResizeWorker_->pendingRequest.reset(); co_return;
            case Outcome::Kind::cancelled: co_return;
            case Outcome::Kind::failed:
                workspaceResizeWorker_->pendingRequest.reset();
                reportWorkspaceResizeFailure(request.context);
                co_return;
        }
    }
}

Task<WorkspaceResizeApplicationOutcome> QuickLayoutCoordinator::applyQuickLayoutWorkspaceResizeRequest(
    QuickLayoutWorkspaceResizeRequest request) {
    const auto& preview = request.preview;
    const auto stored = workspaces().storedWorkspace(preview.workspaceContext);
    if (!stored || stored->id != preview.workspaceID || !hasMember(*stored, preview.focusedMemberID)) {
        co_return Outcome{Outcome::Kind::failed, std::nullopt};
    }
    // A member that joined after the request was made has no window to move.
    const bool everyMemberResolved = std::ranges::all_of(
        stored->placements, [&](const auto& placement) { return request.targetsByMemberID.contains(placement.id()); });
    if (!everyMemberResolved) co_return Outcome{Outcome::Kind::failed, std::nullopt};
    if (preview.snapshot == stored->layout) co_return Outcome{Outcome::Kind::unchanged, stored};

    const WindowWorkspace expected = *stored;
    WindowWorkspace resized = expected;
    resized.layout = preview.snapshot;
    const auto duration = animatesPlacement() ? std::optional(settings().quickLayoutAnimationDuration) : std::nullopt;
    const std::weak_ptr<int> alive = alive_;
    WorkspaceCoordinating& workspaces = this->workspaces();
    const bool committed = co_await workspaces.restoreWorkspace(resized, request.context, request.targetsByMemberID, duration,
                                                                WorkspaceTransactionOperation::resize);
    // The windows stand in the new layout once the transaction committed: the store follows them
    // whatever became of this request meanwhile.
    const auto current = committed ? workspaces.commitWorkspaceChange(expected, resized, request.targetsByMemberID)
                                   : std::nullopt;
    if (alive.expired() || co_await isCancelled()) co_return Outcome{Outcome::Kind::cancelled, std::nullopt};
    if (!committed) co_return Outcome{Outcome::Kind::failed, std::nullopt};
    if (!current) {
        services_.switchingLog.info(fmt::format("workspace-resize superseded workspace={} reason=newer-workspace-intent",
                                                resized.id.text()));
        co_return Outcome{Outcome::Kind::superseded, std::nullopt};
    }
    co_return Outcome{Outcome::Kind::committed, current};
}

// --- Reports ---

void QuickLayoutCoordinator::reportWorkspaceResizeFailure(const WindowLayoutContext& context) {
    publish(Activity::QuickLayoutCancelled{});
    clearVisibleLayoutPlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    const std::string message = localized("Workspace could not be resized");
    services_.panel.showNotice(message, "exclamationmark.triangle.fill", false, context.availableFrame());
    setSummary(message);
    record("layout.quick.applied", {{"result", TelemetryValue(std::string("workspaceResizeFailed"))}});
    services_.switchingLog.error("workspace-resize failed");
}

void QuickLayoutCoordinator::reportWorkspaceResizeUnchanged(const WindowWorkspace& workspace, const SelectedWindow& target,
                                                            bool preservesQuickLayoutSession) {
    reportQuickLayoutUnchanged(target, preservesQuickLayoutSession, localized("Workspace unchanged"),
                               "workspaceResizeUnchanged");
    services_.switchingLog.info(fmt::format("workspace-resize unchanged workspace={} memberCount={}", workspace.id.text(),
                                            workspace.placements.size()));
}

void QuickLayoutCoordinator::reportWorkspaceResizeCommitted(const QuickLayoutWorkspaceResizeRequest& request,
                                                            const WindowWorkspace& workspace) {
    const auto focused = request.targetsByMemberID.find(request.preview.focusedMemberID);
    if (focused != request.targetsByMemberID.end() && hasMember(workspace, request.preview.focusedMemberID)) {
        focusAfterPlacement(focused->second);
    }
    publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
    setSummary(localized("Resized workspace"));
    record("layout.quick.applied", {{"result", TelemetryValue(std::string("workspaceResized"))}});
    services_.switchingLog.info(fmt::format("workspace-resize committed workspace={} axis={} memberCount={}",
                                            workspace.id.text(), rawValue(request.preview.axis),
                                            workspace.placements.size()));
}

// --- Leaving the preview ---

void QuickLayoutCoordinator::leaveWorkspaceResizePreview(LayoutPlacementCreator& placement) const {
    if (!placement.workspaceResizePreview) return;
    placement.workspaceResizePreview.reset();
    placement.selection = LayoutPlacementSelection{};
    placement.rememberedPlacements.clear();
    placement.canAdvanceToNextDisplay = services_.screens.screens().size() > 1;
    placement.suppressesNextActionModifierRelease = false;
}

}  // namespace torvane
