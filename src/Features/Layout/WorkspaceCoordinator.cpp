#include "Features/Layout/WorkspaceCoordinator.hpp"

#include <algorithm>
#include <array>

#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// The store reads the running apps through the host, attached after both are built.
WorkspaceStoreServices storeServices(WorkspaceStoreServices services, WorkspaceSwitchingHost* const& host) {
    services.runningApps = [&host]() -> const std::vector<RunningAppSnapshot>& { return host->runningApps(); };
    return services;
}

}  // namespace

WorkspaceCoordinator::WorkspaceCoordinator(WorkspaceCoordinatorServices services)
    : services_(std::move(services)),
      store_(storeServices(services_.store, host_)),
      focusRun_({store_, services_.store.windowProvider, host_, services_.store.log, services_.focusNotices}),
      displayMove_({.store = store_,
                    .storeServices = services_.store,
                    .transaction = services_.transaction,
                    .host = host_,
                    .session = session_,
                    .makeSession = [this](const WindowWorkspace& workspace, const WindowLayoutContext& layoutContext,
                                          const os::Screen& screen) {
                        return makeLayoutCreatorSession(workspace, layoutContext, screen);
                    },
                    .focusedPlacementTarget = [this](bool requiresFocused) { return focusedPlacementTarget(requiresFocused); },
                    .resetFocusState = [this](const std::optional<SelectedWindow>& window) {
                        resetLayoutCreatorFocusState(window);
                    },
                    .presentLayoutCreator = [this](LayoutPlacementCreator session) {
                        presentLayoutCreator(std::move(session));
                    },
                    .presentFailure = [this](std::string_view summary, std::string_view symbol) {
                        presentShowFailure(summary, symbol);
                    }}) {}

WorkspaceCoordinator::~WorkspaceCoordinator() {
    for (auto& task : commandShowTasks_) task.cancelAndFinish();
    showTask_.cancelAndFinish();
    focusTask_.cancelAndFinish();
    editorControlTask_.cancelAndFinish();
    autoFillTask_.cancelAndFinish();
    previewRefreshTask_.cancelAndFinish();
}

std::optional<SelectedWindow> WorkspaceCoordinator::focusedPlacementTarget(bool requiresFocused) {
    host_->refreshRunningApps();
    const auto& apps = host_->runningApps();
    const auto app = std::ranges::find_if(apps, [](const RunningAppSnapshot& a) { return a.isActive; });
    if (app == apps.end()) return std::nullopt;
    const auto windows = services_.store.windowProvider.windows(*app, true, true);
    const auto focused = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.isFocused; });
    if (focused != windows.end()) return SelectedWindow{*focused, *app};
    if (requiresFocused || windows.empty()) return std::nullopt;
    return SelectedWindow{windows.front(), *app};
}

std::optional<WorkspaceMembership> WorkspaceCoordinator::workspaceMembership(const SelectedWindow& window) {
    if (!store_.workspaceMembership(window)) return std::nullopt;
    return WorkspaceMembership{};
}

WorkspaceCycleResult WorkspaceCoordinator::reportCycleRefusal(WorkspaceCycleResult result, std::string_view summary,
                                                              std::string_view symbol,
                                                              TransientNoticeDisplayDuration duration) {
    const std::string text = localized(summary);
    host_->setLastActionSummary(text);
    services_.transientNoticePresenter.present(
        TransientShortcutNoticeContent{text, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                       TransientShortcutNoticeRole::warning(std::string(symbol))},
        duration, std::nullopt);
    return result;
}

std::vector<WorkspaceCoordinator::LiveMember> WorkspaceCoordinator::focusableMembers(const WindowWorkspace& workspace,
                                                                                    WorkspaceMemberWindows* carried) {
    std::vector<LiveMember> members;
    const auto display = carried ? store_.screen(workspace.context.displayID) : std::nullopt;
    for (const auto* placement : workspace.orderedPlacements()) {
        const auto& member = placement->member;
        auto window = carried ? store_.resolveLiveWindow(member, false, *carried) : store_.resolveLiveWindow(member, false);
        const bool inContext =
            window && (carried ? store_.isMemberInWorkspaceContext(member, *window, workspace, false, *carried, display)
                               : store_.isWindowInWorkspaceContext(*window, workspace, false));
        if (inContext) {
            members.emplace_back(placement, std::move(*window));
        }
    }
    return members;
}

// Every app keeps a focused window of its own, also while another app is in front: a member of a
// background app marked focused is not where the user is, and taking it for the current member
// would cycle back to the same next window on every press.
std::vector<WorkspaceCoordinator::LiveMember>::const_iterator WorkspaceCoordinator::currentMember(
    const std::vector<LiveMember>& members, const std::optional<SelectedWindow>& window) {
    if (window) {
        const auto fingerprint = windowFingerprint(*window);
        const auto named = std::ranges::find_if(members, [&](const LiveMember& pair) {
            const auto& member = pair.first->member;
            return member.ownerProcessIdentifier == window->owner.processIdentifier &&
                   member.ownerProcessIdentifier == window->window.ownerPID && member.fingerprint.matches(fingerprint);
        });
        if (named != members.end()) return named;
    }
    return std::ranges::find_if(members,
                                [](const LiveMember& pair) { return pair.second.owner.isActive && pair.second.window.isFocused; });
}

