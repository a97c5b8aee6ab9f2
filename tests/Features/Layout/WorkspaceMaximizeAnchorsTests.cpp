// The maximize/restore anchors on their own, over the workspace store and the maximize/restore
// records but without the workspace coordinator.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceMaximizeAnchors.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_maximize_anchors_tests {
namespace {

using testing::WorkspaceTest;

// Note A holds the left half of the first display's workspace, Note B the right half.
class WorkspaceMaximizeAnchorsTests : public WorkspaceTest {
public:
    void SetUp() override {
        workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
        // The workspace has to be stored before its layout context can be looked up, and the left
        // frame below is computed from both.
        context = *store().layoutContext(workspace.context);
        noteA = selected("Notes", "Note A");
        // Note A is the first entry stored and holds region 1, so the anchor and leftHalf describe
        // the same member.
        anchor = {workspace.id, workspace.context, workspace.placements[0].id()};
        leftHalf = *WindowLayoutContext::frame({1}, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }

    WorkspaceMaximizeAnchors anchors{store(), maximizeRestoreStore};
    WindowWorkspace workspace;
    // Hides the inherited member of the same name, which other fixtures pass to spawn; in this
    // fixture the name means the layout context.
    WindowLayoutContext context;
    SelectedWindow noteA;
    WorkspaceMaximizeRestoreAnchor anchor;
    Rect leftHalf;
};

TEST_F(WorkspaceMaximizeAnchorsTests, AnAnchorNamesItsMemberOnlyWhileItStillHoldsTheWindow) {
    ASSERT_TRUE(anchors.anchoredPlacement(anchor, noteA));
    EXPECT_EQ(anchors.restoreFrame(anchor, noteA, context), leftHalf);

    // Each entry breaks one part of the anchor: a random workspace id with the right member, then
    // the right workspace with the id of Note B's member.
    const std::vector<std::pair<std::string, WorkspaceMaximizeRestoreAnchor>> stale{
        {"another workspace", {Uuid::random(), workspace.context, anchor.memberID}},
        {"another member", {workspace.id, workspace.context, workspace.placements[1].id()}},
    };
    for (const auto& [name, other] : stale) {
        EXPECT_FALSE(anchors.anchoredPlacement(other, noteA)) << name;
        EXPECT_FALSE(anchors.restoreFrame(other, noteA, context)) << name;
        EXPECT_FALSE(anchors.updateMemberFrame(other, noteA, leftHalf)) << name;
    }
    EXPECT_FALSE(anchors.restoreFrame(anchor, selected("Notes", "Note B"), context)) << "another window";
}

TEST_F(WorkspaceMaximizeAnchorsTests, AMemberFrameIsRememberedThroughItsAnchor) {
    // Insets the half by 10 on each side: 500 by 800 at 0, 0 would become 480 by 780 at 10, 10. It
    // differs from the region's own frame, so the stored bounds can only match through the update.
    const Rect moved(leftHalf.origin.x + 10, leftHalf.origin.y + 10, leftHalf.width() - 20, leftHalf.height() - 20);
    ASSERT_TRUE(anchors.updateMemberFrame(anchor, noteA, moved));
    EXPECT_EQ(store().workspace(workspace.context)->placements[0].member.fingerprint.bounds, moved);
}

TEST_F(WorkspaceMaximizeAnchorsTests, AMaximizedMemberGoesBackToItsRegionsAndAMovedOneLeaves) {
    maximizeRestoreStore.recordMaximizedWindow(noteA, leftHalf, std::nullopt, context,
                                               WindowMaximizeRestoreOrigin::anchored(anchor));
    // The record holds the frame to go back to; the window is then really given the whole
    // available area, so the frame handed to evaluate is a maximized one.
    ASSERT_TRUE(provider->setFrame(context.availableFrame(), noteA.window));
    settle();
    EXPECT_EQ(anchors.evaluate(noteA, *provider->currentFrame(noteA.window), context),
              (WorkspaceMaximizeRestoreEvaluationResult{leftHalf, anchor}));

    // Note B, never maximized, keeps its anchor where the workspace put it, and loses it when moved.
    const auto noteB = selected("Notes", "Note B");
    const WorkspaceMaximizeRestoreAnchor anchorB{workspace.id, workspace.context, workspace.placements[1].id()};
    // There is no frame to restore, since Note B has no record; the anchor alone says that it is
    // still a member in its place.
    EXPECT_EQ(anchors.evaluate(noteB, *provider->currentFrame(noteB.window), context),
              (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchorB}));
    nudge("Note B", 5);
    settle();
    // evaluate changes the store as well as answering: a member found away from its place is taken
    // out of the workspace, so the last check finds Note A alone.
    EXPECT_EQ(anchors.evaluate(noteB, *provider->currentFrame(noteB.window), context),
              WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note A"});
}

}  // namespace
}  // namespace torvane::workspace_maximize_anchors_tests
