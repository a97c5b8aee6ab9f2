// Showing a workspace on its own, over the store, the member transaction and switching's host but
// without the workspace coordinator: the editor's session and its closing are stand-ins.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceShow.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_show_alone_tests {
namespace {

using testing::WorkspaceTest;

// Builds WorkspaceShow by hand on the base fixture's store, transaction and host, with a local
// session and a counter in place of the editor. Tests store a workspace, ask for a show, then
// settle and advance the clock before they look at window frames and the last action summary.
class WorkspaceShowAloneTests : public WorkspaceTest {
public:
    WorkspaceShowAloneTests() {
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
    }
    // Note B and Inbox side by side on the first display, away from their regions for now.
    WindowWorkspace twoMembers() {
        return storeWorkspace("h(1,2)", {{"Notes", "Note B", {1}}, {"Mail", "Inbox", {2}}});
    }
    // Works out the expected frame from the stored layout itself, so tests name regions rather
    // than coordinates. Both results are dereferenced unchecked: the store must know the
    // workspace's context and the regions must belong to its layout.
    Rect regionFrame(const WindowWorkspace& workspace, LayoutRegionIDSet regions) {
        const auto layoutContext = *store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(layoutContext));
    }
    bool standsIn(const WindowWorkspace& workspace, std::string_view app, std::string_view title, LayoutRegionIDSet regions) {
        return provider->currentFrame(windowSnapshot(app, title))->isApproximatelyEqual(regionFrame(workspace, regions), 1);
    }
    // Lets every confirmation wait of a focus run run out.
    void runOut() {
        // 200 steps of 10 ms advance the clock by 2 s in all. A run with longer waits would still
        // be going afterwards, and showForCommand would fail its isDone check.
        for (int i = 0; i < 200; ++i) advance(std::chrono::milliseconds(10));
    }
    WorkspaceShowResult showForCommand(const WindowWorkspace& workspace) {
        auto handle = spawn(context, show.showForCommand(std::nullopt, false, workspace.id));
        settle();
        runOut();
        EXPECT_TRUE(handle.isDone());
        // An unfinished handle has no result to read, so cancelled stands in; the expectation
        // above has already failed the test by then.
        return handle.isDone() ? handle.result() : WorkspaceShowResult::cancelled;
    }

    WorkspaceStoreServices storeServices = collaboratorStoreServices();
    WorkspaceSwitchingHost* host = workspaceHost.get();
    WorkspaceRestore restore{*workspaceTransaction, logs.loggers.switching};
    // Empty means no editor is open. Tests fill it after `show` has been built, and the show still
    // sees the change.
    std::optional<LayoutPlacementCreator> session;
    int editorHides = 0;
    // Must stay the last member: members are initialised in declaration order, and this
    // initialiser uses the services, host, restore and session above. The hideEditor callback only
    // counts calls, so `session` stays set after the editor was told to close.
    WorkspaceShow show{{.store = store(),
                        .storeServices = storeServices,
                        .permissionClient = *permissionClient,
                        .transientNoticePresenter = notices,
                        .quickLayout = quickLayout,
                        .restore = restore,
                        .host = host,
                        .session = session,
                        .hideEditor = [this] { ++editorHides; },
                        .context = context,
                        .focusNotices = nullptr}};
};

TEST_F(WorkspaceShowAloneTests, ACommandShowRestoresTheMembersAndAnswersOnceTheRunEnded) {
    const auto workspace = twoMembers();
    EXPECT_EQ(showForCommand(workspace), WorkspaceShowResult::shown);
    EXPECT_TRUE(standsIn(workspace, "Notes", "Note B", {1}));
    EXPECT_TRUE(standsIn(workspace, "Mail", "Inbox", {2}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace shown");
    EXPECT_FALSE(show.isPending()) << "the show leaves its slot";
    EXPECT_EQ(editorHides, 0) << "a command show has no editor to close";
}

TEST_F(WorkspaceShowAloneTests, ACommandShowIsBusyWhileTheEditorIsOpen) {
    const auto workspace = twoMembers();
    // A default session is enough: what makes the command busy is that the optional holds a value,
    // not what the session contains.
    session = LayoutPlacementCreator{};
    EXPECT_EQ(showForCommand(workspace), WorkspaceShowResult::busy);
    EXPECT_FALSE(standsIn(workspace, "Notes", "Note B", {1})) << "nothing moved";
}

TEST_F(WorkspaceShowAloneTests, TheEditorsShowRestoresClosesTheEditorAndFocusesTheTarget) {
    const auto workspace = twoMembers();
    const auto screen = desktop.screens().screens().at(0);
    session = workspaces().makeLayoutCreatorSession(workspace, *store().layoutContext(workspace.context), screen);
    show.showFromEditor({});
    settle();
    runOut();
    EXPECT_EQ(editorHides, 1);
    EXPECT_TRUE(standsIn(workspace, "Notes", "Note B", {1}));
    EXPECT_TRUE(standsIn(workspace, "Mail", "Inbox", {2}));
    EXPECT_EQ(frontmostName(), "Notes") << "the selected first region's member is the target";
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace shown");
}

TEST_F(WorkspaceShowAloneTests, AnEditorShowWhoseWorkspaceWentShowsNothing) {
    const auto workspace = twoMembers();
    const auto screen = desktop.screens().screens().at(0);
    session = workspaces().makeLayoutCreatorSession(workspace, *store().layoutContext(workspace.context), screen);
    show.showFromEditor({});
    // The removal has to come between the request and settle(), so that the request is already
    // pending when its workspace disappears. The local `workspace` copy still serves to compute
    // the region frame below.
    store().removeWorkspace(workspace.context);
    settle();
    runOut();
    EXPECT_EQ(editorHides, 0);
    EXPECT_FALSE(standsIn(workspace, "Notes", "Note B", {1}));
    EXPECT_FALSE(show.task().isValid()) << "the stale request cleared its slot";
}

}  // namespace
}  // namespace torvane::workspace_show_alone_tests
