/*
 * Runs the workspace event handling against a simulated desktop with only its direct collaborators
 * wired in. One test drives it through desktop notifications between start and stop, the other
 * calls its termination handler directly; both read the outcome from the shortcut flows and the
 * recording workspaces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WiredSwitchingFlows.hpp"
#include "Features/Switching/SwitchingWorkspaceEvents.hpp"

namespace torvane::switching_workspace_events_alone_tests {
namespace {

class SwitchingWorkspaceEventsAloneTest : public testing::SwitchingFlowTest {
protected:
    // Must stay declared before events, whose initializer reads its shortcutGroups and
    // temporaryShortcuts; members are built in declaration order.
    testing::WiredSwitchingFlows flows{*this, parts};
    SwitchingWorkspaceEvents events{{.workspace = desktop.workspace(),
                                     .context = context,
                                     .permissionClient = *permissionClient,
                                     .windowProvider = *provider,
                                     .workspaces = workspaces,
                                     .spaceDiagnosticsLog = logs.loggers.spaceDiagnostics,
                                     .catalog = parts.catalog,
                                     .refreshRunningApps = [this] { parts.refreshRunningApps(); },
                                     .focus = parts.focus,
                                     .shortcutGroups = flows.shortcutGroups,
                                     .temporaryShortcuts = flows.temporaryShortcuts}};
};

TEST_F(SwitchingWorkspaceEventsAloneTest, AnActivationOnALaterTurnEndsTheSelectionOfAGroupThatLeftAnotherAppInFront) {
    events.start();
    // A second start must be harmless: the single stop at the end still has to leave no observers.
    events.start();
    EXPECT_TRUE(events.hasWorkspaceObservers());
    AppShortcutGroup group;
    group.id = testing::numbered(40);
    flows.shortcutGroups.setPendingSelection(PendingShortcutGroupSelection{group, "bundle:org.example.notes", 601});
    // The pending selection names process 601, so bringing 602 to the front counts as another app
    // taking over. It survives the activation itself and goes once settle lets the later turn run.
    desktop.activateApp(602);
    EXPECT_TRUE(flows.shortcutGroups.pendingSelection());
    settle();
    EXPECT_FALSE(flows.shortcutGroups.pendingSelection());
    events.stop();
    EXPECT_FALSE(events.hasWorkspaceObservers());
}

TEST_F(SwitchingWorkspaceEventsAloneTest, ATerminationDropsTheAppsTemporaryShortcutsAndWorkspaceMemberships) {
    ASSERT_EQ(flows.temporaryShortcuts.saveTemporaryShortcut(os::vk::k, "K", runningApp("Mail"), TransientShortcutTarget::app()),
              TemporaryShortcutAssignmentResult::assigned);
    events.handleApplicationTermination(602);
    EXPECT_TRUE(flows.temporaryShortcuts.temporaryShortcutRegistry().shortcuts.empty());
    // The count of 1 catches a repeated forward as well as a missing one.
    EXPECT_EQ(std::ranges::count(workspaces.calls, "handleWorkspaceAppTermination(602)"), 1);
}

}  // namespace
}  // namespace torvane::switching_workspace_events_alone_tests
