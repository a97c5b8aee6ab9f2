/*
 * Shows the workspace being edited as one cancellable request: earlier tasks are awaited, the
 * stored workspace is pruned and restored, a focus plan is made, and the focus run is spawned as a
 * task of its own. requestID_ names the newest request and task_ holds its coroutine; a request
 * compares its own id with requestID_ after waiting, so a superseded one ends without touching its
 * successor's state. One WorkspaceMemberWindows passes through pruning, restoring and planning and
 * is then moved into the focus run.
 */
#include "Features/Layout/WorkspaceShow.hpp"

#include <algorithm>
#include <array>

#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceNotices.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// focusRun_ is built from services_, not from the parameter, which has been moved from by then.
// This works only while services_ is declared before focusRun_.
WorkspaceShow::WorkspaceShow(WorkspaceShowServices services)
    : services_(std::move(services)),
      focusRun_({services_.store, services_.storeServices.windowProvider, services_.host, services_.storeServices.log,
                 services_.focusNotices}) {}

// The coroutines work on this object's members, so the tasks it holds are cancelled and finished
// before those members go.
WorkspaceShow::~WorkspaceShow() {
    for (auto& task : commandTasks_) task.cancelAndFinish();
    task_.cancelAndFinish();
    focusTask_.cancelAndFinish();
}


void WorkspaceShow::showFromEditor(TaskHandle<void> editorWork) {
    // The old handle is copied before task_ is overwritten, because the new request has to await
    // it.
    const auto previous = task_;
    const auto placementWork = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    previous.cancel();
    const Uuid requestID = Uuid::random();
    // The new id is in place before spawn, which may run the coroutine at once; otherwise the
    // request would fail its own comparison with requestID_.
    requestID_ = requestID;
    task_ = spawn(services_.context, runEditorRequest(requestID, previous, std::move(editorWork), placementWork));
}

// The id and the handles are taken by value, since the coroutine goes on after its caller has
// returned.
Task<void> WorkspaceShow::runEditorRequest(Uuid requestID, TaskHandle<void> previous, TaskHandle<void> editorWork,
                                           TaskHandle<void> placementWork) {
    for (const auto& task : std::array<TaskHandle<void>, 3>{previous, editorWork, placementWork}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    // The loop swallows whatever an await throws, so cancellation and a newer request are both
    // looked for here before anything is shown.
    if (requestID_ == requestID && !(co_await isCancelled())) {
        co_await showEditedWorkspace(requestID);
    } else {
        finishRequest(requestID);
    }
}

void WorkspaceShow::finishRequest(const Uuid& requestID) {
    // When request B has replaced A, a late finishRequest(A) finds B's id and returns, which
    // leaves B's task in the slot for cancel() and isPending().
    if (requestID_ != requestID) return;
    task_ = {};
    requestID_.reset();
}

// Repeats after a wait what held before it. The stored id is compared as well as the context,
// since the same context may by then hold another workspace or none.
bool WorkspaceShow::isEditorRequestCurrent(const Uuid& requestID, const Uuid& workspaceID,
                                           const WorkspaceContext& context) const {
    const auto& session = services_.session;
    if (requestID_ != requestID || !session || session->workspaceID != workspaceID) return false;
    if (session->workspaceContext != context) return false;
    const auto stored = services_.store.workspace(context);
    return stored && stored->id == workspaceID;
}

Task<void> WorkspaceShow::showEditedWorkspace(Uuid requestID) {
    if (!services_.session || !services_.session->hasWorkspace()) co_return finishRequest(requestID);
    // A copy, because the editor's session may change or end while the restore is awaited.
    const auto session = *services_.session;
    const auto context = *session.workspaceContext;
    auto& store = services_.store;
    auto& host = *services_.host;
    // A member resolves only if its app is in the running list, and an unresolved member is
    // pruned, so the list is brought up to date first.
    host.refreshRunningApps();
    auto stored = store.workspace(context);
    if (!stored) co_return finishRequest(requestID);
    WindowWorkspace workspace = std::move(*stored);
    workspace.layout = session.selection.snapshot();
    // Each member is resolved once here and carried through the restore, the plan and the run.
    WorkspaceMemberWindows carried;
    store.prune(workspace, carried);
    store.setWorkspace(workspace);

    // Read once, so the restore and adoptRestoredFrames agree even if the setting changes during
    // the wait.
    const auto duration = restoreDuration();
    const bool committed = co_await services_.restore.run(workspace, session.context, restoreTargets(workspace, carried),
                                                          duration, WorkspaceTransactionOperation::showRestore);
    // Looked at before the restore's result, so a stale request gives no warning either.
    if (co_await isCancelled() || !isEditorRequestCurrent(requestID, workspace.id, context)) {
        co_return finishRequest(requestID);
    }
    if (!committed) {
        presentWorkspaceWarning(host, services_.transientNoticePresenter, "Could not restore the workspace layout",
                                "exclamationmark.triangle.fill");
        co_return finishRequest(requestID);
    }
    services_.storeServices.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, std::nullopt);
    // Saved again with the bounds the restore left in the members. A later prune compares each
    // window with those and would drop a member still remembered at its old place.
    store.setWorkspace(workspace);
    adoptRestoredFrames(workspace, duration, carried);

    const auto& selection = session.selection;
    const auto selected = selection.combinedSelection ? selection.combinedSelection->regionIDs
                                                      : LayoutRegionIDSet{selection.selectedRegionID};
    bool noWindows = false;
    auto plan = focusPlan(workspace, selected, frontAppPlacementTarget(host, services_.storeServices.windowProvider, true),
                          noWindows, carried);
    // An empty workspace earns a warning; a missing target or transaction ends the request quietly
    // below.
    if (noWindows) {
        presentWorkspaceWarning(host, services_.transientNoticePresenter, "No workspace windows are available",
                                "rectangle.3.offgrid");
        co_return finishRequest(requestID);
    }
    if (!plan) co_return finishRequest(requestID);

    // The slot is cleared first, so whatever hideEditor does to the current request no longer
    // reaches this one.
    finishRequest(requestID);
    services_.hideEditor();
    startFocusRun(std::move(plan->transaction), plan->flashesWindow, std::move(carried));
    host.setLastActionSummary(localized("Workspace shown"));
}

