// Showing and listing workspaces for the workspace command. A command show takes the same road as
// the editor's: it waits for earlier show and placement work, puts every member back into its
// regions in one transaction and starts the focus run, and it answers only once that run has ended,
// so its answer says whether the target really took the focus.
#include <algorithm>
#include <array>

#include "Features/Layout/WorkspaceCoordinator.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

std::optional<std::pair<WorkspaceContext, Uuid>> WorkspaceCoordinator::commandShowWorkspace(
    const std::optional<SelectedWindow>& target, bool fallsBackToCurrentDisplay, const std::optional<Uuid>& workspaceID) {
    if (workspaceID) {
        const auto& all = store_.workspaces();
        const auto found = std::ranges::find(all, *workspaceID, &WindowWorkspace::id);
        if (found == all.end()) return std::nullopt;
        return std::pair{found->context, found->id};
    }
    std::optional<WindowWorkspace> workspace;
    if (target) {
        workspace = store_.workspaceMembership(*target);
        if (workspace && !store_.isWindowInWorkspaceContext(*target, *workspace, false)) workspace.reset();
    }
    if (!workspace && fallsBackToCurrentDisplay) workspace = store_.workspaceUnderPointer();
    if (!workspace) return std::nullopt;
    return std::pair{workspace->context, workspace->id};
}

Task<WorkspaceShowResult> WorkspaceCoordinator::showWorkspaceForCommand(std::optional<SelectedWindow> window,
                                                                        bool fallsBackToCurrentDisplay,
                                                                        std::optional<Uuid> workspaceID) {
    using R = WorkspaceShowResult;
    host_->refreshRunningApps();
    const auto& settings = services_.store.settingsStore.settings();
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) co_return R::workspacesDisabled;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        co_return R::accessibilityRequired;
    }
    // The editor shows its own workspace; a second road into the same windows would fight it.
    if (session_) co_return R::busy;
    const auto target = window ? window : (workspaceID ? std::nullopt : focusedPlacementTarget(true));
    const auto workspace = commandShowWorkspace(target, fallsBackToCurrentDisplay, workspaceID);
    if (!workspace) co_return R::workspaceNotFound;

    const auto previous = showTask_;
    previous.cancel();
    const auto placementWork = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    const Uuid requestID = Uuid::random();
    showRequestID_ = requestID;
    auto result = std::make_shared<R>(R::cancelled);
    showTask_ = spawn(services_.context, runCommandShowRequest(requestID, workspace->first, workspace->second, target,
                                                               previous, placementWork, result));
    const auto show = showTask_;
    std::erase_if(commandShowTasks_, [](const TaskHandle<void>& task) { return task.isDone(); });
    commandShowTasks_.push_back(show);
    try {
        co_await show;
    } catch (...) {
        // A cancelled show answers as cancelled.
    }
    co_return *result;
}

Task<void> WorkspaceCoordinator::runCommandShowRequest(Uuid requestID, WorkspaceContext context, Uuid workspaceID,
                                                       std::optional<SelectedWindow> preferred, TaskHandle<void> previous,
                                                       TaskHandle<void> placementWork,
                                                       std::shared_ptr<WorkspaceShowResult> result) {
    using R = WorkspaceShowResult;
    for (const auto& task : std::array<TaskHandle<void>, 2>{previous, placementWork}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    const auto isCurrent = [&] {
        const auto* stored = store_.find(context);
        return showRequestID_ == requestID && !session_ && stored && stored->id == workspaceID;
    };
    if (co_await isCancelled() || !isCurrent()) co_return finishWorkspaceShowRequest(requestID);
    host_->refreshRunningApps();
    WindowWorkspace workspace = *store_.find(context);
    // Each member is resolved once here and carried through the restore, the plan and the run.
    WorkspaceMemberWindows carried;
    // A prune that dropped nothing leaves the stored workspace as it is.
    if (store_.prune(workspace, carried)) store_.setWorkspace(workspace);
    const auto layoutContext = store_.layoutContext(context);
    auto targets = showRestoreTargets(workspace, carried);
    if (!layoutContext || targets.empty()) {
        *result = R::noWindows;
        co_return finishWorkspaceShowRequest(requestID);
    }
    const auto duration = showRestoreDuration();
    const bool committed = co_await restoreWorkspace(workspace, *layoutContext, std::move(targets), duration,
                                                     WorkspaceTransactionOperation::showRestore);
    if (co_await isCancelled() || !isCurrent()) co_return finishWorkspaceShowRequest(requestID);
    if (!committed) {
        *result = R::restoreFailed;
        host_->setLastActionSummary(localized("Could not restore the workspace layout"));
        co_return finishWorkspaceShowRequest(requestID);
    }
    services_.store.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, std::nullopt);
    store_.setWorkspace(std::move(workspace));
    // Read where it is stored from here on: nothing below changes the store before the run starts.
    const WindowWorkspace& shown = *store_.find(context);
    adoptRestoredFrames(shown, duration, carried);

    // The window the command named (or the focused one) is the target when it is a member, before
    // any member that is merely its own app's focused window.
    LayoutRegionIDSet targetRegions;
    if (preferred) {
        const auto member = std::ranges::find_if(shown.placements, [&](const WorkspacePlacement& placement) {
            return isWorkspaceMember(placement.member, *preferred);
        });
        if (member != shown.placements.end()) targetRegions = member->regionIDs;
    }
    bool noWindows = false;
    auto plan = workspaceFocusPlan(shown, targetRegions, preferred, noWindows, carried);
    if (!plan) {
        *result = R::noWindows;
        co_return finishWorkspaceShowRequest(requestID);
    }
    const auto targetMember = plan->transaction.targetMember;
    finishWorkspaceShowRequest(requestID);
    startWorkspaceFocusRun(std::move(plan->transaction), plan->flashesWindow, std::move(carried));
    const auto sequence = host_->explicitFocusSequence();
    host_->setLastActionSummary(localized("Workspace shown"));
    const auto run = focusTask_;
    try {
        if (run.isValid()) co_await run;
    } catch (...) {
        // How the run ended is read from the focus below.
    }
    if (host_->explicitFocusSequence() != sequence) co_return;  // a newer action took over: cancelled
    // The focused window of the app in front, as the run's last look read it.
    std::optional<SelectedWindow> focused;
    if (const auto app = host_->activeApplication()) {
        if (auto window = services_.store.windowProvider.focusedWindow(*app, true)) focused = SelectedWindow{*window, *app};
    }
    *result = focused && isWorkspaceMember(targetMember, *focused) ? R::shown : R::focusFailed;
}

WorkspaceListResult WorkspaceCoordinator::listWorkspaces() {
    host_->refreshRunningApps();
    const auto& settings = services_.store.settingsStore.settings();
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) return {true, {}};
    WorkspaceListResult result;
    for (const auto& context : store_.contexts()) {
        auto workspace = store_.workspace(context);
        if (!workspace) continue;
        store_.prune(*workspace);
        store_.setWorkspace(*workspace);
        WorkspaceSummary summary{workspace->id, workspace->context, workspace->isEstablished,
                                 workspace->layout.root.regionIDs().size(), {}};
        for (const auto& placement : workspace->placementsInRegionOrder()) {
            const auto live = store_.resolveLiveWindow(placement.member, true);
            summary.members.push_back({placement.member.ownerName, placement.member.fingerprint.title,
                                       live && store_.isWindowInWorkspaceContext(*live, *workspace, true)});
        }
        result.workspaces.push_back(std::move(summary));
    }
    return result;
}

}  // namespace torvane
