// Following the focus on its own, on the manual clock, without the workspace coordinator: the
// editor's session is the test's, and placing a window is recorded instead of done.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceFocusFollowing.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_focus_following_alone_tests {
namespace {

using testing::WorkspaceTest;
using namespace std::chrono_literals;

// Note A holds the left region; the editor's session waits with the free right region selected.
class WorkspaceFocusFollowingAloneTests : public WorkspaceTest {
public:
    WorkspaceFocusFollowingAloneTests() {
        changeSettings([](AppSettings& s) {
            s.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
        });
        // Region 1 goes to Note A and region 2 is left without a holder, which makes it the region
        // a fill would go to.
        const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}});
        session = workspaces().makeLayoutCreatorSession(workspace, *store().layoutContext(workspace.context),
                                                        desktop.screens().screens().at(0));
        // The editor is not opened here, so its placement mode is made the visible one by hand.
        quickLayout.setVisibleLayoutPlacementMode(LayoutPlacementMode::layoutCreator);
    }

    WorkspaceStoreServices storeServices = collaboratorStoreServices();
    WorkspaceSwitchingHost* host = workspaceHost.get();
    std::optional<LayoutPlacementCreator> session;
    bool editorBusy = false;
    std::vector<std::string> placed;
    // Members are initialized in declaration order, so what is passed here has to stand above it.
    // The session is still empty at this point; the constructor body fills it later, and the tests
    // read the preview back through that same member.
    WorkspaceFocusFollowing following{{.store = store(),
                                       .storeServices = storeServices,
                                       .permissionClient = *permissionClient,
                                       .overlay = overlay,
                                       .quickLayout = quickLayout,
                                       .host = host,
                                       .session = session,
                                       .context = context,
                                       .isEditorBusy = [this] { return editorBusy; },
                                       .placeInSelectedSlot = [this](const SelectedWindow& window) {
                                           // Only the title is recorded and the window does not
                                           // move, so placed holds one entry for each fill carried
                                           // out.
                                           placed.push_back(window.window.title);
                                       }}};
};

TEST_F(WorkspaceFocusFollowingAloneTests, APreviewThatStaysFillsTheSelectedRegionOnce) {
    following.refreshPreview(selected("Mail", "Inbox"));
    EXPECT_EQ(session->focusedPreviewTarget->window.title, "Inbox");
    // The preview is set at once and only the fill waits: nothing is placed at 110 ms, and the
    // next 10 bring it, so the delay is at most 120.
    advance(110ms);
    EXPECT_TRUE(placed.empty());
    advance(10ms);
    EXPECT_EQ(placed, std::vector<std::string>{"Inbox"});
    following.refreshPreview(selected("Mail", "Inbox"));
    advance(200ms);
    EXPECT_EQ(placed, std::vector<std::string>{"Inbox"}) << "the same preview schedules nothing";
}

TEST_F(WorkspaceFocusFollowingAloneTests, NothingIsFilledWhileTheEditorIsBusyOrForAPlacedWindow) {
    editorBusy = true;
    following.refreshPreview(selected("Mail", "Inbox"));
    advance(200ms);
    EXPECT_TRUE(placed.empty()) << "a fill that falls due during editor work is dropped";

    editorBusy = false;
    // Drafts is another window than the Inbox above, so the change of preview alone would schedule
    // a fill; remembering it as placed beforehand prevents that.
    following.rememberPlaced(selected("Mail", "Drafts"));
    following.refreshPreview(selected("Mail", "Drafts"));
    advance(200ms);
    EXPECT_TRUE(placed.empty()) << "the window just placed is the baseline";
}

TEST_F(WorkspaceFocusFollowingAloneTests, StoppingCancelsAPendingFillAndRefresh) {
    following.refreshPreview(selected("Mail", "Inbox"));
    // A fill and a preview refresh are both pending when stop comes, which clears the baseline
    // too. The 300 ms outlast the 120 a fill takes, so one left running would show up in placed.
    following.schedulePreviewRefresh();
    following.stop();
    EXPECT_FALSE(following.baseline());
    advance(300ms);
    EXPECT_TRUE(placed.empty());
}

}  // namespace
}  // namespace torvane::workspace_focus_following_alone_tests
