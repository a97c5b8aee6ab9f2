#pragma once

#include <functional>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Platform/Notices/TransientNoticePresenting.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/DeferredQuickLayoutOpener.hpp"
#include "Features/Switching/ShortcutGroupSwitching.hpp"
#include "Features/Switching/ShortcutRegistration.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What the layout switches work with; everything must outlive them.
struct LayoutSwitchesServices {
    SettingsStore& settingsStore;
    QuickLayoutCoordinating& quickLayout;
    WorkspaceCoordinating& workspaces;
    LayoutPlacementPanelPresenting& layoutPlacementPresenter;
    TransientNoticePresenting& transientNoticePresenter;
    ShortcutRegistration& registration;
    DeferredQuickLayoutOpener& deferredOpening;
    ShortcutGroupSwitching& shortcutGroups;
    // Ends the switching's Quick Layout continuation session.
    std::function<void(bool cancelsHold)> resetQuickLayoutContinuation;
};

// The layout switches of the Layout settings page, which tear down or refresh live layout state
// as they change the setting and then run the registration pass, and the reset of every piece of
// transient switching and layout state before a profile change.
//
// Main thread.
class LayoutSwitches {
public:
    explicit LayoutSwitches(LayoutSwitchesServices services) : services_(std::move(services)) {}
    LayoutSwitches(const LayoutSwitches&) = delete;
    LayoutSwitches& operator=(const LayoutSwitches&) = delete;

    void setLayoutEnabled(bool isEnabled);
    void setLayoutCreatorEnabled(bool isEnabled);
    void updateLayoutCreatorFocusBehavior(LayoutCreatorFocusBehavior behavior);
    void setUsesVimNavigationKeys(bool usesVimNavigationKeys);
    // Drops every workspace and the maximize/restore records anchored in one.
    void removeAllWorkspaces();
    // Clears every piece of transient switching and layout state (before a profile change).
    void resetTransientState();

private:
    LayoutSwitchesServices services_;
};

}  // namespace torvane
