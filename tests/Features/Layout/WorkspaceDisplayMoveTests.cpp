/*
 * Moves a workspace between displays through the editor's own control and checks everything the
 * move touches: the store, window frames, the reopened editor session, the summary and the log.
 * Each test opens the editor on a stored workspace first, because the control acts on that
 * editor's session, then advances the screen and lets the desktop settle. The workspace as it was
 * before is kept for comparison, since its context is the old key in the store. Failed moves must
 * leave the store, frames and session on the source display.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_display_move_tests {
namespace {

using testing::WorkspaceTest;
using Control = LayoutCreatorControl;

// Note A and Note B side by side on the first display, the editor open on them.
class WorkspaceDisplayMoveTests : public WorkspaceTest {
public:
    // Declaring the constructor below removes the implicit default one, which TEST_F needs to
    // create the fixture.
    WorkspaceDisplayMoveTests() = default;
    // Lets a derived fixture run the same helpers on a desktop with other displays.
    explicit WorkspaceDisplayMoveTests(const os::DesktopBuilder& builder) : WorkspaceTest(builder) {}
    WindowWorkspace openOnTwoNotes() {
        auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
        workspaces().openLayoutCreator();
        return workspace;
    }
    void advanceScreen() {
        workspaces().handleLayoutCreatorControl(Control::advanceScreen());
        settle();
    }
    // Asks for the window's present frame, not the stored one. The window must exist, because the
    // result is dereferenced unchecked.
    Rect frameOf(std::string_view title) { return *provider->currentFrame(windowSnapshot("Notes", title)); }
    // Returns the move's log lines without the workspace id, so that expected lines can be written
    // out in full: "committed workspace=<id> memberCount=2" becomes "committed memberCount=2". A
    // line that doesn't carry this id is kept as it is.
    std::vector<std::string> moveLines(const WindowWorkspace& workspace) {
        std::vector<std::string> lines;
        for (auto line : logs.withPrefix("Switching", "workspace-display-move")) {
            // The leading space belongs to the part cut out; otherwise two spaces would be left
            // behind.
            const std::string id = " workspace=" + workspace.id.text();
            if (const auto at = line.find(id); at != std::string::npos) line.erase(at, id.size());
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(WorkspaceDisplayMoveTests, MovesTheMembersIntoTheSameRegionsAndReopensTheEditorThere) {
    const auto before = openOnTwoNotes();
    const auto destination = currentContext(1);
    advanceScreen();

    EXPECT_FALSE(store().workspace(before.context)) << "no longer under the source";
    const auto moved = store().workspace(destination);
    ASSERT_TRUE(moved);
    // The same id under a new context: the workspace was moved, not copied into a new one.
    EXPECT_EQ(moved->id, before.id);
    // Expected frames are worked out from the destination's own layout context, so the members
    // must fill regions 1 and 2 of that display and not merely keep their old sizes.
    const auto layoutContext = *store().layoutContext(destination);
    const auto regions = LayoutPlacementSelection::from(moved->layout).regions(layoutContext);
    EXPECT_TRUE(frameOf("Note A").isApproximatelyEqual(*WindowLayoutContext::frame({1}, regions), 1));
    EXPECT_TRUE(frameOf("Note B").isApproximatelyEqual(*WindowLayoutContext::frame({2}, regions), 1));
    for (const auto& placement : moved->placements) {
        // Each member's remembered Spaces must be the destination's alone. A leftover source Space
        // would describe the window where it no longer is.
        EXPECT_EQ(placement.member.fingerprint.spaceIDs, std::vector<os::SpaceID>{*destination.spaceID});
    }
    const auto& session = workspaces().layoutCreatorSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->workspaceContext, destination);
    EXPECT_EQ(session->screen->displayID, display(1));
    EXPECT_EQ(session->rememberedPlacements.size(), 2U);
    EXPECT_EQ(coordinator->lastActionSummary(), "Moved workspace to next display");
    // The transaction line comes first and the committed line last, both naming the source and the
    // destination display.
    EXPECT_EQ(moveLines(before).front(),
              "workspace-display-move transaction memberCount=2 sourceDisplay=" + std::to_string(display(0)) +
                  " destinationDisplay=" + std::to_string(display(1)));
    EXPECT_EQ(moveLines(before).back(),
              "workspace-display-move committed memberCount=2 sourceDisplay=" + std::to_string(display(0)) +
                  " destinationDisplay=" + std::to_string(display(1)));
    EXPECT_TRUE(notices.presentations().empty());
    // `prune` needs a workspace it may change, hence the copy. False means that it dropped no
    // member.
    auto pruned = *moved;
    EXPECT_FALSE(store().prune(pruned)) << "the members hold on their new display";
}

TEST_F(WorkspaceDisplayMoveTests, AnOccupiedNextDisplayBlocksTheMove) {
    const auto before = openOnTwoNotes();
    storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1);
    advanceScreen();
    // The desktop has two displays, so there is one candidate besides the source, and the Drafts
    // workspace occupies it.
    EXPECT_EQ(moveLines(before), std::vector<std::string>{"workspace-display-move blocked reason=no-available-destination "
                                                          "sourceDisplay=" +
                                                          std::to_string(display(0)) + " candidateCount=1"});
    EXPECT_EQ(coordinator->lastActionSummary(), "The next display already has a workspace");
    EXPECT_EQ(notices.presentations().back().content.role, TransientShortcutNoticeRole::warning("rectangle.3.offgrid"));
    EXPECT_EQ(store().workspace(before.context)->id, before.id);
}

TEST_F(WorkspaceDisplayMoveTests, ARefusedWriteLeavesTheWorkspaceOnItsDisplay) {
    const auto before = openOnTwoNotes();
    const Rect noteA = frameOf("Note A");
    // Note B refuses its new frame, which fails the whole transaction. Note A must then be back at
    // its old frame, as a workspace split over two displays would match neither context.
    desktop.windowFrames().setWindowRefusesFrameWrites(window("Note B"), true);
    advanceScreen();
    EXPECT_EQ(store().workspace(before.context)->id, before.id);
    EXPECT_FALSE(store().workspace(currentContext(1)));
    EXPECT_TRUE(frameOf("Note A").isApproximatelyEqual(noteA, 1)) << "rolled back";
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not move the workspace to the next display");
    EXPECT_EQ(workspaces().layoutCreatorSession()->workspaceContext, before.context);
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement failed").size(), 1U);
}

// A third display of 30 by 30 points, narrower than its gaps, after the two of the usual desktop.
os::DesktopBuilder desktopWithTinyThirdDisplay() {
    auto builder = testing::twoDisplayDesktop();
    builder.display(Rect(3360, 0, 30, 30), {5}, 5);
    return builder;
}

class WorkspaceTinyDisplayMoveTests : public WorkspaceDisplayMoveTests {
public:
    WorkspaceTinyDisplayMoveTests() : WorkspaceDisplayMoveTests(desktopWithTinyThirdDisplay()) {}
};

// With the second display taken, the next free one has no room inside its gaps: nothing is written
// and the members stay where they are, still members.
TEST_F(WorkspaceTinyDisplayMoveTests, ADisplayWithNoRoomForTheRegionsRefusesTheMove) {
    const auto before = openOnTwoNotes();
    // Takes the second display, so the search goes on to the third, the tiny one. The failure line
    // below must name that display as the destination.
    storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1);
    const Rect noteA = frameOf("Note A");
    const Rect noteB = frameOf("Note B");
    advanceScreen();

    EXPECT_EQ(coordinator->lastActionSummary(), "Could not move the workspace to the next display");
    const auto failures = logs.withPrefix("Switching", "workspace-display-move failed");
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_NE(failures.front().find("reason=member-or-destination-unavailable"), std::string::npos) << failures.front();
    EXPECT_NE(failures.front().find("destinationDisplay=" + std::to_string(display(2))), std::string::npos)
        << failures.front();
    // Compared exactly, unlike the rolled back frame in the test above: no write happened, so
    // there is no rounding to allow for.
    EXPECT_EQ(frameOf("Note A"), noteA);
    EXPECT_EQ(frameOf("Note B"), noteB);
    EXPECT_EQ(workspaces().layoutCreatorSession()->workspaceContext, before.context);
    EXPECT_FALSE(store().workspace(currentContext(2)));

    // The next use of the workspace still finds both members where it left them.
    auto stored = *store().workspace(before.context);
    EXPECT_FALSE(store().prune(stored));
    EXPECT_EQ(memberTitles(before.context), (std::vector<std::string>{"Note A", "Note B"}));
}

}  // namespace
}  // namespace torvane::workspace_display_move_tests
