// Showing a workspace for the workspace command. A command show takes the same road as
// the editor's: it waits for earlier show and placement work, puts every member back into its
// regions in one transaction and starts the focus run, and it answers only once that run has ended,
// so its answer says whether the target really took the focus.
#include <algorithm>
#include <array>

#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceShow.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

std::optional<std::pair<WorkspaceContext, Uuid>> WorkspaceShow::commandWorkspace(const std::optional<SelectedWindow>& target,
                                                                                 bool fallsBackToCurrentDisplay,
                                                                                 const std::optional<Uuid>& workspaceID) {
    auto& store = services_.store;
    if (workspaceID) {
        const auto& all = store.workspaces();
        const auto found = std::ranges::find(all, *workspaceID, &WindowWorkspace::id);
        if (found == all.end()) return std::nullopt;
        return std::pair{found->context, found->id};
    }
    std::optional<WindowWorkspace> workspace;
    if (target) {
        workspace = store.workspaceMembership(*target);
        if (workspace && !store.isWindowInWorkspaceContext(*target, *workspace, false)) workspace.reset();
    }
    if (!workspace && fallsBackToCurrentDisplay) workspace = store.workspaceUnderPointer();
    if (!workspace) return std::nullopt;
    return std::pair{workspace->context, workspace->id};
}

Task<WorkspaceShowResult> WorkspaceShow::showForCommand(std::optional<SelectedWindow> window,
                                                         bool fallsBackToCurrentDisplay, std::optional<Uuid> workspaceID) {
    using R = WorkspaceShowResult;
    services_.host->refreshRunningApps();
    const auto& settings = services_.storeServices.settingsStore.settings();
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) co_return R::workspacesDisabled;
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        co_return R::accessibilityRequired;
    }
    // The editor shows its own workspace; a second road into the same windows would fight it.
    if (services_.session) co_return R::busy;
    const auto target = window ? window
                               : (workspaceID ? std::nullopt
                                              : frontAppPlacementTarget(*services_.host, services_.storeServices.windowProvider, true));
    const auto workspace = commandWorkspace(target, fallsBackToCurrentDisplay, workspaceID);
    if (!workspace) co_return R::workspaceNotFound;

    const auto previous = task_;
    previous.cancel();
    const auto placementWork = services_.quickLayout.cancelQuickLayoutWindowPlacement();
    const Uuid requestID = Uuid::random();
    requestID_ = requestID;
    auto result = std::make_shared<R>(R::cancelled);
    task_ = spawn(services_.context, runCommandRequest(requestID, workspace->first, workspace->second, target, previous,
                                                       placementWork, result));
    const auto show = task_;
    std::erase_if(commandTasks_, [](const TaskHandle<void>& task) { return task.isDone(); });
    commandTasks_.push_back(show);
    try {
        co_await show;
    } catch (...) {
        // A cancelled show answers as cancelled.
    }
    co_return *result;
}

Task<void> WorkspaceShow::runCommandRequest(Uuid requestID, WorkspaceContext context, Uuid workspaceID,
                                            std::optional<SelectedWindow> preferred, TaskHandle<void> previous,
                                            TaskHandle<void> placementWork, std::shared_ptr<WorkspaceShowResult> result) {
    using R = WorkspaceShowResult;
    auto& store = services_.store;
    auto& host = *services_.host;
    for (const auto& task : std::array<TaskHandle<void>, 2>{previous, placementWork}) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the earlier work has ended matters.
        }
    }
    const auto isCurrent = [&] {
        const auto* stored = store.find(context);
        return requestID_ == requestID && !services_.session && stored && stored->id == workspaceID;
    };
    if (co_await isCancelled() || !isCurrent()) co_return finishRequest(requestID);
    host.refreshRunningApps();
    WindowWorkspace workspace = *store.find(context);
    // Each member is resolved once here and carried through the restore, the plan and the run.
    WorkspaceMemberWindows carried;
    // A prune that dropped nothing leaves the stored workspace as it is.
    if (store.prune(workspace, carried)) store.setWorkspace(workspace);
    const auto layoutContext = store.layoutContext(context);
    auto targets = restoreTargets(workspace, carried);
    if (!layoutContext || targets.empty()) {
        *result = R::noWindows;
        co_return finishRequest(requestID);
    }
    const auto duration = restoreDuration();
    const bool committed = co_await services_.restore.run(workspace, *layoutContext, std::move(targets), duration,
                                                          WorkspaceTransactionOperation::showRestore);
    if (co_await isCancelled() || !isCurrent()) co_return finishRequest(requestID);
    if (!committed) {
        *result = R::restoreFailed;
        host.setLastActionSummary(localized("Could not restore the workspace layout"));
        co_return finishRequest(requestID);
    }
    services_.storeServices.maximizeRestoreStore.removeWorkspaceRecords(workspace.id, std::nullopt);
    store.setWorkspace(std::move(workspace));
    // Read where it is stored from here on: nothing below changes the store before the run starts.
    const WindowWorkspace& shown = *store.find(context);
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
    auto plan = focusPlan(shown, targetRegions, preferred, noWindows, carried);
    if (!plan) {
        *result = R::noWindows;
        co_return finishRequest(requestID);
    }
    const auto targetMember = plan->transaction.targetMember;
    finishRequest(requestID);
    startFocusRun(std::move(plan->transaction), plan->flashesWindow, std::move(carried));
    const auto sequence = host.explicitFocusSequence();
    host.setLastActionSummary(localized("Workspace shown"));
    const auto run = focusTask_;
    try {
        if (run.isValid()) co_await run;
    } catch (...) {
        // How the run ended is read from the focus below.
    }
    if (host.explicitFocusSequence() != sequence) co_return;  // a newer action took over: cancelled
    // The focused window of the app in front, looked at as the run looks at it.
    *result = focusRun_.isFocusedMember(targetMember) ? R::shown : R::focusFailed;
}

}  // namespace torvane
