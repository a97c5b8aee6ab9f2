// Showing the workspace from the Layout Creator: after earlier editor and placement work has ended,
// its members go back into their regions, the editor closes and the focus run raises them with
// the target last. A newer request, a hide or a delete makes a request stale; a stale request
// shows nothing. Also the editor's reaction to a change of the active Space.
#include <algorithm>
#include <array>

#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

// Replaces the show under way with a new one. The new coroutine receives the handles of the old
// show, the editor's work and the placement work, and awaits them itself, so this call returns
// without waiting.
void WorkspaceCoordinator::showWorkspaceFromEditor() {
    const auto previous = showTask_;
    const auto editorWork = editorControlTask_;
    const auto placementWork = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    previous.cancel();
    const Uuid requestID = Uuid::random();
    // Set before spawn, since the coroutine may start at once and compares this id with its own
    // before it shows anything.
    showRequestID_ = requestID;
    showTask_ = spawn(services_.context, runWorkspaceShowRequest(requestID, previous, editorWork, placementWork));
}

Task<void> WorkspaceCoordinator::runWorkspaceShowRequest(Uuid requestID, TaskHandle<void> previous,
                                                         TaskHandle<void> editorWork, TaskHandle<void> placementWork) {
    // A cancelled task may still be winding down, so even the cancelled show is awaited; two shows
    // never restore the same windows side by side. Handles that hold no task are skipped.
    for (const auto& task : std::array<TaskHandle<void>, 3>{previous, editorWork, placementWork}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    // Several requests can pile up during the wait. If A, B and C were made in turn, only C still
    // matches showRequestID_; B ends here without showing anything.
    if (showRequestID_ == requestID && !(co_await isCancelled())) {
        co_await showEditedWorkspace(requestID);
    } else {
        finishWorkspaceShowRequest(requestID);
    }
}

// Clears the slot only for the request that owns it, so each early exit can call this without
// checking whether a newer request has taken over.
void WorkspaceCoordinator::finishWorkspaceShowRequest(const Uuid& requestID) {
    if (showRequestID_ != requestID) return;
    showTask_ = {};
    showRequestID_.reset();
}

// True while the request is the newest, the editor still holds the same workspace in the same
// context, and the store still has that workspace there. A deleted workspace fails the last test
// even if the session still names it.
bool WorkspaceCoordinator::isWorkspaceShowRequestCurrent(const Uuid& requestID, const Uuid& workspaceID,
                                                         const WorkspaceContext& context) const {
    if (showRequestID_ != requestID || !session_ || session_->workspaceID != workspaceID) return false;
    if (session_->workspaceContext != context) return false;
    const auto stored = store_.workspace(context);
    return stored && stored->id == workspaceID;
}

// Takes untranslated text and localizes it once, so the last action summary and the notice show
// the same message.
void WorkspaceCoordinator::presentShowFailure(std::string_view summary, std::string_view symbol) {
    const std::string message = localized(summary);
    host_->setLastActionSummary(message);
    services_.transientNoticePresenter.present(
        TransientShortcutNoticeContent{message, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::warning(std::string(symbol))},
        TransientNoticeDisplayDuration::standard, std::nullopt);
}

Task<void> WorkspaceCoordinator::showEditedWorkspace(Uuid requestID) {
    if (!session_ || !session_->hasWorkspace()) co_return finishWorkspaceShowRequest(requestID);
    // Copied, not referenced: the regions and the selection used after the restore are those of
    // the moment the show began, whatever happens to session_ meanwhile.
    const auto session = *session_;
    const auto context = *session.workspaceContext;
    // Pruning drops a member whose app is not among the running ones, so the apps are refreshed
    // before any member is resolved.
    host_->refreshRunningApps();
    auto stored = store_.workspace(context);
    if (!stored) co_return finishWorkspaceShowRequest(requestID);
    WindowWorkspace workspace = std::move(*stored);
    // The stored copy may have an older layout; the editor's present regions replace it before the
    // members are restored into them.
    workspace.layout = session.selection.snapshot();
    // Each member is resolved once here and carried through the restore, the plan and the run.
    WorkspaceMemberWindows carried;
    store_.prune(workspace, carried);
    // Saved before the wait, so the store already has the edited layout and the pruned members
    // even if this request goes stale during the restore.
    store_.setWorkspace(workspace);

    const auto duration = showRestoreDuration();
    const bool committed = co_await restoreWorkspace(workspace, session.context, showRestoreTargets(workspace, carried),
                                                     duration, WorkspaceTransactionOperation::showRestore);
    // This comes before the look at `committed`: a request that went stale while waiting must
    // neither warn nor focus, whichever way its restore ended.
    if (co_await isCancelled() || !isWorkspaceShowRequestCurrent(requestID, workspace.id, context)) {
        co_return finishWorkspaceShowRequest(requestID);
    }
    if (!committed) {
        presentShowFailure("Could not restore the workspace layout", "exclamationmark.triangle.fill");
        co_return finishWorkspaceShowRequest(requestID);
    }
    // The nullopt names no single member: records are removed for the workspace as a whole, now
    // that its members have been put back into their regions.
    services_.store.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, std::nullopt);
    // The second save keeps the bounds remembered by the restore. Without it the next prune would
    // measure the windows against their former places and take them for moved.
    store_.setWorkspace(workspace);
    adoptRestoredFrames(workspace, duration, carried);

    // A combined selection counts with all its regions, otherwise the one selected region does;
    // the focus target is looked for there first.
    const auto& selection = session.selection;
    const auto selected = selection.combinedSelection ? selection.combinedSelection->regionIDs
                                                      : LayoutRegionIDSet{selection.selectedRegionID};
    bool noWindows = false;
    auto plan = workspaceFocusPlan(workspace, selected, focusedPlacementTarget(true), noWindows, carried);
    if (noWindows) {
        presentShowFailure("No workspace windows are available", "rectangle.3.offgrid");
        co_return finishWorkspaceShowRequest(requestID);
    }
    if (!plan) co_return finishWorkspaceShowRequest(requestID);

    // Finished before the editor is hidden, so that hiding finds no show in the slot that it could
    // end halfway through these last steps.
    finishWorkspaceShowRequest(requestID);
    hideWorkspace();
    startWorkspaceFocusRun(std::move(plan->transaction), plan->flashesWindow, std::move(carried));
    host_->setLastActionSummary(localized("Workspace shown"));
}

