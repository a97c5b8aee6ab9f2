/*
 * Resizes a stored workspace from inside the open editor and follows the result through the
 * layout, the windows and the editor's session. A test stores the workspace, opens the editor on
 * it, then presses a control and lets the desktop settle. Frames are compared with regions
 * computed from a given copy of the workspace, so the old and the new layout can both be measured.
 * The layout in the store and the windows on screen must change together or not at all, since
 * members are later recognised by their remembered frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_editor_resize_tests {
namespace {

using testing::WorkspaceTest;
using Control = LayoutCreatorControl;

// Note A and Inbox side by side; the editor opens with the left region selected.
class WorkspaceEditorResizeTests : public WorkspaceTest {
public:
    WorkspaceEditorResizeTests() {
        // Without animation the windows have their final frames as soon as a press has settled,
        // with no need to advance the clock. The animation test turns it on again.
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
    }
    WindowWorkspace twoMembers() {
        auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}});
        workspaces().openLayoutCreator();
        return workspace;
    }
    void press(const Control& control) {
        workspaces().handleLayoutCreatorControl(control);
        settle();
    }
    bool isOpen() { return quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator; }
    Rect frameOf(std::string_view app, std::string_view title) { return *provider->currentFrame(windowSnapshot(app, title)); }
    // Measures regions in the layout of the workspace passed in, not of the stored one. Passing
    // `before` gives the old border and passing `stored` the new one.
    Rect regionFrame(const WindowWorkspace& workspace, LayoutRegionIDSet regions) {
        const auto context = *store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }
    static constexpr auto larger = QuickLayoutSizeAdjustment::larger;
};

TEST_F(WorkspaceEditorResizeTests, AStepMovesTheBorderAndEveryMemberWithIt) {
    const auto before = twoMembers();
    const auto selected = workspaces().layoutCreatorSession()->selection.selectedSet();
    ASSERT_EQ(selected, LayoutRegionIDSet{1});
    // Taken from the old layout, before the press moves the border.
    const double halfWidth = regionFrame(before, {1}).width();
    press(Control::adjustSize(larger));

    const auto stored = *store().workspace(before.context);
    EXPECT_NE(stored.layout.root, before.layout.root);
    const Rect left = regionFrame(stored, {1});
    // Half is 8/16 of the width and a step makes it 9/16. With a half of 800 the whole is 1600,
    // and the left region grows to 900.
    EXPECT_NEAR(left.width(), halfWidth * 2 * 9 / 16, 2) << "one sixteenth more on the standard grid";
    EXPECT_TRUE(frameOf("Notes", "Note A").isApproximatelyEqual(left, 1));
    EXPECT_TRUE(frameOf("Mail", "Inbox").isApproximatelyEqual(regionFrame(stored, {2}), 1));
    EXPECT_EQ(coordinator->lastActionSummary(), "Resized workspace");
    EXPECT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), selected) << "the same regions stay selected";
    // The session must hold the new layout too; a next step taken from the old root would undo
    // this one.
    EXPECT_EQ(workspaces().layoutCreatorSession()->selection.root, stored.layout.root);
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-editor"),
              std::vector<std::string>{"workspace-editor resize committed workspace=" + stored.id.text() +
                                       " axis=horizontal memberCount=2"});
    auto pruned = stored;
    EXPECT_FALSE(store().prune(pruned)) << "members remember their new frames";
}

TEST_F(WorkspaceEditorResizeTests, AClosedMemberFailsTheResizeBeforeAnythingMoves) {
    const auto before = twoMembers();
    const Rect noteA = frameOf("Notes", "Note A");
    // Closed while the editor is open, so the session still counts Inbox as a member when the
    // resize begins.
    desktop.closeWindow(window("Inbox"));
    settle();
    press(Control::adjustSize(larger));
    // The whole workspace is compared: the layout is unchanged, and the closed member's placement
    // has not been removed either.
    EXPECT_EQ(*store().workspace(before.context), before);
    EXPECT_EQ(frameOf("Notes", "Note A"), noteA);
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace could not be resized");
    EXPECT_EQ(overlayNoticeMessages().back(), "Workspace could not be resized");
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-editor"),
              std::vector<std::string>{"workspace-editor resize failed workspace=" + before.id.text()});
}

TEST_F(WorkspaceEditorResizeTests, TheWholeLayoutSelectedHasNoSplitToStep) {
    // One region fills the layout, so there is no border to move and nothing to even out. Both
    // controls must then pass silently, with no log line, no notice and no change in the store.
    const auto before = storeWorkspace("h(1)", {{"Notes", "Note A", {1}}});
    workspaces().openLayoutCreator();
    press(Control::adjustSize(larger));
    press(Control::equalize());
    EXPECT_EQ(*store().workspace(before.context), before);
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-").empty());
    EXPECT_TRUE(overlay.notices().empty());
}

// The editor closing while the windows animate must not leave the store on the old layout: its
// members, moved by the committed transaction, would all be pruned.
TEST_F(WorkspaceEditorResizeTests, ClosingTheEditorMidAnimationStillRecordsTheNewLayout) {
    changeSettings([](AppSettings& s) {
        s.animatesQuickLayoutPlacement = true;
        s.quickLayoutAnimationDuration = 0.2;
    });
    const auto before = twoMembers();
    press(Control::adjustSize(larger));
    // 50 of the animation's 200 ms. The store must still hold the old layout, because the new one
    // is recorded only when the windows have arrived.
    advance(std::chrono::milliseconds(50));
    ASSERT_EQ(*store().workspace(before.context), before) << "still animating";
    desktop.switchSpace(display(0), 2);
    settle();
    // Closes the editor because its Space is no longer the one showing; the animation goes on
    // without it.
    workspaces().handleWorkspaceSpaceChange();
    ASSERT_FALSE(isOpen());
    // Far beyond the 150 ms left, so the move has ended and the new layout has been recorded with
    // the editor gone.
    advance(std::chrono::seconds(2));

    const auto stored = *store().workspace(before.context);
    EXPECT_NE(stored.layout.root, before.layout.root);
    EXPECT_TRUE(frameOf("Notes", "Note A").isApproximatelyEqual(regionFrame(stored, {1}), 1));
    // Returns to the members' Space before pruning, so that they are looked up where they were
    // placed.
    desktop.switchSpace(display(0), 1);
    settle();
    auto pruned = stored;
    EXPECT_FALSE(store().prune(pruned)) << "every member stays";
    EXPECT_EQ(pruned.placements.size(), 2U);
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-editor").empty()) << "no notice and no line once closed";
}

}  // namespace
}  // namespace torvane::workspace_editor_resize_tests
