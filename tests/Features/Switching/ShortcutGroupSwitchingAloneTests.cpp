/*
 * Checks ShortcutGroupSwitching without a coordinator, joined to the settings, catalog, feed,
 * focus and switcher of the shared fixture. A press is run to its end and then judged by the app
 * in front and by the pending selection it leaves. The other two tests call single handlers
 * directly, to check when a selection is dropped and what is reported for a member already in
 * front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/ShortcutGroupSwitching.hpp"

namespace torvane::shortcut_group_switching_alone_tests {
namespace {

class ShortcutGroupSwitchingAloneTest : public testing::SwitchingFlowTest {
protected:
    // Mail comes first, so a press picks it both when Notes is in front, by wrapping, and when
    // neither member is.
    static AppShortcutGroup group(AppShortcutGroupCycleMode mode) {
        AppShortcutGroup made;
        made.id = testing::numbered(40);
        made.name = "Mail and Notes";
        made.cycleMode = mode;
        made.members = {AppIdentity{"org.example.mail", std::nullopt, "Mail"}, AppIdentity{"org.example.notes", std::nullopt, "Notes"}};
        return made;
    }

    ShortcutGroupSwitching groups{{.settingsStore = *settingsStore,
                                   .permissionClient = *permissionClient,
                                   .workspaces = workspaces,
                                   .focusedWindowFlashPresenter = flashes,
                                   .catalog = parts.catalog,
                                   .refreshRunningApps = [this] { parts.refreshRunningApps(); },
                                   .feed = parts.feed,
                                   .focus = parts.focus,
                                   .switcher = parts.switcher}};
};

TEST_F(ShortcutGroupSwitchingAloneTest, APressSwitchesToTheNextMemberAndRemembersItsChoice) {
    // run drives the press to completion; the app in front is read only after that.
    run(groups.performShortcutGroup(group(AppShortcutGroupCycleMode::allApps)));
    EXPECT_EQ(frontmostName(), "Mail");
    ASSERT_TRUE(groups.pendingSelection());
    EXPECT_EQ(groups.pendingSelection()->memberKey, "bundle:org.example.mail");
    // The group's own switch does not end its selection.
    EXPECT_EQ(parts.endedGroupSelections, 0);
}

TEST_F(ShortcutGroupSwitchingAloneTest, ASelectionHoldsOnlyWhileTheAppItLeftInFrontStaysThere) {
    // 602 is recorded as the process in front when Mail was chosen.
    groups.setPendingSelection(PendingShortcutGroupSelection{group(AppShortcutGroupCycleMode::allApps), "bundle:org.example.mail", 602});
    // Has to come before the activation of 601, which drops the selection for good.
    groups.handleApplicationActivation(602);
    EXPECT_TRUE(groups.pendingSelection());
    groups.handleApplicationActivation(601);
    EXPECT_FALSE(groups.pendingSelection());
}

TEST_F(ShortcutGroupSwitchingAloneTest, TheMemberInFrontOfARunningAppsGroupIsSaidToBeFocused) {
    // Calls the handler without a press, so the summary comes from it alone.
    groups.handleShortcutGroupAlreadyFocused(AppIdentity{"org.example.notes", std::nullopt, "Notes"});
    EXPECT_EQ(parts.feed.lastActionSummary(), "Already focused Notes");
}

}  // namespace
}  // namespace torvane::shortcut_group_switching_alone_tests