WorkspaceCycleResult WorkspaceCoordinator::cycleWorkspaceWindows(const std::optional<SelectedWindow>& window,
                                                                 bool fallsBackToCurrentDisplay) {
    using R = WorkspaceCycleResult;
    host_->refreshRunningApps();
    const auto& settings = services_.store.settingsStore.settings();
    if (!settings.isLayoutEnabled || !settings.isLayoutCreatorEnabled) {
        return reportCycleRefusal(R::workspacesDisabled, "Workspaces are off in Settings.", "rectangle.3.offgrid",
                                  TransientNoticeDisplayDuration::standard);
    }
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) {
        return reportCycleRefusal(R::accessibilityRequired, "Workspace cycling needs Accessibility permission",
                                  "hand.raised", TransientNoticeDisplayDuration::extended);
    }
    const auto target = window ? window : focusedPlacementTarget(true);
    std::optional<WindowWorkspace> workspace;
    if (target) {
        workspace = store_.workspaceMembership(*target);
        if (workspace && !store_.isWindowInWorkspaceContext(*target, *workspace, false)) workspace.reset();
    }
    if (!workspace && fallsBackToCurrentDisplay) workspace = store_.workspaceUnderPointer();
    if (!workspace) {
        return reportCycleRefusal(R::workspaceNotFound, "No workspace on this display and Space", "rectangle.3.offgrid",
                                  TransientNoticeDisplayDuration::standard);
    }
    store_.prune(*workspace);
    store_.setWorkspace(*workspace);

    const auto live = focusableMembers(*workspace);
    if (live.empty()) {
        return reportCycleRefusal(R::noWindows, "No workspace windows are available", "rectangle.3.offgrid",
                                  TransientNoticeDisplayDuration::standard);
    }
    const auto current = currentMember(live, target);
    std::vector<Uuid> ids;
    for (const auto& pair : live) ids.push_back(pair.first->id());
    const auto nextID = nextIdentifier(current == live.end() ? std::nullopt : std::optional(current->first->id()), ids);
    const auto next = std::ranges::find_if(live, [&](const auto& pair) { return pair.first->id() == nextID; });
    const auto& chosen = next == live.end() ? live.front().second : next->second;
    if (!host_->focusWindow(chosen.window, chosen.owner)) {
        host_->setLastActionSummary(localized("Could not focus the next workspace window"));
        return R::focusFailed;
    }
    store_.setWorkspace(*workspace);
    host_->setLastActionSummary(localizedFormat("Focused %@", {chosen.window.title}));
    return R::focused;
}

void WorkspaceCoordinator::clearLayoutCreatorFocusState() {
    autoFillTask_.cancel();
    autoFillTask_ = {};
    autoFillBaseline_.reset();
}

void WorkspaceCoordinator::resetLayoutCreatorFocusState(const std::optional<SelectedWindow>& window) {
    autoFillTask_.cancel();
    autoFillTask_ = {};
    autoFillBaseline_ = window ? std::optional(windowFingerprint(*window)) : std::nullopt;
}

void WorkspaceCoordinator::updateLayoutCreatorFocusMonitor(bool isEnabled) {
    if (!isEnabled) removeLayoutCreatorFocusMonitor();
}

Task<void> WorkspaceCoordinator::cancelPendingWorkspaceTasks() {
    // A queued control that has not started yet no longer runs.
    ++editorControlGeneration_;
    editorControlTask_.cancel();
    showTask_.cancel();
    const std::array<TaskHandle<void>, 2> pending{showTask_, editorControlTask_};
    for (const auto& task : pending) {
        if (!task.isValid()) continue;
        try {
            co_await task;
        } catch (...) {
            // Only that the work has ended matters, not how.
        }
    }
}

void WorkspaceCoordinator::handleWorkspaceAppTermination(os::ProcessID processIdentifier) {
    showTask_.cancel();
    store_.removeApp(processIdentifier);
    // An open editor must not go on showing the quitter's windows as placed: their regions would
    // stay out of the arrows' reach and Return would count members that are gone.
    if (!session_ || !session_->workspaceContext) return;
    const auto workspace = store_.workspace(*session_->workspaceContext);
    if (!workspace) return;
    session_->rememberedPlacements = store_.rememberedPlacements(*workspace);
    session_->layoutCreatorPlacedWindowCount = static_cast<int>(workspace->placements.size());
    if (isLayoutCreatorVisible()) services_.overlay.update(session_->overlayState());
}

}  // namespace torvane
