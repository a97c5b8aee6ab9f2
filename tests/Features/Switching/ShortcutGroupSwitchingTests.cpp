/*
 * Carries out group presses against a simulated desktop through the coordinator's own group flow.
 * Each press is judged by what changes on the desktop, the last action summary, the focus flashes
 * and the pending selection. Presses within a test build on each other, since each starts from the
 * app the previous one left in front.
 */
#include <gtest/gtest.h>

#include "SwitchingTestSupport.hpp"

namespace torvane::shortcut_group_switching_tests {
namespace {

using testing::SwitchingTest;
using Strings = std::vector<std::string>;

AppIdentity identity(std::string name, std::string bundleIdentifier) {
    return AppIdentity{std::move(bundleIdentifier), std::nullopt, std::move(name)};
}

const AppIdentity notes = identity("Notes", "org.example.notes");
const AppIdentity mail = identity("Mail", "org.example.mail");
const AppIdentity calendar = identity("Calendar", "org.example.calendar");

// The empty action defaults to doing nothing, so only a test that passes one can launch through
// it.
AppShortcutGroup group(std::vector<AppIdentity> members, AppShortcutGroupCycleMode mode,
                       AppShortcutGroupEmptyAction empty = AppShortcutGroupEmptyAction::doNothing()) {
    AppShortcutGroup made;
    made.id = testing::numbered(50);
    made.name = "Group";
    made.members = std::move(members);
    made.cycleMode = mode;
    made.whenNoAppsAreOpen = std::move(empty);
    return made;
}

class ShortcutGroupSwitchingTest : public SwitchingTest {
protected:
    ShortcutGroupSwitchingTest() : SwitchingTest(testing::twoDisplayDesktop()) {}
    // Runs the press to its end, so the desktop can be read right after the call.
    void press(const AppShortcutGroup& g) { run(coordinator->collaborators().shortcutGroups.performShortcutGroup(g)); }
};

// Each action of the group decision, carried out: switch, walk on, already focused, nothing.
TEST_F(ShortcutGroupSwitchingTest, EachActionOfAPressIsCarriedOut) {
    // Starting from Notes, the next member is Calendar, which does not run, so the press lands on
    // Mail.
    const auto running = group({notes, calendar, mail}, AppShortcutGroupCycleMode::runningApps);
    press(running);
    EXPECT_EQ(frontmostName(), "Mail") << "Calendar does not run and is skipped";
    press(running);
    EXPECT_EQ(frontmostName(), "Notes") << "wrapping to the first running member";
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection()) << "only all-apps groups remember";

    changeSettings([](AppSettings& s) { s.showsFocusedWindowFlash = true; });
    // Counted here so that flashes from the two switches above do not enter the comparison.
    const auto flashesBefore = flashes.flashes().size();
    // Of these two members only Notes runs, and it is already in front, so there is nowhere to go
    // and the press only flashes and reports.
    press(group({notes, calendar}, AppShortcutGroupCycleMode::runningApps));
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Notes");
    ASSERT_EQ(flashes.flashes().size(), flashesBefore + 1);
    EXPECT_EQ(flashes.flashes().back().style, FocusedWindowFlashStyle::alreadyFocused);
    EXPECT_EQ(frontmostName(), "Notes");

    press(group({calendar}, AppShortcutGroupCycleMode::runningApps));
    // The summary left by the previous press doubles as proof that this one reported nothing.
    EXPECT_EQ(coordinator->lastActionSummary(), "Already focused Notes") << "nothing happens";
    EXPECT_FALSE(desktop.pidOfApp("Calendar"));
    // The same group again, differing only in its empty action, so the launch can come from
    // nothing else.
    press(group({calendar}, AppShortcutGroupCycleMode::runningApps, AppShortcutGroupEmptyAction::open(calendar)));
    EXPECT_TRUE(desktop.pidOfApp("Calendar")) << "the empty action launches its member";
}

TEST_F(ShortcutGroupSwitchingTest, AnAllAppsGroupRemembersItsChoiceUntilAnotherSwitch) {
    const auto all = group({notes, mail, calendar}, AppShortcutGroupCycleMode::allApps);
    press(all);
    EXPECT_EQ(frontmostName(), "Mail");
    ASSERT_TRUE(coordinator->pendingShortcutGroupSelection());
    EXPECT_EQ(coordinator->pendingShortcutGroupSelection()->memberKey, "bundle:org.example.mail");
    // Records the process that was in front before the switch, not Mail's. That is the app whose
    // staying in front keeps a selection valid.
    EXPECT_EQ(coordinator->pendingShortcutGroupSelection()->focusedAppPID, desktop.pidOfApp("Notes"));

    // An ordinary app shortcut ends the selection, while the group's own switch to Mail above did
    // not.
    switchTo(binding(2, "Notes", "org.example.notes"));
    EXPECT_FALSE(coordinator->pendingShortcutGroupSelection()) << "a switch of another source clears it";
}

}  // namespace
}  // namespace torvane::shortcut_group_switching_tests
