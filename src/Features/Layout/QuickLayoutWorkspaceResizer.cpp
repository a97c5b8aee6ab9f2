// The workspace resizer: its entry, the worker in Quick Layout's task slot and its reports.

#include "Features/Layout/QuickLayoutWorkspaceResizer.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Foundation/Localization.hpp"
#include "Foundation/TaskWaiting.hpp"

namespace torvane {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Outcome = WorkspaceResizeApplicationOutcome;

bool hasMember(const WindowWorkspace& workspace, const Uuid& memberID) {
    return std::ranges::any_of(workspace.placements, [&](const auto& placement) { return placement.id() == memberID; });
}

}  // namespace

// --- The entry ---

void QuickLayoutWorkspaceResizer::apply(const WorkspaceResizePreview& preview,
                                                             const SelectedWindow& target,
                                                             const LayoutPlacementCreator& placement,
                                                             bool preservesQuickLayoutSession) {
    const auto workspace = services_.workspaces().storedWorkspace(preview.workspaceContext);
    // The preview can be older than the store: another workspace may now stand in that context, or
    // the focused member may have left. Either counts as a failure before any member window is
    // looked up.
    if (!workspace || workspace->id != preview.workspaceID || !hasMember(*workspace, preview.focusedMemberID)) {
        return reportFailure(placement.context);
    }
    // With other Quick Layout work recorded the worker decides at its turn, against the workspace
    // as it then stands.
    if (!services_.slot.isOccupied() && preview.snapshot == workspace->layout) {
        return reportUnchanged(*workspace, target, preservesQuickLayoutSession);
    }
    auto members = services_.workspaces().liveWorkspaceMembers(*workspace);
    if (!members) return reportFailure(placement.context);
    QuickLayoutWorkspaceResizeRequest request{placement.context, target, preview, std::move(*members),
                                              preservesQuickLayoutSession};
    // The request was built above from copies of the context, target and preview, so ending the
    // session here takes nothing from it.
    if (!preservesQuickLayoutSession) {
        services_.clearVisiblePlacement();
        services_.panel.hide(LayoutPlacementOverlayDismissal::immediate);
    }
    submit(std::move(request));
}

void QuickLayoutWorkspaceResizer::submit(QuickLayoutWorkspaceResizeRequest request) {
    services_.switchingLog.info(fmt::format("workspace-resize requested workspace={} axis={} memberCount={}",
                                            request.preview.workspaceID.text(), rawValue(request.preview.axis),
                                            request.targetsByMemberID.size()));
    if (isRunning()) {
        // While A is being applied, B and then C may arrive: C overwrites B here, and run() takes
        // C once A is done. The reveal flag belongs to the worker, not to the request, so it
        // survives the replacement.
        worker_->pendingRequest = std::move(request);
        return;
    }
    // A worker state still held here no longer owns the slot. It goes first, then the slot's
    // current task is cancelled and its handle is passed on to the start of the new one.
    worker_.reset();
    TaskHandle<void> previous = services_.slot.cancel();
    start(std::move(request), std::move(previous));
}

// --- The worker ---

void QuickLayoutWorkspaceResizer::start(QuickLayoutWorkspaceResizeRequest request, TaskHandle<void> previous) {
    const Uuid id = services_.slot.claim();
    // Must be set before the slot starts the task: the body compares this id with its own and
    // finds its first request here.
    worker_ = QuickLayoutWorkspaceResizeWorkerState{id, std::move(request), false};
    // The task captures `this` as a plain pointer and can outlast the resizer. The destructor
    // resets `alive_`, so an expired pointer means that no member may be read any more; test it
    // first after every suspension.
    const std::weak_ptr<int> alive = alive_;
    services_.slot.start(id, std::move(previous), [this, alive](Uuid current) -> Task<void> {
        if (alive.expired() || !ownsSlot(current)) co_return;
        co_await run(current);
        if (alive.expired()) co_return;
        // Only this worker's own flag: a newer worker reveals for itself.
        if (worker_ && worker_->id == current && worker_->revealsQuickLayoutAfterCompletion) {
            // Cleared before the call, so that anything reveal() sets off already finds the flag
            // down. This point is reached after a failed or superseded resize too, as long as the
            // worker state is still this one.
            worker_->revealsQuickLayoutAfterCompletion = false;
            services_.reveal();
        }
    });
}

Task<void> QuickLayoutWorkspaceResizer::run(Uuid id) {
    const std::weak_ptr<int> alive = alive_;
    while (true) {
        // The order matters: ownsSlot() reads members, so the `alive` test has to short-circuit
        // before it.
        if (alive.expired() || !ownsSlot(id) || co_await isCancelled()) co_return;
        if (!worker_->pendingRequest) co_return;
        QuickLayoutWorkspaceResizeRequest request = std::move(*worker_->pendingRequest);
        // Moving the value out leaves the optional engaged. Without this reset the next turn would
        // apply the moved-from request, and a request submitted during the await could not be told
        // from it.
        worker_->pendingRequest.reset();
        // Passed by value, so this copy stays intact for the reports below.
        const Outcome outcome = co_await applyRequest(request);
        // A worker that lost the slot during the await reports nothing, even if its resize was
        // committed; the store was already updated inside applyRequest().
        if (alive.expired() || !ownsSlot(id) || co_await isCancelled()) co_return;
        // Committed and unchanged go round the loop again for a request that arrived meanwhile;
        // the other outcomes end the worker.
        switch (outcome.kind) {
            case Outcome::Kind::committed: reportCommitted(request, *outcome.workspace); break;
            case Outcome::Kind::unchanged:
                reportUnchanged(*outcome.workspace, request.target, request.preservesQuickLayoutSession);
                break;
            // The waiting request is discarded along with this one, and the user gets no notice:
            // the log line in applyRequest() is the only trace.
            case Outcome::Kind::superseded: worker_->pendingRequest.reset(); co_return;
            case Outcome::Kind::cancelled: co_return;
            case Outcome::Kind::failed:
                worker_->pendingRequest.reset();
                reportFailure(request.context);
                co_return;
        }
    }
}

