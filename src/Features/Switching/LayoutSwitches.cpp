// The layout switches of the Layout settings page, which tear down or refresh live layout state
// as they change the setting, and the reset of every piece of transient switching and layout
// state before a profile change.

#include "Features/Switching/LayoutSwitches.hpp"

namespace torvane {

void LayoutSwitches::removeAllWorkspaces() { services_.workspaces.removeAllWorkspaces(); }

void LayoutSwitches::resetTransientState() {
    services_.shortcutGroups.setPendingSelection(std::nullopt);
    // Nobody waits for the cancelled placement: the reset itself must not suspend.
    (void)services_.deferredOpening.cancelQuickLayoutWindowPlacement();
    services_.workspaces.cancelWorkspaceShowTask();
    services_.resetQuickLayoutContinuation(true);
    services_.quickLayout.clearVisibleLayoutPlacement();
    services_.workspaces.setLayoutCreatorSession(std::nullopt);
    services_.layoutPlacementPresenter.hide(LayoutPlacementOverlayDismissal::immediate);
    services_.workspaces.removeLayoutCreatorFocusMonitor();
    removeAllWorkspaces();
    services_.transientNoticePresenter.dismiss();
}

void LayoutSwitches::setLayoutEnabled(bool isEnabled) {
    services_.settingsStore.setLayoutEnabled(isEnabled);
    if (!isEnabled) {
        (void)services_.deferredOpening.cancelQuickLayoutWindowPlacement();
        services_.workspaces.cancelWorkspaceShowTask();
        services_.resetQuickLayoutContinuation(true);
        services_.quickLayout.clearVisibleLayoutPlacement();
        services_.workspaces.setLayoutCreatorSession(std::nullopt);
        removeAllWorkspaces();
        services_.layoutPlacementPresenter.hide(LayoutPlacementOverlayDismissal::animated);
    }
    // Without layout the pass registers no layout keys; with it they come back.
    services_.registration.registerHotkeys();
}

void LayoutSwitches::setLayoutCreatorEnabled(bool isEnabled) {
    services_.settingsStore.setLayoutCreatorEnabled(isEnabled);
    if (!isEnabled) {
        services_.workspaces.cancelWorkspaceShowTask();
        removeAllWorkspaces();
        if (services_.workspaces.layoutCreatorSession()) {
            services_.workspaces.setLayoutCreatorSession(std::nullopt);
            // The registration pass below refreshes the control keys.
            if (services_.quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator) {
                services_.quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
            }
            services_.layoutPlacementPresenter.hide(LayoutPlacementOverlayDismissal::animated);
        }
    }
    services_.registration.registerHotkeys();
}

void LayoutSwitches::updateLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior) {
    services_.settingsStore.setLayoutCreatorFocusBehavior(behavior);
    auto& workspaces = services_.workspaces;
    auto session = workspaces.layoutCreatorSession();
    if (!session) {
        workspaces.clearLayoutCreatorFocusState();
        return;
    }
    session->layoutCreatorFocusBehavior = behavior;
    workspaces.setLayoutCreatorSession(session);
    if (behavior == LayoutCreatorFocusBehavior::assignNewlyFocusedWindows) {
        workspaces.resetLayoutCreatorFocusState(session->focusedPreviewTarget);
    } else {
        workspaces.clearLayoutCreatorFocusState();
    }
    if (services_.quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator) {
        services_.layoutPlacementPresenter.update(session->overlayState());
    }
}

void LayoutSwitches::setUsesVimNavigationKeys(bool usesVimNavigationKeys) {
    services_.shortcutGroups.setPendingSelection(std::nullopt);
    auto& store = services_.settingsStore;
    AppSettings changed = store.settings();
    changed.usesVimNavigationKeys = usesVimNavigationKeys;
    store.setSettings(std::move(changed));
    store.save();
    store.recordSettingChange("usesVimNavigationKeys", usesVimNavigationKeys);
    services_.registration.registerHotkeys();
}

}  // namespace torvane
