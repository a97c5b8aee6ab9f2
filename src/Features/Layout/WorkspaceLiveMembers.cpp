/*
 * Turns the placements stored in a workspace into the windows they stand for at this moment. Two
 * passes do so with opposite tolerance: one skips a member that has no suitable window, the other
 * gives up at the first such member. The user's position is looked up in the first pass's list, by
 * identity before focus flags. Nothing is kept here between calls.
 */
#include "Features/Layout/WorkspaceLiveMembers.hpp"

#include <algorithm>

namespace torvane {

std::vector<WorkspaceLiveMember> focusableWorkspaceMembers(WorkspaceStore& store, const WindowWorkspace& workspace,
                                                           WorkspaceMemberWindows* carried) {
    std::vector<WorkspaceLiveMember> members;
    // Looked up once and handed to each carried check below; the check without `carried` takes no
    // display.
    const auto display = carried ? store.screen(workspace.context.displayID) : std::nullopt;
    for (const auto* placement : workspace.orderedPlacements()) {
        const auto& member = placement->member;
        auto window = carried ? store.resolveLiveWindow(member, false, *carried) : store.resolveLiveWindow(member, false);
        const bool inContext =
            window && (carried ? store.isMemberInWorkspaceContext(member, *window, workspace, false, *carried, display)
                               : store.isWindowInWorkspaceContext(*window, workspace, false));
        if (inContext) {
            members.emplace_back(placement, std::move(*window));
        }
    }
    return members;
}

// Every app keeps a focused window of its own, also while another app is in front: a member of a
// background app marked focused is not where the user is, and taking it for the current member
// would cycle back to the same next window on every press.
std::vector<WorkspaceLiveMember>::const_iterator currentWorkspaceMember(const std::vector<WorkspaceLiveMember>& members,
                                                                       const std::optional<SelectedWindow>& window) {
    if (window) {
        const auto fingerprint = windowFingerprint(*window);
        const auto named = std::ranges::find_if(members, [&](const WorkspaceLiveMember& pair) {
            const auto& member = pair.first->member;
            // The process id has to match both the owner and the window's own record of it, so a
            // window of another process with a like fingerprint is not taken for the member.
            return member.ownerProcessIdentifier == window->owner.processIdentifier &&
                   member.ownerProcessIdentifier == window->window.ownerPID && member.fingerprint.matches(fingerprint);
        });
        if (named != members.end()) return named;
    }
    // Also reached when `window` is given but is no member. The result may be the end iterator, so
    // test it before dereferencing.
    return std::ranges::find_if(
        members, [](const WorkspaceLiveMember& pair) { return pair.second.owner.isActive && pair.second.window.isFocused; });
}

std::optional<std::map<Uuid, SelectedWindow>> liveWorkspaceMembers(WorkspaceStore& store, const WindowWorkspace& workspace) {
    std::map<Uuid, SelectedWindow> live;
    for (const auto& placement : workspace.placementsInRegionOrder()) {
        auto window = store.resolveLiveWindow(placement.member, true);
        // With three members and the second one gone, the first's entry is discarded and the third
        // is not resolved at all.
        if (!window || !store.isWindowInWorkspaceContext(*window, workspace, true)) return std::nullopt;
        live.emplace(placement.id(), std::move(*window));
    }
    return live;
}

std::optional<SelectedWindow> frontAppPlacementTarget(WorkspaceSwitchingHost& host, AccessibilityWindowProvider& windowProvider,
                                                      bool requiresFocused) {
    host.refreshRunningApps();
    const auto& apps = host.runningApps();
    const auto app = std::ranges::find_if(apps, [](const RunningAppSnapshot& a) { return a.isActive; });
    if (app == apps.end()) return std::nullopt;
    const auto windows = windowProvider.windows(*app, true, true);
    const auto focused = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.isFocused; });
    if (focused != windows.end()) return SelectedWindow{*focused, *app};
    // With windows A and B, neither marked focused, the result is A, or nothing under
    // `requiresFocused`. The empty check also keeps `front()` valid.
    if (requiresFocused || windows.empty()) return std::nullopt;
    return SelectedWindow{windows.front(), *app};
}

}  // namespace torvane
