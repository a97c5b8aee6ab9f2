#pragma once

#include <functional>
#include <optional>

#include "Features/Layout/FocusedWindowFlashPresenting.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitcher.hpp"
#include "Features/Switching/ShortcutGroupResolver.hpp"
#include "Features/Switching/SwitchWindowFocus.hpp"
#include "Foundation/Task.hpp"
#include "OS/Workspace.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/AppShortcutGroup.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What shortcut groups work with; everything must outlive them.
struct ShortcutGroupSwitchingServices {
    SettingsStore& settingsStore;
    AccessibilityPermissionClient& permissionClient;
    WorkspaceCoordinating& workspaces;
    FocusedWindowFlashPresenting& focusedWindowFlashPresenter;
    const ApplicationCatalog& catalog;
    // Reads the running apps again (and prunes what depends on them).
    std::function<void()> refreshRunningApps;
    AppSwitchActivityFeed& feed;
    SwitchWindowFocus& focus;
    AppSwitcher& switcher;
};

// Shortcut groups: one key walks through several apps in the group's order. The decision is the
// pure `decideShortcutGroupPress`; an all-apps group remembers its last choice (the pending
// selection), so quick presses walk on while a launched app has not come to the front yet. The
// pending selection holds only while the app it left in front stays there.
//
// Main thread.
class ShortcutGroupSwitching {
public:
    explicit ShortcutGroupSwitching(ShortcutGroupSwitchingServices services) : services_(std::move(services)) {}
    ShortcutGroupSwitching(const ShortcutGroupSwitching&) = delete;
    ShortcutGroupSwitching& operator=(const ShortcutGroupSwitching&) = delete;

    Task<void> performShortcutGroup(AppShortcutGroup group);
    void handleShortcutGroupAlreadyFocused(const AppIdentity& member);

    const std::optional<PendingShortcutGroupSelection>& pendingSelection() const { return pendingSelection_; }
    void setPendingSelection(std::optional<PendingShortcutGroupSelection> selection) {
        pendingSelection_ = std::move(selection);
    }
    // An app came to the front: the pending selection ends unless it is the app the group left there.
    void handleApplicationActivation(os::ProcessID processIdentifier);

private:
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    ShortcutGroupSwitchingServices services_;
    std::optional<PendingShortcutGroupSelection> pendingSelection_;
};

}  // namespace torvane