std::map<Uuid, SelectedWindow> WorkspaceShow::restoreTargets(const WindowWorkspace& workspace,
                                                             WorkspaceMemberWindows& carried) {
    auto& store = services_.store;
    std::map<Uuid, SelectedWindow> targets;
    const auto display = store.screen(workspace.context.displayID);
    for (const auto* placement : workspace.orderedPlacements()) {
        auto window = store.resolveLiveWindow(placement->member, true, carried);
        if (window && store.isMemberInWorkspaceContext(placement->member, *window, workspace, true, carried, display)) {
            targets.emplace(placement->id(), std::move(*window));
        }
    }
    return targets;
}

// Having a value, not its size, means animated: 0.25 is passed on as 0.25, a setting of 0 still
// gives an engaged optional, so adoptRestoredFrames returns early, and animation switched off
// gives nullopt.
std::optional<double> WorkspaceShow::restoreDuration() const {
    const auto& settings = services_.storeServices.settingsStore.settings();
    return settings.animatesQuickLayoutPlacement ? std::optional(settings.quickLayoutAnimationDuration) : std::nullopt;
}

void WorkspaceShow::adoptRestoredFrames(const WindowWorkspace& workspace, const std::optional<double>& duration,
                                        WorkspaceMemberWindows& carried) {
    // An animated restore waited, and anything may have changed meanwhile: the plan resolves again.
    if (duration) return;
    std::map<Uuid, Rect> frames;
    for (const auto& placement : workspace.placements) {
        if (placement.member.fingerprint.bounds) frames.emplace(placement.id(), *placement.member.fingerprint.bounds);
    }
    auto& provider = services_.storeServices.windowProvider;
    // A carried entry is current only for the window change count it was made at, so the count is
    // read anew here, after the restore's own writes.
    carried.adoptOwnWrites(frames, [&provider](os::ProcessID pid) { return provider.windowChangeCount(pid); });
}

std::optional<WorkspaceShow::FocusPlan> WorkspaceShow::focusPlan(const WindowWorkspace& workspace,
                                                                 const LayoutRegionIDSet& selectedRegions,
                                                                 const std::optional<SelectedWindow>& preferred,
                                                                 bool& noWindows, WorkspaceMemberWindows& carried) {
    const auto pairs = focusableWorkspaceMembers(services_.store, workspace, &carried);
    noWindows = pairs.empty();
    if (noWindows) return std::nullopt;
    const auto preferredPair = currentWorkspaceMember(pairs, preferred);
    MemberIDSet available;
    for (const auto& pair : pairs) available.insert(pair.first->id());
    const auto targetID = workspace.focusTargetMemberID(
        selectedRegions, preferredPair == pairs.end() ? std::nullopt : std::optional(preferredPair->first->id()), available);
    if (!targetID) return std::nullopt;
    // The lookup relies on the target being one of `available`, whose ids come from these same
    // pairs.
    const auto& target = std::ranges::find_if(pairs, [&](const auto& pair) { return pair.first->id() == *targetID; })->second;
    auto transaction = WorkspaceFocusRun::transaction(workspace, *targetID, available);
    if (!transaction) return std::nullopt;
    // A target already in front and focused is not flashed again.
    return FocusPlan{std::move(*transaction), !(target.owner.isActive && target.window.isFocused)};
}

void WorkspaceShow::startFocusRun(WorkspaceFocusTransaction transaction, bool flashesWindow,
                                  WorkspaceMemberWindows carried) {
    auto& host = *services_.host;
    host.beginExplicitFocus();
    // Read after beginExplicitFocus, so the run is given the sequence of the focus just begun and
    // not an earlier one.
    const auto sequence = host.explicitFocusSequence();
    focusTask_ = spawn(services_.context, focusRun_.run(std::move(transaction), sequence, host.windowFocusMode(),
                                                        flashesWindow, std::move(carried)));
    // The run may already have finished and cleared its slot; a finished task needs no slot.
    if (!focusTask_.isDone()) host.setWorkspaceFocusTask(focusTask_);
}

}  // namespace torvane
