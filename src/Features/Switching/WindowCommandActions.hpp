#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Features/Layout/LayoutPlacementPanelPresenting.hpp"
#include "Features/Layout/QuickLayoutCoordinating.hpp"
#include "Platform/Accessibility/SelectedWindow.hpp"
#include "Features/Layout/WorkspaceCoordinating.hpp"
#include "Features/Switching/AppSwitchActivityFeed.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Features/Switching/AppSwitchResult.hpp"
#include "Features/Switching/AppSwitcher.hpp"
#include "Features/Switching/DeferredQuickLayoutOpener.hpp"
#include "Features/Switching/DirectWindowCommand.hpp"
#include "Features/Switching/DirectWindowTargetResolution.hpp"
#include "Features/Switching/SwitchWindowSelection.hpp"
#include "Features/Switching/TemporaryShortcuts.hpp"
#include "Features/Switching/WindowHistoryNavigation.hpp"
#include "Foundation/Task.hpp"
#include "OS/CurrentApplication.hpp"
#include "Platform/Accessibility/AccessibilityPermissionClient.hpp"
#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// What the window and app command actions work with; everything must outlive them.
struct WindowCommandActionsServices {
    SettingsStore& settingsStore;
    AccessibilityPermissionClient& permissionClient;
    AccessibilityWindowProvider& windowProvider;
    // Placements go through Quick Layout with its overlay hidden.
    QuickLayoutCoordinating& quickLayout;
    WorkspaceCoordinating& workspaces;
    LayoutPlacementPanelPresenting& layoutPlacementPresenter;
    // The program itself: a command without an app never acts on it.
    os::CurrentApplication& currentApplication;
    const ApplicationCatalog& catalog;
    // Reads the running apps again (and prunes what depends on them).
    std::function<void()> refreshRunningApps;
    // The activity feed tells whether anything happened during a placement.
    AppSwitchActivityFeed& feed;
    // Its cursor names the window the user was last at when this program is in front.
    WindowHistoryNavigation& history;
    AppSwitcher& switcher;
    SwitchWindowSelection& selection;
    DeferredQuickLayoutOpener& deferredOpening;
    TemporaryShortcuts& temporaryShortcuts;
};

// The window and app actions of the command interface: resolve the app and window a command acts
// on, then drive the placement through Quick Layout with its overlay hidden (so commands and the
// Hyper hold share one placement path), cycle an app's or a workspace's windows, show a workspace,
// give a temporary shortcut, and judge what happened.
//
// Main thread. Its tasks hold it weakly.
class WindowCommandActions {
public:
    explicit WindowCommandActions(WindowCommandActionsServices services) : services_(std::move(services)) {}
    WindowCommandActions(const WindowCommandActions&) = delete;
    WindowCommandActions& operator=(const WindowCommandActions&) = delete;

    // The app a command acts on (refreshing the running apps first): the request's, else the app in
    // front unless it is this program, else the app of the history's current entry.
    std::optional<RunningAppSnapshot> commandTargetApplication(const std::optional<AppSwitchRequest>& request);
    // While the welcome's window practice shows, the program in front is a target too: the user
    // practises Quick Layout on the settings window itself.
    void setTargetsOwnFrontWindow(bool targetsOwnFrontWindow) { targetsOwnFrontWindow_ = targetsOwnFrontWindow; }
    bool targetsOwnFrontWindow() const { return targetsOwnFrontWindow_; }
    // The window a command acts on: the app's focused candidate, else the one window selection picks.
    DirectWindowTargetResolution resolveDirectWindowTarget(const std::optional<AppSwitchRequest>& request);
    // Judges a placement from the activity feed and the window's frame before and now.
    DirectWindowCommandResult directWindowCommandOutcome(const SelectedWindow& target, std::optional<Rect> frameBefore,
                                                         std::uint64_t activitySequence);

    Task<DirectWindowCommandResult> performWindowPlacementCommand(DirectWindowCommand command,
                                                                  std::optional<AppSwitchRequest> request);
    Task<AppSwitchResult> performWindowCycleCommand(std::optional<AppSwitchRequest> request);
    WorkspaceCycleResult performWorkspaceCommand(std::optional<AppSwitchRequest> request);
    Task<WorkspaceShowResult> performWorkspaceShowCommand(std::optional<AppSwitchRequest> request,
                                                          std::optional<Uuid> workspaceID);
    TemporaryShortcutAssignmentResult performShortcutCommand(std::uint32_t keyCode, std::string keyName, bool windowTarget,
                                                             std::optional<AppSwitchRequest> request);

private:
    // Leaves a placement command's Quick Layout closed.
    void closeCommandQuickLayout();
    const AppSettings& settings() const { return services_.settingsStore.settings(); }

    WindowCommandActionsServices services_;
    bool targetsOwnFrontWindow_ = false;
    // Tasks hold this object only through this.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane
