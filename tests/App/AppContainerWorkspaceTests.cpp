#include <algorithm>

#include <gtest/gtest.h>

#include "AppContainerTestSupport.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"

namespace torvane::app_container_workspace_tests {
namespace {

// The program's own workspaces: the Layout Creator builds one on its desktop, and the workspace
// command (what the command-line tool and the URL scheme send) cycles it.
TEST_F(AppContainerTest, TheWorkspaceCommandCyclesAWorkspaceTheLayoutCreatorBuilt) {
    AppContainer container(options());
    container.start();
    container.desktop().setAccessibilityTrusted(true);
    auto& switching = container.coordinator();
    EXPECT_EQ(switching.performWorkspaceCommand(std::nullopt), WorkspaceCycleResult::workspaceNotFound);

    // The browser's first window in front, as the user would have it.
    switching.refreshRunningApps();
    const auto& apps = switching.runningApps();
    const auto browser = std::ranges::find(apps, os::ProcessID{402}, &RunningAppSnapshot::processIdentifier);
    ASSERT_NE(browser, apps.end());
    const auto windows = container.windows().provider().windows(*browser, false, false);
    ASSERT_FALSE(windows.empty());
    ASSERT_TRUE(switching.collaborators().focus.focusWindow(windows.front(), *browser));

    auto& workspaces = container.workspaces();
    workspaces.openLayoutCreator();
    ASSERT_TRUE(workspaces.layoutCreatorSession());
    workspaces.handleLayoutCreatorControl(LayoutCreatorControl::placeFocused());
    ASSERT_EQ(workspaces.store().workspaces().size(), 1U) << switching.lastActionSummary();
    EXPECT_EQ(workspaces.store().workspaces().front().placements.size(), 1U) << switching.lastActionSummary();
    workspaces.hideWorkspace();

    EXPECT_EQ(switching.performWorkspaceCommand(std::nullopt), WorkspaceCycleResult::focused)
        << switching.lastActionSummary();
    container.stop();
}

}  // namespace
}  // namespace torvane::app_container_workspace_tests
