/*
 * Checks LayoutSwitches on its own, built directly on the wired flows with no coordinator in
 * between. The fixture hands it the registration, deferred opening and group flows plus a callback
 * that records continuation resets. Each test flips a switch, then reads the stored settings, the
 * registered shortcuts and the recorded overlay calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WiredSwitchingFlows.hpp"
#include "Features/Switching/LayoutSwitches.hpp"

namespace torvane::layout_switches_alone_tests {
namespace {

class LayoutSwitchesAloneTest : public testing::SwitchingFlowTest {
protected:
    void holdGroupSelection() {
        AppShortcutGroup group;
        group.id = testing::numbered(40);
        flows.shortcutGroups.setPendingSelection(PendingShortcutGroupSelection{group, "bundle:org.example.mail", 601});
    }

    // Declared before the switches, which take references into it: members are built in
    // declaration order and destroyed in reverse.
    testing::WiredSwitchingFlows flows{*this, parts};
    // Holds the cancelsHold argument of each reset the switches ask for themselves. Resets made by
    // the registration pass do not arrive here.
    std::vector<bool> switchResets;
    LayoutSwitches switches{{.settingsStore = *settingsStore,
                             .quickLayout = quickLayout,
                             .workspaces = workspaces,
                             .layoutPlacementPresenter = overlay,
                             .transientNoticePresenter = notices,
                             .registration = flows.registration,
                             .deferredOpening = flows.deferredOpening,
                             .shortcutGroups = flows.shortcutGroups,
                             .resetQuickLayoutContinuation = [this](bool cancelsHold) { switchResets.push_back(cancelsHold); }}};
};

TEST_F(LayoutSwitchesAloneTest, TurningLayoutOffTearsItsStateDownAndRegistersWithoutItsKeys) {
    switches.setLayoutEnabled(true);
    // Counted with layout on, so the smaller count after switching off shows that layout shortcuts
    // were dropped.
    const auto withLayout = hotkeyEngine->shortcuts().registrations().size();
    switches.setLayoutEnabled(false);
    EXPECT_FALSE(settingsStore->settings().isLayoutEnabled);
    // Switching on adds no entry; the single true comes from the teardown.
    EXPECT_EQ(switchResets, std::vector<bool>{true});
    EXPECT_LT(hotkeyEngine->shortcuts().registrations().size(), withLayout);
    EXPECT_EQ(quickLayout.callsStartingWith("cancelQuickLayoutWindowPlacement").size(), 1u);
}

TEST_F(LayoutSwitchesAloneTest, TheVimKeysSettingEndsAGroupsSelectionAndTheResetClearsEveryTransientState) {
    holdGroupSelection();
    switches.setUsesVimNavigationKeys(true);
    EXPECT_TRUE(settingsStore->settings().usesVimNavigationKeys);
    EXPECT_FALSE(flows.shortcutGroups.pendingSelection());

    holdGroupSelection();
    switches.resetTransientState();
    EXPECT_FALSE(flows.shortcutGroups.pendingSelection());
    EXPECT_EQ(switchResets, std::vector<bool>{true});
    EXPECT_EQ(quickLayout.callsStartingWith("clearVisibleLayoutPlacement").size(), 1u);
}

}  // namespace
}  // namespace torvane::layout_switches_alone_tests
