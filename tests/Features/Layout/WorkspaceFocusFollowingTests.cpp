/*
 * Checks focus following through the workspace coordinator, from a window coming to the front to
 * its place in the workspace. A focus report starts one delay, after which the window becomes the
 * session's preview; a second delay then leads to the fill, if the settings ask for it and the
 * window is not minimized. Each takes about 120 ms on the manual clock, so a fill comes some 240
 * ms after the last report.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_focus_following_tests {
namespace {

using testing::WorkspaceTest;
using namespace std::chrono_literals;

// Note A holds the left region; the editor waits with the free right region selected.
class WorkspaceFocusFollowingTests : public WorkspaceTest {
public:
    WorkspaceFocusFollowingTests() {
        changeSettings([](AppSettings& s) {
            s.animatesQuickLayoutPlacement = false;
            s.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
        });
        workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}});
        workspaces().openLayoutCreator();
    }
    // The user brings Mail's Inbox to the front; switching's focus observer reports it.
    void userFocusesInbox() {
        desktop.activateApp(*desktop.pidOfApp("Mail"));
        desktop.focusWindow(window("Inbox"));
        settle();
        // The refresh is asked for once the activation and the focus have settled, and each such
        // request starts the preview delay anew.
        workspaces().scheduleLayoutCreatorFocusedPreviewRefresh();
        settle();
    }
    std::string previewTitle() {
        const auto& preview = workspaces().layoutCreatorSession()->focusedPreviewTarget;
        return preview ? preview->window.title : "<none>";
    }
    std::vector<std::string> members() { return memberTitles(workspace.context); }

    WindowWorkspace workspace;
};

TEST_F(WorkspaceFocusFollowingTests, AFrontWindowFillsTheWaitingRegionOnceFocusSettles) {
    ASSERT_EQ(workspaces().layoutCreatorSession()->selection.selectedSet(), LayoutRegionIDSet{2});
    userFocusesInbox();
    advance(110ms);
    EXPECT_NE(previewTitle(), "Inbox") << "a burst of focus events settles first";
    advance(10ms);
    EXPECT_EQ(previewTitle(), "Inbox");
    EXPECT_EQ(members(), std::vector<std::string>{"Note A"});
    // The second delay runs from the preview, so the window becomes a member by 240 ms after the
    // focus, not together with the preview at 120.
    advance(120ms);
    EXPECT_EQ(members(), (std::vector<std::string>{"Note A", "Inbox"}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Added Mail to workspace");
}

TEST_F(WorkspaceFocusFollowingTests, AnotherFocusBeforeTheDelayRestartsIt) {
    userFocusesInbox();
    advance(100ms);
    userFocusesInbox();
    advance(100ms);
    // This is 200 ms after the first focus but only 100 after the second, so the preview is still
    // due; 20 more complete the 120.
    EXPECT_NE(previewTitle(), "Inbox");
    advance(20ms);
    EXPECT_EQ(previewTitle(), "Inbox");
}

// The window was not minimized when it became the preview; by the time the delay ends it is.
TEST_F(WorkspaceFocusFollowingTests, AWindowMinimizedDuringTheDelayIsNotPlaced) {
    userFocusesInbox();
    advance(120ms);
    ASSERT_EQ(previewTitle(), "Inbox");
    advance(60ms);
    desktop.setWindowMinimized(window("Inbox"), true);
    // The preview came at 120 ms and the window was minimized at 180, before the fill due at 240.
    // This step reaches 300, past that point.
    advance(120ms);
    EXPECT_EQ(members(), std::vector<std::string>{"Note A"});
    EXPECT_TRUE(desktop.window(window("Inbox")).state.minimized) << "left minimized";
}

TEST_F(WorkspaceFocusFollowingTests, OnlyTheAssignBehaviourFills) {
    changeSettings([](AppSettings& s) { s.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::keepPlacedWindowFocused; });
    userFocusesInbox();
    // One second is well past both delays, 240 ms together, so a fill would have happened by now.
    advance(1s);
    EXPECT_EQ(previewTitle(), "Inbox") << "the preview still follows";
    EXPECT_EQ(members(), std::vector<std::string>{"Note A"});
}

}  // namespace
}  // namespace torvane::workspace_focus_following_tests