// Maps placement ids to the windows the restore is to move. Members without a live window, or with
// one outside the workspace's Space or display, are left out; minimized windows are included.
// Right after pruning, `carried` answers most of this without new reads.
std::map<Uuid, SelectedWindow> WorkspaceCoordinator::showRestoreTargets(const WindowWorkspace& workspace,
                                                                        WorkspaceMemberWindows& carried) {
    std::map<Uuid, SelectedWindow> targets;
    const auto display = store_.screen(workspace.context.displayID);
    for (const auto* placement : workspace.orderedPlacements()) {
        auto window = store_.resolveLiveWindow(placement->member, true, carried);
        if (window && store_.isMemberInWorkspaceContext(placement->member, *window, workspace, true, carried, display)) {
            targets.emplace(placement->id(), std::move(*window));
        }
    }
    return targets;
}

// Gives nullopt when placement is not animated. Callers test whether there is a value, so a
// duration of 0 with animation on still counts as animated.
std::optional<double> WorkspaceCoordinator::showRestoreDuration() const {
    const auto& settings = services_.store.settingsStore.settings();
    return settings.animatesQuickLayoutPlacement ? std::optional(settings.quickLayoutAnimationDuration) : std::nullopt;
}

void WorkspaceCoordinator::adoptRestoredFrames(const WindowWorkspace& workspace, const std::optional<double>& duration,
                                               WorkspaceMemberWindows& carried) {
    // An animated restore waited, and anything may have changed meanwhile: the plan resolves again.
    if (duration) return;
    std::map<Uuid, Rect> frames;
    for (const auto& placement : workspace.placements) {
        // A member without remembered bounds has no known frame to adopt and is left out.
        if (placement.member.fingerprint.bounds) frames.emplace(placement.id(), *placement.member.fingerprint.bounds);
    }
    auto& provider = services_.store.windowProvider;
    carried.adoptOwnWrites(frames, [&provider](os::ProcessID pid) { return provider.windowChangeCount(pid); });
}

// Returns nothing in three cases: no focusable member, which alone sets noWindows, no target among
// the available members, or no transaction for the target. With a preferred window that is no
// member, the target is chosen without a preference.
std::optional<WorkspaceCoordinator::WorkspaceFocusPlan> WorkspaceCoordinator::workspaceFocusPlan(
    const WindowWorkspace& workspace, const LayoutRegionIDSet& selectedRegions,
    const std::optional<SelectedWindow>& preferred, bool& noWindows, WorkspaceMemberWindows& carried) {
    const auto pairs = focusableMembers(workspace, &carried);
    noWindows = pairs.empty();
    if (noWindows) return std::nullopt;
    const auto preferredPair = currentMember(pairs, preferred);
    MemberIDSet available;
    for (const auto& pair : pairs) available.insert(pair.first->id());
    const auto targetID = workspace.focusTargetMemberID(
        selectedRegions, preferredPair == pairs.end() ? std::nullopt : std::optional(preferredPair->first->id()), available);
    if (!targetID) return std::nullopt;
    // The reference points into `pairs`, which lives until the return; `available` was filled from
    // the same pairs, so the target's id is found in them.
    const auto& target = std::ranges::find_if(pairs, [&](const auto& pair) { return pair.first->id() == *targetID; })->second;
    auto transaction = workspaceFocusTransaction(workspace, *targetID, available);
    if (!transaction) return std::nullopt;
    // A target already in front and focused is not flashed again.
    return WorkspaceFocusPlan{std::move(*transaction), !(target.owner.isActive && target.window.isFocused)};
}

void WorkspaceCoordinator::startWorkspaceFocusRun(WorkspaceFocusTransaction transaction, bool flashesWindow,
                                                  WorkspaceMemberWindows carried) {
    host_->beginExplicitFocus();
    // Taken after beginExplicitFocus, which opens the focus this run belongs to; the order of the
    // two calls matters.
    const auto sequence = host_->explicitFocusSequence();
    focusTask_ = spawn(services_.context, showWorkspace(std::move(transaction), sequence, host_->windowFocusMode(),
                                                        flashesWindow, std::move(carried)));
    // The run may already have finished and cleared its slot; a finished task needs no slot.
    if (!focusTask_.isDone()) host_->setWorkspaceFocusTask(focusTask_);
}

// Hides the editor once its display shows another Space than the edited workspace's. With a
// session for Space 5, a switch to Space 7 on that display makes the contexts differ; a switch on
// another display leaves them equal and the editor open.
void WorkspaceCoordinator::handleWorkspaceSpaceChange() {
    if (!session_ || !session_->hasWorkspace() || !session_->workspaceContext || !session_->screen) return;
    const auto current = store_.workspaceContext(*session_->screen);
    if (current && *current != *session_->workspaceContext) hideWorkspace();
}

}  // namespace torvane
