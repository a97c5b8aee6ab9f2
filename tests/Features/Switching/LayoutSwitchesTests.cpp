/*
 * Checks the layout switches through the coordinator, with recorders in place of Quick Layout,
 * workspaces, overlay and notices. Each test opens a Layout Creator session where it needs one,
 * flips a switch and compares the exact call lists. The order of those calls is part of what is
 * checked, because a teardown is followed by a registration pass that makes calls of its own. The
 * recorders keep their calls for a whole test, so looped cases clear them first.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Switching/SwitchingTestSupport.hpp"

namespace torvane::testing::layout_switches_tests {
namespace {

using Calls = std::vector<std::string>;

class LayoutSwitchesTest : public SwitchingTest {
protected:
    LayoutSwitchesTest() : SwitchingTest(twoDisplayDesktop()) {}

    // Pairs a window snapshot with its running app, so both have to exist on the two-display
    // desktop built in the constructor.
    SelectedWindow noteA() { return SelectedWindow{windowSnapshot("Notes", "Note A"), runningApp("Notes")}; }
    // An open Layout Creator on Note A, shown in the overlay when `visible`.
    void openLayoutCreator(bool visible) {
        LayoutPlacementCreator session;
        session.mode = LayoutPlacementMode::layoutCreator;
        session.target = noteA();
        session.focusedPreviewTarget = noteA();
        workspaces.setLayoutCreatorSession(session);
        // Any count above zero will do: it lets a test see that removing the workspaces brings it
        // back to 0.
        workspaces.workspaceCount = 2;
        // Session and visible mode are separate states. Leaving the mode alone gives a creator
        // that is open but hidden, for example behind Quick Layout.
        if (visible) quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    }
};

TEST_F(LayoutSwitchesTest, TheTransientResetClearsEverySessionAndHidesWithoutAnimation) {
    coordinator->setPendingShortcutGroupSelection(PendingShortcutGroupSelection{AppShortcutGroup{}, "bundle:x", 601});
    openLayoutCreator(true);

    coordinator->resetTransientState();

    EXPECT_EQ(coordinator->pendingShortcutGroupSelection(), std::nullopt);
    // The hold is cancelled here too (cancelsHold=true), unlike in a registration pass. No
    // cancelsHold=false entry follows, so the transient reset runs no pass.
    EXPECT_EQ(quickLayout.calls(), (Calls{"cancelQuickLayoutWindowPlacement", "resetQuickLayoutContinuation(cancelsHold=true)",
                                          "clearVisibleLayoutPlacement"}));
    EXPECT_EQ(quickLayout.visibleLayoutPlacementMode(), std::nullopt);
    EXPECT_EQ(workspaces.calls, (Calls{"cancelWorkspaceShowTask", "removeLayoutCreatorFocusMonitor", "removeAllWorkspaces"}));
    EXPECT_EQ(workspaces.layoutCreatorSession(), std::nullopt);
    EXPECT_EQ(workspaces.workspaceCount, 0);
    // The transient reset hides at once and also dismisses the notice, while switching layout off
    // animates the hide and leaves notices alone.
    EXPECT_EQ(overlay.hides(), std::vector{LayoutPlacementOverlayDismissal::immediate});
    EXPECT_EQ(notices.dismissals(), 1);
}

TEST_F(LayoutSwitchesTest, SwitchingLayoutOffTearsDownAndHidesWithAnimationOnOnlyStores) {
    coordinator->setLayoutEnabled(true);
    EXPECT_TRUE(settingsStore->settings().isLayoutEnabled);
    // Only the registration pass ran: it ends the continuation session and refreshes the controls.
    EXPECT_EQ(quickLayout.calls(), (Calls{"resetQuickLayoutContinuation(cancelsHold=false)"}));
    EXPECT_EQ(workspaces.calls, (Calls{"updateLayoutCreatorFocusMonitor(false)"}));
    EXPECT_TRUE(overlay.hides().empty());

    openLayoutCreator(true);
    coordinator->setLayoutEnabled(false);
    EXPECT_FALSE(settingsStore->settings().isLayoutEnabled);
    // The list covers both switches: the first entry is the pass after switching on, the next
    // three are the teardown, and the last is the pass after switching off. The teardown has to
    // come first, so that the pass registers against the cleared state.
    EXPECT_EQ(quickLayout.calls(),
              (Calls{"resetQuickLayoutContinuation(cancelsHold=false)", "cancelQuickLayoutWindowPlacement",
                     "resetQuickLayoutContinuation(cancelsHold=true)", "clearVisibleLayoutPlacement",
                     "resetQuickLayoutContinuation(cancelsHold=false)"}));
    // With layout off the pass refreshes no control keys.
    EXPECT_EQ(workspaces.calls,
              (Calls{"updateLayoutCreatorFocusMonitor(false)", "cancelWorkspaceShowTask", "removeAllWorkspaces"}));
    EXPECT_EQ(workspaces.layoutCreatorSession(), std::nullopt);
    EXPECT_EQ(overlay.hides(), std::vector{LayoutPlacementOverlayDismissal::animated});
    EXPECT_EQ(notices.dismissals(), 0);
}

TEST_F(LayoutSwitchesTest, SwitchingWorkspacesOffClosesAnOpenLayoutCreatorOnly) {
    struct Case {
        std::string name;
        bool creatorOpen;
        bool creatorVisible;
        std::vector<LayoutPlacementOverlayDismissal> hides;
    };
    // The middle case has a session while Quick Layout is the visible mode. The overlay is still
    // hidden there, so the hide depends on the open session and not on which mode shows.
    const std::vector<Case> cases{
        {"visible Layout Creator", true, true, {LayoutPlacementOverlayDismissal::animated}},
        {"Layout Creator behind Quick Layout", true, false, {LayoutPlacementOverlayDismissal::animated}},
        {"no Layout Creator", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLayoutPlacementPanelPresenter freshOverlay;
        // Assigning into the existing recorder keeps the object the coordinator was given and
        // drops the hides of the earlier case.
        overlay = freshOverlay;
        workspaces.calls.clear();
        // Set before the creator opens, because a visible creator then replaces this mode and a
        // hidden one leaves it in place.
        quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::quickLayout);
        if (c.creatorOpen) openLayoutCreator(c.creatorVisible);
        // Overrides the 2 set by openLayoutCreator and also applies when no creator is open, so
        // the 0 expected below shows that workspaces go in every case.
        workspaces.workspaceCount = 3;

        coordinator->setLayoutCreatorEnabled(false);

        EXPECT_FALSE(settingsStore->settings().isLayoutCreatorEnabled);
        // The last entry belongs to the registration pass. Its false argument, even in the case
        // where the creator was visible, shows that the visible mode had been cleared before the
        // pass read it.
        EXPECT_EQ(workspaces.calls,
                  (Calls{"cancelWorkspaceShowTask", "removeAllWorkspaces", "updateLayoutCreatorFocusMonitor(false)"}));
        EXPECT_EQ(workspaces.workspaceCount, 0);
        EXPECT_EQ(workspaces.layoutCreatorSession(), std::nullopt);
        // Quick Layout stays the visible mode unless it was the Layout Creator that showed.
        EXPECT_EQ(quickLayout.visibleLayoutPlacementMode(),
                  c.creatorVisible ? std::nullopt : std::optional(LayoutPlacementMode::quickLayout));
        EXPECT_EQ(overlay.hides(), c.hides);
        // Switches the creator back on so that the next case starts from an enabled setting; the
        // calls this makes are cleared at the top of the loop.
        coordinator->setLayoutCreatorEnabled(true);
        EXPECT_TRUE(settingsStore->settings().isLayoutCreatorEnabled);
    }
}

TEST_F(LayoutSwitchesTest, TheFocusBehaviourReachesAnOpenLayoutCreator) {
    struct Case {
        std::string name;
        bool creatorOpen;
        bool creatorVisible;
        LayoutCreatorFocusBehavior behavior;
        Calls calls;
        std::size_t overlayUpdates;
    };
    // The focus state is reset onto the placed window only for the visible creator that assigns
    // newly focused windows; the other two cases clear it. The overlay is redrawn only where the
    // creator is visible, so a hidden session takes the new behaviour without an update.
    const std::vector<Case> cases{
        {"no Layout Creator", false, false, LayoutCreatorFocusBehavior::assignNewlyFocusedWindows,
         {"clearLayoutCreatorFocusState"}, 0},
        {"visible, assigning", true, true, LayoutCreatorFocusBehavior::assignNewlyFocusedWindows,
         {"resetLayoutCreatorFocusState(Note A)"}, 1},
        {"hidden, keeping", true, false, LayoutCreatorFocusBehavior::keepPlacedWindowFocused,
         {"clearLayoutCreatorFocusState"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLayoutPlacementPanelPresenter freshOverlay;
        overlay = freshOverlay;
        workspaces.calls.clear();
        // Changing the focus behaviour leaves a session open, so the one from the previous case
        // has to be removed by hand. Otherwise a case without a creator would still find it.
        workspaces.setLayoutCreatorSession(std::nullopt);
        quickLayout.setVisibleLayoutPlacementMode(std::nullopt);
        if (c.creatorOpen) openLayoutCreator(c.creatorVisible);

        coordinator->updateLayoutCreatorFocusBehavior(c.behavior);

        EXPECT_EQ(settingsStore->settings().layoutCreatorFocusBehavior, c.behavior);
        EXPECT_EQ(workspaces.calls, c.calls);
        // The stored setting alone is not enough: an open session carries its own copy of the
        // behaviour, which must change with it even while hidden.
        if (c.creatorOpen) {
            EXPECT_EQ(workspaces.layoutCreatorSession()->layoutCreatorFocusBehavior, c.behavior);
        }
        // Stops the test on a wrong count, so that back() below is never called on an empty list.
        ASSERT_EQ(overlay.updates().size(), c.overlayUpdates);
        if (c.overlayUpdates > 0) {
            EXPECT_EQ(overlay.updates().back().layoutCreatorFocusBehavior, c.behavior);
            EXPECT_TRUE(overlay.updates().back().isLayoutCreatorSession);
        }
    }
}

TEST_F(LayoutSwitchesTest, TheVimKeysSwitchStoresSavesAndDropsTheGroupSelection) {
    coordinator->setPendingShortcutGroupSelection(PendingShortcutGroupSelection{AppShortcutGroup{}, "bundle:x", 601});
    coordinator->setUsesVimNavigationKeys(true);

    EXPECT_TRUE(settingsStore->settings().usesVimNavigationKeys);
    EXPECT_EQ(coordinator->pendingShortcutGroupSelection(), std::nullopt);
    // Reads the file from disk, because the in-memory settings would look right even if nothing
    // had been saved.
    std::ifstream file(folder.path() / "settings.json");
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto key = saved.find("\"usesVimNavigationKeys\"");
    ASSERT_NE(key, std::string::npos) << saved;
    // Looks for the value only between the key and the end of its line, so a true belonging to a
    // setting on another line cannot satisfy the check. If no newline follows, the count becomes
    // very large and substr stops at the end of the text.
    EXPECT_NE(saved.substr(key, saved.find('\n', key) - key).find("true"), std::string::npos) << saved;
}

}  // namespace
}  // namespace torvane::testing::layout_switches_tests