Task<WorkspaceResizeApplicationOutcome> QuickLayoutWorkspaceResizer::applyRequest(
    QuickLayoutWorkspaceResizeRequest request) {
    const auto& preview = request.preview;
    const auto stored = services_.workspaces().storedWorkspace(preview.workspaceContext);
    // The same test as in apply(), repeated because the store may have changed while the request
    // waited for its turn.
    if (!stored || stored->id != preview.workspaceID || !hasMember(*stored, preview.focusedMemberID)) {
        co_return Outcome{Outcome::Kind::failed, std::nullopt};
    }
    // A member that joined after the request was made has no window to move.
    const bool everyMemberResolved = std::ranges::all_of(
        stored->placements, [&](const auto& placement) { return request.targetsByMemberID.contains(placement.id()); });
    if (!everyMemberResolved) co_return Outcome{Outcome::Kind::failed, std::nullopt};
    // An earlier request may have brought the workspace to this layout already, in which case no
    // transaction is run.
    if (preview.snapshot == stored->layout) co_return Outcome{Outcome::Kind::unchanged, stored};

    // The commit is given both the workspace this resize started from and the one it ends with.
    // They differ only in the layout; the id and the placements are carried over.
    const WindowWorkspace expected = *stored;
    WindowWorkspace resized = expected;
    resized.layout = preview.snapshot;
    const auto duration = services_.animationDuration();
    const std::weak_ptr<int> alive = alive_;
    // Taken before the await, because `services_` may be gone after it. The workspaces outlive the
    // resizer, so the commit below can still go through this reference.
    WorkspaceCoordinating& workspaces = services_.workspaces();
    const bool committed = co_await workspaces.restoreWorkspace(resized, request.context, request.targetsByMemberID, duration,
                                                                WorkspaceTransactionOperation::resize);
    // The windows stand in the new layout once the transaction committed: the store follows them
    // whatever became of this request meanwhile.
    const auto current = committed ? workspaces.commitWorkspaceChange(expected, resized, request.targetsByMemberID)
                                   : std::nullopt;
    // Checked only after the commit, so a cancelled request still leaves the store matching the
    // windows. It also guards the use of `services_` in the log call below.
    if (alive.expired() || co_await isCancelled()) co_return Outcome{Outcome::Kind::cancelled, std::nullopt};
    // `current` is empty both when the transaction failed and when the commit returned no
    // workspace. Testing `committed` first keeps the two apart: failed here, superseded below.
    if (!committed) co_return Outcome{Outcome::Kind::failed, std::nullopt};
    if (!current) {
        services_.switchingLog.info(fmt::format("workspace-resize superseded workspace={} reason=newer-workspace-intent",
                                                resized.id.text()));
        co_return Outcome{Outcome::Kind::superseded, std::nullopt};
    }
    co_return Outcome{Outcome::Kind::committed, current};
}

// --- Reports ---

void QuickLayoutWorkspaceResizer::reportFailure(const WindowLayoutContext& context) {
    // A failure ends the visible session even when the request came from the size keys and asked
    // to keep it open.
    services_.reports.publish(Activity::QuickLayoutCancelled{});
    services_.clearVisiblePlacement();
    services_.panel.hide(LayoutPlacementOverlayDismissal::animated);
    const std::string message = localized("Workspace could not be resized");
    services_.panel.showNotice(message, "exclamationmark.triangle.fill", false, context.availableFrame());
    services_.reports.setSummary(message);
    services_.reports.record("layout.quick.applied", {{"result", TelemetryValue(std::string("workspaceResizeFailed"))}});
    services_.switchingLog.error("workspace-resize failed");
}

void QuickLayoutWorkspaceResizer::reportUnchanged(const WindowWorkspace& workspace, const SelectedWindow& target,
                                                            bool preservesQuickLayoutSession) {
    services_.reportUnchanged(target, preservesQuickLayoutSession, localized("Workspace unchanged"),
                               "workspaceResizeUnchanged");
    services_.switchingLog.info(fmt::format("workspace-resize unchanged workspace={} memberCount={}", workspace.id.text(),
                                            workspace.placements.size()));
}

void QuickLayoutWorkspaceResizer::reportCommitted(const QuickLayoutWorkspaceResizeRequest& request,
                                                            const WindowWorkspace& workspace) {
    const auto focused = request.targetsByMemberID.find(request.preview.focusedMemberID);
    // The focused member may be absent from the committed workspace. Focus is then left alone,
    // while the resize is still reported as applied.
    if (focused != request.targetsByMemberID.end() && hasMember(workspace, request.preview.focusedMemberID)) {
        services_.focusAfterPlacement(focused->second);
    }
    services_.reports.publish(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::other});
    services_.reports.setSummary(localized("Resized workspace"));
    services_.reports.record("layout.quick.applied", {{"result", TelemetryValue(std::string("workspaceResized"))}});
    services_.switchingLog.info(fmt::format("workspace-resize committed workspace={} axis={} memberCount={}",
                                            workspace.id.text(), rawValue(request.preview.axis),
                                            workspace.placements.size()));
}

}  // namespace torvane
