// Shortcut groups: one key walks through several apps in the group's order. The decision is the
// pure `decideShortcutGroupPress`; an all-apps group remembers its last choice, so quick presses
// walk on while a launched app has not come to the front yet.

#include "Features/Switching/ShortcutGroupSwitching.hpp"

#include <algorithm>

#include "Features/Switching/AppBindingMatching.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

Task<void> ShortcutGroupSwitching::performShortcutGroup(AppShortcutGroup group) {
    services_.refreshRunningApps();
    auto decision = decideShortcutGroupPress(group, services_.catalog.runningApps(), pendingSelection_);
    // Written before the first suspension: a second press while this switch waits starts from it.
    pendingSelection_ = std::move(decision.pendingSelection);
    const AppShortcutGroupAction& action = decision.action;
    if (action.kind == AppShortcutGroupAction::Kind::unavailable) co_return;
    if (action.kind == AppShortcutGroupAction::Kind::alreadyFocused &&
        group.cycleMode == AppShortcutGroupCycleMode::runningApps) {
        handleShortcutGroupAlreadyFocused(*action.member);
        co_return;
    }
    (void)co_await services_.switcher.switchToApp(
        appSwitchRequest(*action.member, settings().bindings, AppSwitchSource::shortcutGroup));
}

void ShortcutGroupSwitching::handleShortcutGroupAlreadyFocused(const AppIdentity& member) {
    services_.feed.setLastActionSummary(localizedFormat("Already focused %@", {member.fallbackName}));
    if (services_.permissionClient.accessibilityPermission().status() != PermissionStatus::granted) return;
    const auto& apps = services_.catalog.runningApps();
    const auto app = std::ranges::find_if(
        apps, [&](const RunningAppSnapshot& candidate) { return candidate.isActive && member.matches(candidate.identity()); });
    if (app == apps.end()) return;
    const auto windows = services_.focus.windowsOf(*app, true);
    const auto focused = std::ranges::find_if(windows, [](const WindowSnapshot& w) { return w.isFocused; });
    if (focused == windows.end()) return;
    const SelectedWindow selected{*focused, *app};
    // Focusing it again lets its workspace react.
    if (services_.workspaces.workspaceMembership(selected)) (void)services_.focus.focusWindow(*focused, *app);
    if (!settings().showsFocusedWindowFlash) return;
    if (const auto frame = services_.focus.frameForFlash(selected)) {
        services_.focusedWindowFlashPresenter.flash(*frame, FocusedWindowFlashStyle::alreadyFocused);
    }
}

void ShortcutGroupSwitching::handleApplicationActivation(os::ProcessID processIdentifier) {
    // A group's pending selection holds only while the app it left in front stays there.
    const auto& pending = pendingSelection_;
    if (pending && pending->focusedAppPID == processIdentifier) return;
    pendingSelection_.reset();
}

}  // namespace torvane
