/*
 * Exercises the workspace store against a simulated desktop with two displays: which remembered
 * members survive a prune, which window counts as a member, which windows belong to a workspace's
 * context, and what leaves when an app quits or a window joins another workspace. A typical test
 * stores a workspace from window titles, changes the desktop, calls the store or its coordinator
 * and reads the stored titles back. A case's change has to run after its member was remembered,
 * because the remembered window is compared with the live one. The membership rule is tested as a
 * plain function, without a desktop.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_store_tests {
namespace {

using testing::WorkspaceTest;

// The helpers are public because the case lambdas further down call the fixture's members from
// outside the class.
class WorkspaceStoreTests : public WorkspaceTest {
public:
    // Notes' three windows in three columns of the first display.
    WindowWorkspace threeNotes() {
        // Each member is remembered at the frame its window has now, not at its column's frame, so
        // later moves are measured from the untouched desktop.
        return storeWorkspace("h(1,2,3)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}, {"Notes", "Note C", {3}}});
    }
    // Prunes the stored workspace and stores it back, as every operation does before using it.
    bool pruneStored(const WorkspaceContext& context) {
        // Works on a copy: prune drops placements from the workspace it is handed, and
        // memberTitles would still list them without the setWorkspace below. The context must have
        // a stored workspace, since the result is dereferenced.
        auto workspace = *store().workspace(context);
        const bool dropped = store().prune(workspace);
        store().setWorkspace(workspace);
        return dropped;
    }
};

struct PruneCase {
    std::string name;
    std::function<void(WorkspaceStoreTests&)> change;
    // Titles in stored order; the vectors are compared whole, so survivors in another order would
    // fail too.
    std::vector<std::string> remaining;
};

// Takes its parameter through WithParamInterface because the fixture already derives from the test
// class; TestWithParam would bring in a second one.
class WorkspacePruneTests : public WorkspaceStoreTests, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(WorkspacePruneTests, DropsOnlyTheMembersThatNoLongerHold) {
    const auto workspace = threeNotes();
    GetParam().change(*this);
    settle();
    pruneStored(workspace.context);
    EXPECT_EQ(memberTitles(workspace.context), GetParam().remaining);
}

// A show carries what it read of each member from stage to stage: what it read before a change
// must not hide the change from a later stage.
TEST_P(WorkspacePruneTests, ACarriedPruneSeesTheSameChangesAsAFreshOne) {
    const auto workspace = threeNotes();
    WorkspaceMemberWindows carried;
    auto pruned = *store().workspace(workspace.context);
    // Fills carried while nothing has changed. The second prune gets the same object, so a stale
    // reading kept from here would show up as a member that wrongly survives.
    ASSERT_FALSE(store().prune(pruned, carried));
    GetParam().change(*this);
    settle();
    store().prune(pruned, carried);
    std::vector<std::string> remaining;
    // Read from the local copy, as pruned is not stored back and memberTitles would still give the
    // three members.
    for (const auto& placement : pruned.placements) remaining.push_back(placement.member.fingerprint.title);
    EXPECT_EQ(remaining, GetParam().remaining);
}

// The nudges bracket the tolerance: 1 point keeps Note B, 2 points drop it. Quitting Notes drops
// all three at once, as they share its process, while minimizing drops nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspacePruneTests,
    ::testing::Values(
        PruneCase{"Untouched", [](auto&) {}, {"Note A", "Note B", "Note C"}},
        PruneCase{"MovedOnePoint", [](auto& t) { t.nudge("Note B", 1); }, {"Note A", "Note B", "Note C"}},
        PruneCase{"MovedByHand", [](auto& t) { t.nudge("Note B", 2); }, {"Note A", "Note C"}},
        PruneCase{"Closed", [](auto& t) { t.desktop.closeWindow(t.window("Note C")); }, {"Note A", "Note B"}},
        PruneCase{"ToAnotherSpace", [](auto& t) { t.desktop.moveWindowToSpace(t.window("Note A"), 2); },
                  {"Note B", "Note C"}},
        PruneCase{"ToAnotherDisplay",
                  [](auto& t) { t.desktop.windowFrames().setWindowFrame(t.window("Note A"), Rect(1700, 100, 800, 600)); },
                  {"Note B", "Note C"}},
        PruneCase{"MinimizedStays", [](auto& t) { t.desktop.setWindowMinimized(t.window("Note A"), true); },
                  {"Note A", "Note B", "Note C"}},
        PruneCase{"AppQuit", [](auto& t) { t.desktop.terminateApp(*t.desktop.pidOfApp("Notes")); }, {}},
        // The window may have moved, but nobody can tell: a failed read alone never drops a member.
        PruneCase{"FrameUnreadable",
                  [](auto& t) {
                      // Forty points is far beyond the 2 that drop Note B in MovedByHand, so its
                      // staying has to come from the failed reads.
                      t.nudge("Note B", 40);
                      for (const auto* attribute : {"AXPosition", "AXSize"}) {
                          t.desktop.accessibility().failAttributeRead(t.element("Note B"), attribute, os::AXError::cannotComplete);
                      }
                  },
                  {"Note A", "Note B", "Note C"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(WorkspaceStoreTests, AppTerminationRemovesItsMembersAndRecordsEverywhere) {
    // Mail has a member in each of two workspaces on different displays, so one process identifier
    // has to clear both.
    const auto first = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}});
    const auto second = storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1);
    const auto inbox = selected("Mail", "Inbox");
    maximizeRestoreStore.recordMaximizedWindow(inbox, Rect(0, 0, 300, 300), std::nullopt,
                                               *store().layoutContext(first.context), WindowMaximizeRestoreOrigin::ordinary());
    // Without this, the check for no records at the end would pass even if nothing had been
    // recorded.
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);

    workspaces().handleWorkspaceAppTermination(inbox.owner.processIdentifier);

    EXPECT_EQ(memberTitles(first.context), std::vector<std::string>{"Note A"});
    // An empty list, not the placeholder memberTitles gives for a missing workspace: the store
    // keeps a workspace that has lost its last member.
    EXPECT_EQ(memberTitles(second.context), std::vector<std::string>{});
    EXPECT_TRUE(maximizeRestoreStore.records().empty());
}

TEST_F(WorkspaceStoreTests, ContextTestFollowsSpaceMinimizedRoleAndDisplayShare) {
    // The workspace has no members, so the answers below rest on where and how a window is, not on
    // membership.
    const auto workspace = storeWorkspace("h(1)", {});
    const auto inContext = [&](std::string_view app, std::string_view title, bool allowsMinimized) {
        // Selects the window anew at each call, so changes made between the checks are seen.
        return store().isWindowInWorkspaceContext(selected(app, title), workspace, allowsMinimized);
    };
    EXPECT_TRUE(inContext("Notes", "Note A", false));
    EXPECT_FALSE(inContext("Mail", "Drafts", true)) << "on the second display";
    desktop.setWindowMinimized(window("Note B"), true);
    EXPECT_TRUE(inContext("Notes", "Note B", true));
    EXPECT_FALSE(inContext("Notes", "Note B", false));
    // Its centre and most of it on the second display.
    desktop.windowFrames().setWindowFrame(window("Note C"), Rect(1440 - 400, 100, 1000, 600));
    // The frame spans x 1040 to 2040. With the first display ending at 1440, 600 of its 1000
    // points lie on the second, and its centre is at 1540.
    EXPECT_FALSE(inContext("Notes", "Note C", true));
    auto dialog = selected("Notes", "Note A");
    // Changes the selection's copy and not the desktop. Note A passed above, so the role alone
    // accounts for the refusal.
    dialog.window.role = "AXSheet";
    EXPECT_FALSE(store().isWindowInWorkspaceContext(dialog, workspace, true));
}

struct MembershipCase {
    std::string name;
    // Applied to the live window after the member has been fingerprinted, so that the two differ.
    std::function<void(SelectedWindow&)> change;
    bool isMember;
};

class WorkspaceMembershipRuleTests : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(WorkspaceMembershipRuleTests, DecidesByWindowNumberElseByTraits) {
    auto window = testing::layoutWindow(Rect(0, 0, 400, 300), 100, "Report", 77);
    // Set before the fingerprint is taken so that the member remembers 5; the case that sets 6
    // relies on it.
    window.window.stableSortHint = 5;
    const LiveWindowReference member{Uuid::random(), 100, "App", windowFingerprint(window)};
    GetParam().change(window);
    EXPECT_EQ(isWorkspaceMember(member, window), GetParam().isMember);
}

// A number on both sides decides: 78 against 77 fails though the traits agree, and 77 against 77
// holds under another title. With the live number gone the traits decide, where a shift of 8
// points still matches and 9 needs the same sort hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceMembershipRuleTests,
    ::testing::Values(
        MembershipCase{"Same", [](auto&) {}, true},
        MembershipCase{"OtherNumberSameTraits", [](auto& w) { w.window.cgWindowID = 78; }, false},
        MembershipCase{"SameNumberOtherTitle", [](auto& w) { w.window.title = "Other"; }, true},
        MembershipCase{"NoNumberMovedEight",
                       [](auto& w) {
                           // Clearing the live side is enough to fall back to traits; the member
                           // still remembers 77.
                           w.window.cgWindowID.reset();
                           w.window.bounds->origin.x += 8;
                       },
                       true},
        MembershipCase{"NoNumberMovedNineSameSortHint",
                       [](auto& w) {
                           w.window.cgWindowID.reset();
                           w.window.bounds->origin.x += 9;
                       },
                       true},
        MembershipCase{"NoNumberMovedNineOtherSortHint",
                       [](auto& w) {
                           w.window.cgWindowID.reset();
                           w.window.bounds->origin.x += 9;
                           w.window.stableSortHint = 6;
                       },
                       false},
        MembershipCase{"OtherProcess", [](auto& w) { w.window.ownerPID = 101; }, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(WorkspaceStoreTests, JoiningOneWorkspaceLeavesTheOthersAndTheirRecords) {
    const auto first = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}});
    // Shares the first display with first but names no Space, so it is stored under a context of
    // its own. Built by hand because storeWorkspace uses the current context.
    auto other = WindowWorkspace::make(WorkspaceContext{display(0), std::nullopt}, {testing::tree("h(1)"), 0, 50});
    other.placements.push_back({member("Notes", "Note A"), {1}});
    store().setWorkspace(other);
    const auto keeping = storeWorkspace("h(1)", {{"Notes", "Note A", {1}}}, 1);
    const auto noteA = selected("Notes", "Note A");
    // Ties the record to Note A's placement in first, one of the workspaces it is about to leave,
    // which is why the record goes too.
    const auto anchor = WorkspaceMaximizeRestoreAnchor{first.id, first.context, first.placements[0].id()};
    maximizeRestoreStore.recordMaximizedWindow(noteA, Rect(0, 0, 300, 300), std::nullopt,
                                               *store().layoutContext(first.context),
                                               WindowMaximizeRestoreOrigin::anchored(anchor));

    // Note A sits in three workspaces here; the context passed names the one that keeps it.
    store().removeFromOtherWorkspaces(noteA, keeping.context);

    EXPECT_EQ(memberTitles(first.context), std::vector<std::string>{"Inbox"});
    EXPECT_EQ(memberTitles(other.context), std::vector<std::string>{});
    EXPECT_EQ(memberTitles(keeping.context), std::vector<std::string>{"Note A"});
    EXPECT_TRUE(maximizeRestoreStore.records().empty());
}

TEST_F(WorkspaceStoreTests, PointerWorkspaceIsTheDisplayUnderThePointerInItsCurrentSpace) {
    const auto first = storeWorkspace("h(1)", {});
    const auto second = storeWorkspace("h(1)", {}, 1);
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    EXPECT_EQ(store().workspaceUnderPointer()->id, second.id);
    desktop.screens().movePointer(testing::pointerOnFirstDisplay);
    EXPECT_EQ(store().workspaceUnderPointer()->id, first.id);
    store().removeWorkspace(first.context);
    // The pointer is still over the first display and second is still stored: another display's
    // workspace does not step in.
    EXPECT_FALSE(store().workspaceUnderPointer());
}

TEST_F(WorkspaceStoreTests, QuickLayoutPlacementLogsOnlyWhenAWindowLeftAWorkspace) {
    storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}});
    // Note B is in no workspace, so this call must write nothing. The single expected line comes
    // from Note A, with a count of 1 for the one workspace it left.
    workspaces().removeMembershipForQuickLayout(selected("Notes", "Note B"));
    workspaces().removeMembershipForQuickLayout(selected("Notes", "Note A"));
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-membership"),
              std::vector<std::string>{"workspace-membership removed trigger=quick-layout workspaceCount=1"});
}

}  // namespace
}  // namespace torvane::workspace_store_tests
