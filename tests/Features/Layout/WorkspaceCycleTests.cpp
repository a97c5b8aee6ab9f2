// Cycling on its own, over the workspace store and switching's host but without the workspace
// coordinator.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceCycle.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_cycle_tests {
namespace {

using testing::WorkspaceTest;

// The cycle under test is built by hand from the fixture's store, notices and host. The fixture's
// coordinator is still there, but the tests use it only to set the first focus and to read the
// last action summary.
class WorkspaceCycleTests : public WorkspaceTest {
public:
    // Note C, Note A and Note B stored out of region order.
    void threeNotes() {
        storeWorkspace("h(1,2,3)", {{"Notes", "Note C", {3}}, {"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
    }
    // Joins the result's raw value with the title focused in Notes, so one string proves both what
    // was reported and what happened. Without `from`, the walk starts at the member that has the
    // focus.
    std::string next(const std::optional<SelectedWindow>& from = std::nullopt) {
        const auto result = cycle.focusNext(from, true);
        settle();
        return std::string(rawValue(result)) + " " + focusedTitle("Notes");
    }

    // Must stay above `cycle`: members are initialised in declaration order, and `cycle` is built
    // from this one and from `host`.
    WorkspaceStoreServices storeServices = collaboratorStoreServices();
    WorkspaceSwitchingHost* host = workspaceHost.get();
    WorkspaceCycle cycle{{store(), storeServices, *permissionClient, notices, host}};
};

TEST_F(WorkspaceCycleTests, GoesFromTheMemberTheUserIsOnToTheNextInRegionOrder) {
    threeNotes();
    ASSERT_TRUE(coordinator->collaborators().focus.focusWindow(windowSnapshot("Notes", "Note B"), runningApp("Notes")));
    settle();
    EXPECT_EQ(next(), "focused Note C");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note C");
    EXPECT_EQ(next(), "focused Note A") << "wraps around";
    // The focus is on Note A here, so a walk from the focus would give Note B. Starting from the
    // named Note C in region 3 wraps to region 1 instead.
    EXPECT_EQ(next(selected("Notes", "Note C")), "focused Note A") << "a named window is where the user is";
    EXPECT_TRUE(notices.presentations().empty());
}

TEST_F(WorkspaceCycleTests, ARefusalSaysWhyInANoticeAndTheSummary) {
    struct Case {
        std::string name;
        bool storesWorkspace;
        bool workspacesOn;
        WorkspaceCycleResult result;
        std::string summary;
    };
    const std::vector<Case> cases{
        {"workspaces off", true, false, WorkspaceCycleResult::workspacesDisabled, "Workspaces are off in Settings."},
        {"no workspace", false, true, WorkspaceCycleResult::workspaceNotFound, "No workspace on this display and Space"},
    };
    for (const auto& c : cases) {
        // Both cases share one fixture. Without this reset the second case would find the first
        // one's workspace, and its notice count would be 2.
        store().removeAll();
        notices.clear();
        changeSettings([&](AppSettings& s) { s.isLayoutCreatorEnabled = c.workspacesOn; });
        if (c.storesWorkspace) threeNotes();
        EXPECT_EQ(cycle.focusNext(std::nullopt, true), c.result) << c.name;
        EXPECT_EQ(coordinator->lastActionSummary(), c.summary) << c.name;
        ASSERT_EQ(notices.presentations().size(), 1U) << c.name;
        EXPECT_EQ(notices.presentations().front().content.title, c.summary) << c.name;
    }
}

}  // namespace
}  // namespace torvane::workspace_cycle_tests
