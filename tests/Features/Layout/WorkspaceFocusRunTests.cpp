// The focus run on its own, over the workspace store and switching's host but without the
// workspace coordinator: the order it raises members in, and when it stops.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceFocusRun.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_focus_run_tests {
namespace {

using testing::WorkspaceTest;

class WorkspaceFocusRunTests : public WorkspaceTest {
public:
    WorkspaceFocusRunTests() {
        // The host has to be taken before the run is built, because this pointer goes into its
        // services on the next line.
        host = workspaceHost.get();
        run.emplace(WorkspaceFocusRunServices{store(), *provider, host, logs.loggers.switching, nullptr});
    }
    // Note A, Note B and Note C in three columns.
    WindowWorkspace threeNotes() {
        return storeWorkspace("h(1,2,3)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}, {"Notes", "Note C", {3}}});
    }
    static MemberIDSet allOf(const WindowWorkspace& workspace) {
        MemberIDSet ids;
        for (const auto& placement : workspace.placements) ids.insert(placement.id());
        return ids;
    }
    static std::vector<std::string> titles(const WorkspaceFocusTransaction& transaction) {
        std::vector<std::string> result;
        for (const auto& member : transaction.orderedMembers) result.push_back(member.fingerprint.title);
        return result;
    }
    TaskHandle<void> start(const WorkspaceFocusTransaction& transaction) {
        // Beginning an explicit focus moves the sequence on, so the run is given the value read
        // afterwards; one read before would be out of date and the run would not count as current.
        coordinator->beginExplicitFocus();
        auto task = spawn(context, run->run(transaction, coordinator->explicitFocusSequence(),
                                            WindowFocusMode::standardActivationOnly, false));
        // The run clears this slot when it ends, so the task is put there for the host to report
        // until then.
        coordinator->setWorkspaceFocusTask(task);
        return task;
    }

    WorkspaceSwitchingHost* host = nullptr;
    std::optional<WorkspaceFocusRun> run;
};

TEST_F(WorkspaceFocusRunTests, RaisesTheAvailableMembersInRegionOrderWithTheTargetLast) {
    const auto workspace = threeNotes();
    const auto& placements = workspace.placements;
    const auto all = WorkspaceFocusRun::transaction(workspace, placements[1].id(), allOf(workspace));
    ASSERT_TRUE(all);
    // Note B sits in the middle column, so finding it at the end shows that the target leaves
    // region order.
    EXPECT_EQ(titles(*all).back(), "Note B");
    EXPECT_EQ(titles(*all).size(), 3U);
    EXPECT_EQ(all->targetMember.id, placements[1].id());

    MemberIDSet withoutA = allOf(workspace);
    withoutA.erase(placements[0].id());
    // Note A is left out as unavailable. Note B holds region 2 and the target, Note C, comes last,
    // which gives B, C.
    const auto some = WorkspaceFocusRun::transaction(workspace, placements[2].id(), withoutA);
    ASSERT_TRUE(some);
    EXPECT_EQ(titles(*some), (std::vector<std::string>{"Note B", "Note C"}));

    // A target that is not an available member, or no member at all, gives no run.
    EXPECT_FALSE(WorkspaceFocusRun::transaction(workspace, placements[0].id(), withoutA));
    EXPECT_FALSE(WorkspaceFocusRun::transaction(workspace, Uuid::random(), allOf(workspace)));
}

TEST_F(WorkspaceFocusRunTests, FocusesEveryMemberAndLeavesTheTargetFocused) {
    const auto workspace = threeNotes();
    const auto transaction = WorkspaceFocusRun::transaction(workspace, workspace.placements[0].id(), allOf(workspace));
    ASSERT_TRUE(transaction);
    const auto task = start(*transaction);
    // The clock moves 1 ms at a time for at most 200 ms, so the loop ends even if the run does
    // not, and the assertion after it reports that.
    for (int step = 0; step < 200 && !task.isDone(); ++step) advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(focusedTitle("Notes"), "Note A");
    // Three members give three step lines and one completion line; Note A is the target, so it is
    // raised last and keeps the focus.
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-step").size(), 3U);
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-complete").size(), 1U);
    EXPECT_FALSE(host->hasWorkspaceFocusTask()) << "the run clears its task slot at the end";
}

// An explicit focus, or the workspace losing its target, ends the run before the next member.
TEST_F(WorkspaceFocusRunTests, StopsOnceTheRunIsNoLongerCurrent) {
    const auto workspace = threeNotes();
    const auto transaction = WorkspaceFocusRun::transaction(workspace, workspace.placements[2].id(), allOf(workspace));
    ASSERT_TRUE(transaction);
    coordinator->beginExplicitFocus();
    // The sequence is read after the first explicit focus and stays current until the second one
    // moves it on, though the transaction itself has not changed.
    const auto sequence = coordinator->explicitFocusSequence();
    EXPECT_TRUE(run->isCurrent(*transaction, sequence));
    coordinator->beginExplicitFocus();
    EXPECT_FALSE(run->isCurrent(*transaction, sequence));

    const auto task = start(*transaction);
    // The workspace goes after the run has been started. The task still ends, but without a
    // completion line, which tells a stopped run from a finished one.
    store().removeWorkspace(workspace.context);
    for (int step = 0; step < 200 && !task.isDone(); ++step) advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-complete").size(), 0U);
}

}  // namespace
}  // namespace torvane::workspace_focus_run_tests
