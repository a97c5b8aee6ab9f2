// Placing a window into a workspace on its own, over the store, the member transaction and
// switching's host but without the workspace coordinator: closing the editor and the focus
// following's baseline are recorded instead of done.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceWindowPlacement.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_window_placement_tests {
namespace {

using testing::WorkspaceTest;

// Joins the real store and transaction to a placement of its own. The session is shared: editing
// fills it, the placement updates it, and the tests read it afterwards.
class WorkspaceWindowPlacementTests : public WorkspaceTest {
public:
    // The editor's session on the stored workspace, with its first free region selected.
    LayoutPlacementCreator editing(const WindowWorkspace& workspace) {
        // Kept in the member as well as returned, because the placement works on the shared
        // session while place is handed a copy of the creator.
        session = workspaces().makeLayoutCreatorSession(workspace, *store().layoutContext(workspace.context),
                                                        desktop.screens().screens().at(0));
        return *session;
    }
    // Derives the expected frame from the layout and the current layout context, so the tests hold
    // no frame numbers of their own.
    Rect regionFrame(const WindowWorkspace& workspace, LayoutRegionIDSet regions) {
        const auto layoutContext = *store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(layoutContext));
    }

    WorkspaceStoreServices storeServices = collaboratorStoreServices();
    WorkspaceSwitchingHost* host = workspaceHost.get();
    std::optional<LayoutPlacementCreator> session;
    int editorHides = 0;
    std::vector<std::string> baselines;
    // Has to stay below the members its initialiser reads, such as the store services, host and
    // session, because members are initialised in the order declared.
    WorkspaceWindowPlacement placement{{.store = store(),
                                        .storeServices = storeServices,
                                        .overlay = overlay,
                                        .transaction = *workspaceTransaction,
                                        .host = host,
                                        .session = session,
                                        .telemetry = {},
                                        .hideEditor = [this] { ++editorHides; },
                                        .rememberPlaced = [this](const SelectedWindow& window) {
                                            baselines.push_back(window.window.title);
                                        }}};
};

TEST_F(WorkspaceWindowPlacementTests, AWindowTakesTheFreeRegionAndTheEditorWaitsForTheNext) {
    // Note A holds region 1, so the first free region, 2, is selected and takes Inbox. That makes
    // two placed windows and leaves 3 as the next; the editor is not hidden while it is free.
    const auto workspace = storeWorkspace("h(1,2,3)", {{"Notes", "Note A", {1}}});
    placement.place(editing(workspace), selected("Mail", "Inbox"));
    settle();
    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note A", "Inbox"}));
    EXPECT_TRUE(provider->currentFrame(windowSnapshot("Mail", "Inbox"))->isApproximatelyEqual(regionFrame(workspace, {2}), 1));
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isAwaitingAppSelection);
    EXPECT_EQ(session->layoutCreatorPlacedWindowCount, 2);
    EXPECT_EQ(session->selection.selectedRegionID, 3) << "the next free region is selected";
    EXPECT_EQ(baselines, std::vector<std::string>{"Inbox"}) << "the placed window does not fill again";
    EXPECT_EQ(editorHides, 0);
    EXPECT_EQ(coordinator->lastActionSummary(), "Added Mail to workspace");
}

TEST_F(WorkspaceWindowPlacementTests, TheLastFreeRegionEstablishesTheWorkspaceAndClosesTheEditor) {
    // With two regions and Note A in the first, Inbox fills the last one. No free region is left
    // to select, so the workspace becomes established and the editor is hidden once.
    const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}});
    placement.place(editing(workspace), selected("Mail", "Inbox"));
    settle();
    EXPECT_TRUE(store().workspace(workspace.context)->isEstablished);
    EXPECT_EQ(editorHides, 1);
    EXPECT_EQ(frontmostName(), "Mail") << "the placed window takes the focus";
}

TEST_F(WorkspaceWindowPlacementTests, AWorkspaceGoneMeanwhileLeavesEverythingWhereItIs) {
    const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}});
    // Taken while the workspace is still stored; removing it afterwards leaves place with a
    // creator whose workspace is gone.
    const auto edited = editing(workspace);
    const auto before = *provider->currentFrame(windowSnapshot("Mail", "Inbox"));
    store().removeWorkspace(workspace.context);
    placement.place(edited, selected("Mail", "Inbox"));
    settle();
    EXPECT_EQ(*provider->currentFrame(windowSnapshot("Mail", "Inbox")), before);
    EXPECT_EQ(overlayNoticeMessages(), std::vector<std::string>{"Workspace is no longer available"});
    // The session outlives the refusal and waits for an app again. No baseline is recorded, since
    // no window was placed.
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isAwaitingAppSelection);
    EXPECT_TRUE(baselines.empty());
}

}  // namespace
}  // namespace torvane::workspace_window_placement_tests
