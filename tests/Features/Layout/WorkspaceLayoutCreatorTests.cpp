/*
 * Drives the layout creator through its controls and checks the frames, store, session, log and
 * notices that result. Opening gives a session with a selected region; arrows move the selection,
 * and placing puts a window there, after which the session moves on to a free region or the editor
 * closes because none is left. Placing on a held region swaps the two windows if the incoming one
 * is a member already, and otherwise replaces the holder. Regions and frames needed later are
 * copied before the step that changes the session.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_layout_creator_tests {
namespace {

using testing::WorkspaceTest;
using Control = LayoutCreatorControl;

// Over Quick Layout itself, whose selection mover the editor's arrows use.
class WorkspaceLayoutCreatorTests : public WorkspaceTest {
public:
    WorkspaceLayoutCreatorTests() : WorkspaceTest(testing::twoDisplayDesktop(), true) {}
    void press(const Control& control) {
        workspaces().handleLayoutCreatorControl(control);
        settle();
    }
    // The frame of the regions in the open session's layout.
    Rect regionFrame(LayoutRegionIDSet regions) {
        // Both dereferences are unchecked: a session has to be open, and the regions have to be
        // part of its layout.
        const auto& session = *workspaces().layoutCreatorSession();
        return *WindowLayoutContext::frame(regions, session.selection.regions(session.context));
    }
    Rect frameOf(std::string_view app, std::string_view title) {
        return *provider->currentFrame(windowSnapshot(app, title));
    }
    bool isOpen() { return quickLayoutCoordinator->visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator; }
};

TEST_F(WorkspaceLayoutCreatorTests, PlacesWindowsUntilEveryRegionIsHeldThenCloses) {
    workspaces().openLayoutCreator();
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace opened");
    EXPECT_EQ(workspaces().layoutCreatorSession()->focusedPreviewTarget->window.title, "Note A");

    press(Control::move(LayoutPlacementDirection::right));
    // The regions are copied, since placing moves the session's selection on and the new selection
    // is compared with this one below.
    const auto selected = workspaces().layoutCreatorSession()->selection.selectedSet();
    const Rect right = regionFrame(selected);
    press(Control::placeFocused());
    EXPECT_TRUE(frameOf("Notes", "Note A").isApproximatelyEqual(right, 1));
    EXPECT_EQ(coordinator->lastActionSummary(), "Added Notes to workspace");
    ASSERT_TRUE(isOpen());
    const auto& session = *workspaces().layoutCreatorSession();
    EXPECT_EQ(session.layoutCreatorPlacedWindowCount, 1);
    EXPECT_FALSE(session.selection.selectedSet() == selected) << "moves on to the free region";
    // The next window to work on is focused and previewed.
    EXPECT_EQ(session.focusedPreviewTarget->window.title, focusedTitle("Notes"));
    EXPECT_NE(focusedTitle("Notes"), "Note A");
    // The title and the left frame are kept before the next press, which fills the last region and
    // closes the editor, so the session need not be read afterwards.
    const auto second = focusedTitle("Notes");
    const Rect left = regionFrame(session.selection.selectedSet());

    press(Control::placeFocused());
    EXPECT_TRUE(frameOf("Notes", second).isApproximatelyEqual(left, 1));
    EXPECT_FALSE(isOpen()) << "the last free region filled establishes the workspace";
    EXPECT_EQ(coordinator->lastActionSummary(), "Added Notes to workspace");
    ASSERT_EQ(store().workspaces().size(), 1U);
    EXPECT_TRUE(store().workspaces().front().isEstablished);
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement committed").size(), 2U);
    EXPECT_EQ(signals.named("layout.quick.applied").size(), 2U);
}

// Swapping and replacing reach held regions: once every region is held, the reopened editor steps
// from slot to slot.
TEST_F(WorkspaceLayoutCreatorTests, SwappingTradesSlotsAndReplacingSendsTheHolderAway) {
    workspaces().openLayoutCreator();
    press(Control::move(LayoutPlacementDirection::right));
    const auto rightRegions = workspaces().layoutCreatorSession()->selection.selectedSet();
    const Rect right = regionFrame(rightRegions);
    workspaces().placeWindowInLayoutCreatorSlot(selected("Notes", "Note A"));
    // The right slot is filled first and the session then selects the left one, so Note A ends up
    // on the right and Note B on the left.
    const auto leftRegions = workspaces().layoutCreatorSession()->selection.selectedSet();
    const Rect left = regionFrame(leftRegions);
    workspaces().placeWindowInLayoutCreatorSlot(selected("Notes", "Note B"));
    // Reads the word after operation= in the newest transaction line, which has to exist already;
    // 10 is the length of that key with its equals sign. From "operation=swap " it takes swap, and
    // if the field ends the line, substr stops at the end.
    const auto lastOperation = [&] {
        const auto lines = logs.withPrefix("Switching", "workspace-placement transaction");
        const auto start = lines.back().find("operation=") + 10;
        return lines.back().substr(start, lines.back().find(' ', start) - start);
    };
    EXPECT_EQ(lastOperation(), "add");
    ASSERT_FALSE(isOpen()) << "every region is held";

    // Note B onto Note A's slot: they trade.
    workspaces().openLayoutCreator();
    // The reopened editor starts on the left slot, held by Note B, although no region is free; one
    // step to the right reaches Note A's.
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), leftRegions);
    press(Control::move(LayoutPlacementDirection::right));
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), rightRegions);
    workspaces().placeWindowInLayoutCreatorSlot(selected("Notes", "Note B"));
    EXPECT_EQ(lastOperation(), "swap");
    // The summary reads the same for a swap and a replacement, so the logged operation is checked
    // as well to tell them apart.
    EXPECT_EQ(coordinator->lastActionSummary(), "Replaced workspace window with Notes");
    EXPECT_TRUE(frameOf("Notes", "Note B").isApproximatelyEqual(right, 1));
    EXPECT_TRUE(frameOf("Notes", "Note A").isApproximatelyEqual(left, 1));
    EXPECT_EQ(memberTitles(store().workspaces().front().context), (std::vector<std::string>{"Note A", "Note B"}));

    // Note C, no member, onto Note B's slot: Note B takes Note C's spot and leaves the workspace.
    const Rect noteCBefore = frameOf("Notes", "Note C");
    workspaces().openLayoutCreator();
    press(Control::move(LayoutPlacementDirection::right));
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), rightRegions);
    workspaces().placeWindowInLayoutCreatorSlot(selected("Notes", "Note C"));
    EXPECT_EQ(lastOperation(), "replace");
    EXPECT_EQ(coordinator->lastActionSummary(), "Replaced workspace window with Notes");
    EXPECT_TRUE(frameOf("Notes", "Note B").isApproximatelyEqual(noteCBefore, 1));
    EXPECT_TRUE(frameOf("Notes", "Note C").isApproximatelyEqual(right, 1));
    EXPECT_EQ(memberTitles(store().workspaces().front().context), (std::vector<std::string>{"Note A", "Note C"}));
}

TEST_F(WorkspaceLayoutCreatorTests, AWindowThatRefusesItsFrameLeavesTheWorkspaceAsItWas) {
    workspaces().openLayoutCreator();
    press(Control::move(LayoutPlacementDirection::right));
    press(Control::placeFocused());
    // A copy, not a reference, so that the comparison after the refused placement sets the stored
    // workspace against its earlier state.
    const auto before = store().workspaces().front();
    // After the first placement the focus goes to the next window to work on, so this is the one
    // the second placeFocused tries to place.
    const auto next = focusedTitle("Notes");
    desktop.windowFrames().setWindowRefusesFrameWrites(window(next), true);
    press(Control::placeFocused());
    EXPECT_EQ(store().workspaces().front(), before);
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not place that window in the workspace");
    EXPECT_EQ(overlayNoticeMessages().back(), "Could not place that window in the workspace");
    const auto failures = logs.withPrefix("Switching", "workspace-placement failed");
    ASSERT_EQ(failures.size(), 1U) << "the transaction's own line, no second one";
    EXPECT_NE(failures.front().find("reason=incoming-requested-frame-rejected"), std::string::npos) << failures.front();
    // A refusal does not end the session: the editor stays open and waits for another window to be
    // chosen.
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(workspaces().layoutCreatorSession()->isAwaitingAppSelection);
}

TEST_F(WorkspaceLayoutCreatorTests, HidingKeepsTheWorkspaceAndDeletingRemovesIt) {
    workspaces().openLayoutCreator();
    press(Control::move(LayoutPlacementDirection::right));
    // No window has been placed at this point, yet hiding still keeps the workspace, with the two
    // regions its layout has after one move to the right.
    press(Control::hideEditor());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace hidden");
    ASSERT_EQ(store().workspaces().size(), 1U);
    EXPECT_EQ(store().workspaces().front().layout.root.regionIDs().size(), 2U) << "the layout as edited";

    workspaces().openLayoutCreator();
    press(Control::deleteWorkspace());
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(store().workspaces().empty());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace deleted");
    EXPECT_EQ(notices.presentations().back().content.title, "Workspace deleted");
}

TEST_F(WorkspaceLayoutCreatorTests, ASessionWhoseWorkspaceWentCannotPlace) {
    workspaces().openLayoutCreator();
    // The session is copied, so it still names the workspace after the store has been emptied;
    // placing with it then finds no such workspace.
    const auto session = *workspaces().layoutCreatorSession();
    store().removeAll();
    workspaces().placeWindowInWorkspace(session, selected("Notes", "Note A"));
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace is no longer available");
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement failed"),
              std::vector<std::string>{"workspace-placement failed reason=workspace-unavailable app=Notes"});
    // The applied signal is sent for the refused attempt as well. Opening sends none: the first
    // test counts two signals for one opening and two placements.
    EXPECT_EQ(signals.named("layout.quick.applied").size(), 1U);
}

// Mail quits while the editor shows Inbox in the right region: the region is free again for the
// arrows, the overlay says so, and filling it keeps Note A.
TEST_F(WorkspaceLayoutCreatorTests, AnAppQuittingFreesItsRegionsInTheOpenEditor) {
    // Nothing in the test tells the editor that Mail has quit, so the coordinator is started first
    // in order to notice it.
    coordinator->start();
    const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}});
    workspaces().openLayoutCreator();
    ASSERT_TRUE(isOpen());
    ASSERT_EQ(workspaces().layoutCreatorSession()->rememberedPlacements.size(), 2U);
    // Both regions are held and the selection starts on region 1, so the quit frees a region other
    // than the selected one.
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), LayoutRegionIDSet{1});

    desktop.terminateApp(*desktop.pidOfApp("Mail"));
    settle();
    ASSERT_TRUE(isOpen());
    const auto& session = *workspaces().layoutCreatorSession();
    EXPECT_EQ(session.layoutCreatorPlacedWindowCount, 1);
    ASSERT_EQ(session.rememberedPlacements.size(), 1U);
    EXPECT_EQ(session.rememberedPlacements.front().target.window.title, "Note A");
    ASSERT_FALSE(overlay.updates().empty());
    // The overlay has to get an update of its own with the reduced placements; a change to the
    // session alone would leave Inbox on display.
    EXPECT_EQ(overlay.updates().back().rememberedPlacements.size(), 1U);
    EXPECT_EQ(overlay.updates().back().layoutCreatorPlacedWindowCount, 1);

    press(Control::move(LayoutPlacementDirection::right));
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), LayoutRegionIDSet{2});
    workspaces().placeWindowInLayoutCreatorSlot(selected("Notes", "Note B"));
    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note A", "Note B"}));
}

TEST_F(WorkspaceLayoutCreatorTests, RefusedWhileWorkspacesAreOff) {
    // The setting goes off before the editor is opened, so opening itself is refused, with a
    // single notice that repeats the summary.
    changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = false; });
    workspaces().openLayoutCreator();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspaces are off in Settings.");
    EXPECT_EQ(overlayNoticeMessages(), std::vector<std::string>{"Workspaces are off in Settings."});
}

}  // namespace
}  // namespace torvane::workspace_layout_creator_tests
