// Storing a moved workspace on its own: the merge rule as a table of cases, and the windows going
// back when the workspace is gone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceChangeCommit.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_change_commit_tests {
namespace {

using testing::WorkspaceTest;
using testing::tree;

class WorkspaceChangeCommitTests : public WorkspaceTest {
public:
    // Note A is placement 0 and Note B placement 1; the tests below rely on these positions.
    WindowWorkspace twoNotes() { return storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}}); }
    // `workspace` with its layout split elsewhere and Note A remembered at `frame`.
    static WindowWorkspace moved(WindowWorkspace workspace, const Rect& frame) {
        workspace.layout.root = tree("h(1,2)");
        // The unusual next region id marks this layout as the moved one, so a merge that kept the
        // old layout fails the comparison.
        workspace.layout.nextRegionID = 77;
        workspace.placements[0].member.fingerprint.bounds = frame;
        return workspace;
    }

    // Members are initialised before SetUp runs, so the store and the transaction used here have
    // to exist once the base class is constructed.
    WorkspaceChangeCommit commit{{store(), maximizeRestoreStore, *workspaceTransaction, logs.loggers.switching}};
};

TEST_F(WorkspaceChangeCommitTests, AMoveMergesIntoTheStoredWorkspaceOnlyWhileNothingElseChangedIt) {
    // Three versions take part: the workspace as it was when the move began, the moved copy, and
    // the one stored by now. Each case alters a copy of the first to play the stored one.
    const auto expected = twoNotes();
    const Rect frame(10, 40, 300, 300);
    const auto updated = moved(expected, frame);
    struct Case {
        std::string name;
        std::function<void(WindowWorkspace&)> change;
        bool merges;
    };
    const std::vector<Case> cases{
        {"unchanged", [](WindowWorkspace&) {}, true},
        {"a member left since", [](WindowWorkspace& w) { w.placements.erase(w.placements.begin() + 1); }, true},
        {"another workspace", [](WindowWorkspace& w) { w.id = Uuid::random(); }, false},
        {"another layout", [](WindowWorkspace& w) { w.layout.root = tree("v(1,2)"); }, false},
        {"a member in other regions", [](WindowWorkspace& w) { w.placements[1].regionIDs = {1}; }, false},
    };
    for (const auto& c : cases) {
        auto current = expected;
        c.change(current);
        const auto merged = mergedWorkspace(expected, updated, current);
        ASSERT_EQ(merged.has_value(), c.merges) << c.name;
        if (!merged) continue;
        EXPECT_EQ(merged->layout, updated.layout) << c.name;
        EXPECT_EQ(merged->placements[0].member.fingerprint.bounds, frame) << c.name;
        // The count is compared with the stored version: where Note B has left, the result has one
        // member although the moved copy still lists two, so a merge must not bring back a member
        // that is gone.
        EXPECT_EQ(merged->placements.size(), current.placements.size()) << c.name;
    }
}

TEST_F(WorkspaceChangeCommitTests, TheStoreFollowsTheMovedWindows) {
    const auto expected = twoNotes();
    const Rect frame(10, 40, 300, 300);
    // Nothing has touched the store since twoNotes, so the merge goes through. The moved window is
    // passed under its member id, and the returned workspace has to equal what the store now
    // holds.
    const auto stored = commit.commit(expected, moved(expected, frame), {{expected.placements[0].id(), selected("Notes", "Note A")}});
    ASSERT_TRUE(stored);
    EXPECT_EQ(store().workspace(expected.context), stored);
    EXPECT_EQ(stored->placements[0].member.fingerprint.bounds, frame);
}

TEST_F(WorkspaceChangeCommitTests, AWorkspaceGoneMeanwhileSendsTheWindowsBack) {
    const auto expected = twoNotes();
    const Rect before = *expected.placements[0].member.fingerprint.bounds;
    const Rect frame(10, 40, 300, 300);
    const auto noteA = selected("Notes", "Note A");
    // The window is really moved first. Otherwise it would already stand at its old frame, and the
    // check at the end would pass without anything being moved back.
    ASSERT_TRUE(provider->setFrame(frame, noteA.window));
    settle();
    // Removing the workspace before the commit leaves nothing to merge into, so the commit returns
    // no workspace and puts the window back at the frame remembered in the expected one.
    store().removeWorkspace(expected.context);
    EXPECT_FALSE(commit.commit(expected, moved(expected, frame), {{expected.placements[0].id(), noteA}}));
    settle();
    // Compared with a tolerance of one point instead of exactly.
    EXPECT_TRUE(provider->currentFrame(noteA.window)->isApproximatelyEqual(before, 1));
    // The log has exactly one such entry, and its count of 1 is the number of windows handed to
    // the commit, not the two members of the workspace.
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement reconciled"),
              std::vector<std::string>{"workspace-placement reconciled workspace=" + expected.id.text() +
                                       " result=windows-moved-back memberCount=1"});
}

}  // namespace
}  // namespace torvane::workspace_change_commit_tests
