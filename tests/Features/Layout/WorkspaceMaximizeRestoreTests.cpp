/*
 * Checks what comes back when a workspace member is evaluated for maximize and restore. A
 * maximized member yields the frame of its regions and the anchor naming workspace and member; one
 * that is not maximized yields just the anchor, as long as it sits where it was put. Evaluation
 * also changes state: it renews a record made under another gap and takes a moved window out of
 * the workspace. The first group asks through the coordinator, the second calls the anchors
 * directly on the same setup.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceMaximizeAnchors.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_maximize_restore_tests {
namespace {

using testing::WorkspaceTest;

// Note A is the member of the first display's workspace that holds the left half.
class WorkspaceMaximizeRestoreTests : public WorkspaceTest {
public:
    void SetUp() override {
        workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
        context = *store().layoutContext(workspace.context);
        noteA = selected("Notes", "Note A");
        anchor = {workspace.id, workspace.context, workspace.placements[0].id()};
        leftHalf = *WindowLayoutContext::frame({1}, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }
    // Maximizes Note A as a member: its record goes back to `restoreFrame`.
    void maximizeAsMember(const WindowLayoutContext& recordedIn) {
        maximizeRestoreStore.recordMaximizedWindow(noteA, leftHalf, std::nullopt, recordedIn,
                                                   WindowMaximizeRestoreOrigin::anchored(anchor));
        // A fatal assertion returns only from this helper, not from the calling test, which would
        // go on with the window unmoved.
        ASSERT_TRUE(provider->setFrame(recordedIn.availableFrame(), noteA.window));
        settle();
    }
    WorkspaceMaximizeRestoreEvaluationResult evaluate() {
        return workspaces().maximizeRestoreEvaluation(noteA, *provider->currentFrame(noteA.window), context);
    }

    WindowWorkspace workspace;
    WindowLayoutContext context;
    SelectedWindow noteA;
    WorkspaceMaximizeRestoreAnchor anchor;
    Rect leftHalf;
};

TEST_F(WorkspaceMaximizeRestoreTests, AMaximizedMemberGoesBackToItsRegions) {
    maximizeAsMember(context);
    EXPECT_EQ(evaluate(), (WorkspaceMaximizeRestoreEvaluationResult{leftHalf, anchor}));
}

TEST_F(WorkspaceMaximizeRestoreTests, AMaximizedMemberOfADeletedWorkspaceEndsQuietly) {
    maximizeAsMember(context);
    store().removeWorkspace(workspace.context);
    // Without the workspace there is neither a frame nor an anchor to give, so the result is
    // empty. The record does not stay behind, and no membership line is logged, as no member is
    // removed.
    EXPECT_EQ(evaluate(), WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_TRUE(maximizeRestoreStore.records().empty());
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-membership").empty());
}

TEST_F(WorkspaceMaximizeRestoreTests, AfterAGapChangeTheMemberIsRecordedAgainAgainstItsRegions) {
    // A copy that differs in its gap alone. The window is put into this context's available frame,
    // while evaluate still asks with the fixture's own context.
    auto wider = context;
    wider.gap = WindowLayoutGap::none;
    maximizeAsMember(wider);
    const auto result = evaluate();
    EXPECT_EQ(result, (WorkspaceMaximizeRestoreEvaluationResult{leftHalf, anchor}));
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);
    const auto& record = maximizeRestoreStore.records().front();
    // The old record already carried leftHalf and the anchor, so the gap is what shows that it was
    // written again.
    EXPECT_EQ(record.gap, context.gap);
    EXPECT_EQ(record.restoreFrame, leftHalf);
    EXPECT_EQ(record.origin, WindowMaximizeRestoreOrigin::anchored(anchor));
}

TEST_F(WorkspaceMaximizeRestoreTests, AMemberThatIsNotMaximizedKeepsItsAnchorOnlyWhereItWasPut) {
    EXPECT_EQ(evaluate(), (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchor}));
    // One unit off still counts as in place; the second nudge makes it two and ends the
    // membership. The evaluation in between must not take the moved frame as the new place, or
    // steps of 1 would never add up.
    nudge("Note A", 1);
    settle();
    EXPECT_EQ(evaluate(), (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchor}));
    nudge("Note A", 1);
    settle();
    EXPECT_EQ(evaluate(), WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note B"});
    // Three evaluations leave one line, so only the one that removes the member is logged.
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-membership"),
              std::vector<std::string>{"workspace-membership removed trigger=maximize-restore-invalidated workspace=" +
                                       workspace.id.text()});
}

// The anchors on their own, over the same store and records but without the workspace coordinator.
class WorkspaceMaximizeAnchorsAloneTests : public WorkspaceMaximizeRestoreTests {
public:
    // Built after the base fixture, whose store and records it works on. TEST_F registers a test
    // for the fixture it names, so the base fixture's tests are not run again for this class.
    WorkspaceMaximizeAnchors anchors{store(), maximizeRestoreStore};
};

TEST_F(WorkspaceMaximizeAnchorsAloneTests, AnAnchorNamesItsMemberOnlyWhileItStillHoldsTheWindow) {
    ASSERT_TRUE(anchors.anchoredPlacement(anchor, noteA));
    EXPECT_EQ(anchors.restoreFrame(anchor, noteA, context), leftHalf);

    // A foreign workspace id, then the id of Note B's member: either one is enough to make all
    // three calls below come back empty or false.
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

TEST_F(WorkspaceMaximizeAnchorsAloneTests, AMemberFrameIsRememberedThroughItsAnchor) {
    const Rect moved(leftHalf.origin.x + 10, leftHalf.origin.y + 10, leftHalf.width() - 20, leftHalf.height() - 20);
    ASSERT_TRUE(anchors.updateMemberFrame(anchor, noteA, moved));
    // The bounds are read back from the store, because the workspace member of the fixture is a
    // copy taken in SetUp and does not follow the update.
    EXPECT_EQ(store().workspace(workspace.context)->placements[0].member.fingerprint.bounds, moved);
}

TEST_F(WorkspaceMaximizeAnchorsAloneTests, AMaximizedMemberGoesBackToItsRegionsAndAMovedOneLeaves) {
    maximizeAsMember(context);
    EXPECT_EQ(anchors.evaluate(noteA, *provider->currentFrame(noteA.window), context),
              (WorkspaceMaximizeRestoreEvaluationResult{leftHalf, anchor}));

    // Note B, never maximized, keeps its anchor where the workspace put it, and loses it when moved.
    const auto noteB = selected("Notes", "Note B");
    const WorkspaceMaximizeRestoreAnchor anchorB{workspace.id, workspace.context, workspace.placements[1].id()};
    EXPECT_EQ(anchors.evaluate(noteB, *provider->currentFrame(noteB.window), context),
              (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchorB}));
    // A single step of 5 is beyond the one unit that the nudge test above finds tolerated, so the
    // next evaluation removes Note B.
    nudge("Note B", 5);
    settle();
    EXPECT_EQ(anchors.evaluate(noteB, *provider->currentFrame(noteB.window), context),
              WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note A"});
}

}  // namespace
}  // namespace torvane::workspace_maximize_restore_tests
