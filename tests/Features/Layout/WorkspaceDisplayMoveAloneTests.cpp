// Moving a workspace to the next display on its own, over the store, the member transaction and
// switching's host, with what it asks of the editor recorded instead of done.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Features/Layout/WorkspaceDisplayMove.hpp"
#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_display_move_alone_tests {
namespace {

using testing::WorkspaceTest;

// Runs the move with the real store, transaction and host, but keeps what it would show in two
// lists: `presented` for reopened editors and `failures` for summaries. A test reads those lists
// instead of an open editor.
class WorkspaceDisplayMoveAloneTests : public WorkspaceTest {
public:
    WorkspaceDisplayMoveAloneTests() {
        // `host` and `move` are set in the constructor's body, when all members exist; the
        // callbacks below capture `this` and use `session`'s neighbours `presented` and
        // `failures`.
        host = workspaceHost.get();
        move.emplace(WorkspaceDisplayMoveServices{
            .store = store(),
            .storeServices = storeServices,
            .transaction = *workspaceTransaction,
            .host = host,
            .session = session,
            .makeSession = [this](const WindowWorkspace& workspace, const WindowLayoutContext& layoutContext,
                                  const os::Screen& screen) {
                // Sessions for the new display come from the coordinator's real workspaces, so the
                // reopened editor in `presented` carries a true workspace context.
                return workspaces().makeLayoutCreatorSession(workspace, layoutContext, screen);
            },
            .focusedPlacementTarget = [](bool) { return std::optional<SelectedWindow>{}; },
            .resetFocusState = [](const std::optional<SelectedWindow>&) {},
            .presentLayoutCreator = [this](LayoutPlacementCreator reopened) { presented.push_back(std::move(reopened)); },
            .presentFailure = [this](std::string_view summary, std::string_view) { failures.emplace_back(summary); }});
    }
    // Note A and Note B side by side on the first display, with the editor's session on them.
    LayoutPlacementCreator editedTwoNotes() {
        storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
        workspaces().openLayoutCreator();
        session = workspaces().layoutCreatorSession();
        // An EXPECT, because a fatal ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(session);
        return *session;
    }

    // Declared before `move`, which is given it, and so destroyed after it.
    WorkspaceStoreServices storeServices = collaboratorStoreServices();
    WorkspaceSwitchingHost* host = nullptr;
    // Stands for what the editor is editing now. Tests change it after `move` was built and expect
    // the move to notice.
    std::optional<LayoutPlacementCreator> session;
    std::vector<LayoutPlacementCreator> presented;
    std::vector<std::string> failures;
    std::optional<WorkspaceDisplayMove> move;
};

TEST_F(WorkspaceDisplayMoveAloneTests, RekeysTheWorkspaceToTheNextDisplayAndReopensTheEditorThere) {
    const auto edited = editedTwoNotes();
    move->move(edited);
    settle();
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(presented.size(), 1U);
    ASSERT_TRUE(presented.front().workspaceContext);
    EXPECT_EQ(presented.front().workspaceContext->displayID, display(1));
    // The workspace is stored by context, so the old context must find nothing once the move has
    // given it the new display's.
    EXPECT_FALSE(store().workspace(*edited.workspaceContext));
    EXPECT_EQ(memberTitles(*presented.front().workspaceContext), (std::vector<std::string>{"Note A", "Note B"}));
}

TEST_F(WorkspaceDisplayMoveAloneTests, PassesOverADisplayHoldingAnotherWorkspaceAndSaysSo) {
    const auto edited = editedTwoNotes();
    // This workspace has no members, and still its display counts as taken.
    storeWorkspace("h(1)", {}, 1);
    move->move(edited);
    EXPECT_EQ(failures, (std::vector<std::string>{"The next display already has a workspace"}));
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(store().workspace(*edited.workspaceContext));
}

// Only the session the editor still edits moves.
TEST_F(WorkspaceDisplayMoveAloneTests, MovesOnlyWhileTheEditorStillEditsTheSession) {
    const auto edited = editedTwoNotes();
    // With no current session, `moveIfCurrent` must drop the request. Putting the same session
    // back makes the identical call go through, so the session is the only difference between the
    // two.
    session.reset();
    move->moveIfCurrent(edited);
    EXPECT_TRUE(presented.empty());
    session = edited;
    move->moveIfCurrent(edited);
    EXPECT_EQ(presented.size(), 1U);
}

}  // namespace
}  // namespace torvane::workspace_display_move_alone_tests
