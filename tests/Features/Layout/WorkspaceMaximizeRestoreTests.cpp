#include <optional>
#include <string>

#include <gtest/gtest.h>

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
    EXPECT_EQ(evaluate(), WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_TRUE(maximizeRestoreStore.records().empty());
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-membership").empty());
}

TEST_F(WorkspaceMaximizeRestoreTests, AfterAGapChangeTheMemberIsRecordedAgainAgainstItsRegions) {
    auto wider = context;
    wider.gap = WindowLayoutGap::none;
    maximizeAsMember(wider);
    const auto result = evaluate();
    EXPECT_EQ(result, (WorkspaceMaximizeRestoreEvaluationResult{leftHalf, anchor}));
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);
    const auto& record = maximizeRestoreStore.records().front();
    EXPECT_EQ(record.gap, context.gap);
    EXPECT_EQ(record.restoreFrame, leftHalf);
    EXPECT_EQ(record.origin, WindowMaximizeRestoreOrigin::anchored(anchor));
}

TEST_F(WorkspaceMaximizeRestoreTests, AMemberThatIsNotMaximizedKeepsItsAnchorOnlyWhereItWasPut) {
    EXPECT_EQ(evaluate(), (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchor}));
    nudge("Note A", 1);
    settle();
    EXPECT_EQ(evaluate(), (WorkspaceMaximizeRestoreEvaluationResult{std::nullopt, anchor}));
    nudge("Note A", 1);
    settle();
    EXPECT_EQ(evaluate(), WorkspaceMaximizeRestoreEvaluationResult{});
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note B"});
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-membership"),
              std::vector<std::string>{"workspace-membership removed trigger=maximize-restore-invalidated workspace=" +
                                       workspace.id.text()});
}

}  // namespace
}  // namespace torvane::workspace_maximize_restore_tests
