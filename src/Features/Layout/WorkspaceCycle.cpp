/*
 * Steps the focus through the windows of one workspace. Settings and permission are checked before
 * a workspace is looked up, then the workspace is pruned and stored so that the next window is
 * chosen only among members that remain. The outcome goes back as a result value, and the host's
 * last action summary tells how the focus attempt ended.
 */
#include "Features/Layout/WorkspaceCycle.hpp"

#include <algorithm>
#include <vector>

#include "Features/Layout/WorkspaceLiveMembers.hpp"
#include "Features/Layout/WorkspaceNotices.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

WorkspaceCycleResult WorkspaceCycle::focusNext(const std::optional<SelectedWindow>& window, bool fallsBackToCurrentDisplay) {
    using R = WorkspaceCycleResult;
    auto& host = *services_.host;
    auto& store = services_.store;
    const auto refuse = [&](R result, std::string_view summary, std::string_view symbol,
                            TransientNoticeDisplayDuration duration = TransientNoticeDisplayDuration::standard) {
        presentWorkspaceWarning(host, services_.transientNoticePresenter, summary, symbol, duration);
        return result;
    };
    host.refreshRunningApps();
    const auto& settings = services_.storeServices.settingsStore.settings();
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) {
        return refuse(R::workspacesDisabled, "Workspaces are off in Settings.", "rectangle.3.offgrid");
    }
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        return refuse(R::accessibilityRequired, "Workspace cycling needs Accessibility permission", "hand.raised",
                      TransientNoticeDisplayDuration::extended);
    }
    // The final `true` accepts only a window marked focused. With no target, only the pointer
    // fallback can still find a workspace.
    const auto target = window ? window : frontAppPlacementTarget(host, services_.storeServices.windowProvider, true);
    std::optional<WindowWorkspace> workspace;
    if (target) {
        workspace = store.workspaceMembership(*target);
        // A membership whose window is no longer in the workspace's context is dropped, which lets
        // the pointer fallback below take its turn.
        if (workspace && !store.isWindowInWorkspaceContext(*target, *workspace, false)) workspace.reset();
    }
    if (!workspace && fallsBackToCurrentDisplay) workspace = store.workspaceUnderPointer();
    if (!workspace) return refuse(R::workspaceNotFound, "No workspace on this display and Space", "rectangle.3.offgrid");
    store.prune(*workspace);
    store.setWorkspace(*workspace);

    const auto live = focusableWorkspaceMembers(store, *workspace);
    if (live.empty()) return refuse(R::noWindows, "No workspace windows are available", "rectangle.3.offgrid");
    const auto current = currentWorkspaceMember(live, target);
    std::vector<Uuid> ids;
    for (const auto& pair : live) ids.push_back(pair.first->id());
    // With members A, B and C in region order, being on C leads back to A. A target that is not a
    // live member passes no current ID.
    const auto nextID = nextIdentifier(current == live.end() ? std::nullopt : std::optional(current->first->id()), ids);
    const auto next = std::ranges::find_if(live, [&](const auto& pair) { return pair.first->id() == nextID; });
    // An ID that matches no member falls back to the first one, which exists because an empty list
    // was refused above.
    const auto& chosen = next == live.end() ? live.front().second : next->second;
    if (!host.focusWindow(chosen.window, chosen.owner)) {
        host.setLastActionSummary(localized("Could not focus the next workspace window"));
        return R::focusFailed;
    }
    store.setWorkspace(*workspace);
    host.setLastActionSummary(localizedFormat("Focused %@", {chosen.window.title}));
    return R::focused;
}

}  // namespace torvane
