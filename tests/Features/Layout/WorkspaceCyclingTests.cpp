/*
 * Drives window cycling through the coordinator's workspaces and checks the focused window, the
 * last action summary and the notices. A test stores a workspace, sets the focus where it matters,
 * then cycles with no named start, so the walk begins wherever the desktop's focus is. Focus is
 * read back only after the desktop has settled. Refusals run as a table: each case prepares the
 * fixture its own way, and one shared body compares the result, summary and notice.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_cycling_tests {
namespace {

using testing::WorkspaceTest;

class WorkspaceCyclingTests : public WorkspaceTest {
public:
    WindowWorkspace threeNotes() {
        return storeWorkspace("h(1,2,3)", {{"Notes", "Note C", {3}}, {"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
    }
    // Gives the raw result and the title focused in Notes, such as "focused Note C". It looks at
    // Notes alone, so a test with members in several apps has to read the frontmost app itself.
    std::string cycle() {
        const auto result = workspaces().cycleWorkspaceWindows(std::nullopt, true);
        settle();
        return std::string(rawValue(result)) + " " + focusedTitle("Notes");
    }
};

TEST_F(WorkspaceCyclingTests, WalksTheMembersInRegionOrderAndWraps) {
    threeNotes();
    // Starts in the middle, at region 2, so the three presses below visit regions 3, 1 and 2: the
    // wrap comes on the second press and the last one returns to the start.
    ASSERT_TRUE(coordinator->collaborators().focus.focusWindow(windowSnapshot("Notes", "Note B"), runningApp("Notes")));
    settle();
    EXPECT_EQ(cycle(), "focused Note C");
    EXPECT_EQ(coordinator->lastActionSummary(), "Focused Note C");
    EXPECT_EQ(cycle(), "focused Note A");
    EXPECT_EQ(cycle(), "focused Note B");
    EXPECT_TRUE(notices.presentations().empty());
}

// Notes keeps Note A as its focused window while Mail is in front; only the app in front says where
// the user is. The members are found again through the accessibility list, which marks each app's
// focused window.
TEST_F(WorkspaceCyclingTests, WalksTheMembersOfSeveralAppsInRegionOrder) {
    auto workspace = storeWorkspace("h(1,2,3)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}, {"Notes", "Note B", {3}}});
    forgetWindowNumbers(workspace);
    std::vector<std::string> focused;
    // Three members and four presses: the fourth must repeat the first result, which shows that
    // the walk closes its circle across apps.
    for (int press = 0; press < 4; ++press) {
        const auto result = workspaces().cycleWorkspaceWindows(std::nullopt, true);
        settle();
        // The title is read from whichever app is in front. Notes has a focused window even while
        // Mail is in front, so asking Notes each time would hide the step to Inbox.
        focused.push_back(std::string(rawValue(result)) + " " + frontmostName() + ": " + focusedTitle(frontmostName()));
    }
    EXPECT_EQ(focused, (std::vector<std::string>{"focused Mail: Inbox", "focused Notes: Note B", "focused Notes: Note A",
                                                 "focused Mail: Inbox"}));
}

TEST_F(WorkspaceCyclingTests, TheFocusedMembersWorkspaceWinsOverThePointersDisplay) {
    threeNotes();
    storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1);
    // The pointer now rests on the display whose workspace holds Drafts. If the pointer decided,
    // Mail would be focused and Notes would still report Note A; the step to Note B shows that the
    // focused member's workspace was walked.
    desktop.screens().movePointer(testing::pointerOnSecondDisplay);
    EXPECT_EQ(cycle(), "focused Note B") << "Note A is focused";
}

TEST_F(WorkspaceCyclingTests, AWorkspaceWithOneLiveMemberFocusesItAgain) {
    storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
    // Region 2 keeps its place in the layout but has no live window, so the walk from Note A comes
    // back to Note A. That counts as focused, not as a refusal.
    desktop.closeWindow(window("Note B"));
    settle();
    EXPECT_EQ(cycle(), "focused Note A");
}

// One row of the refusal table. `name` becomes the test's suffix, and `result` is compared with
// the raw value of what cycling returned.
struct RefusalCase {
    std::string name;
    // Runs inside the test body, because the table is built when no fixture exists yet. It
    // receives the fixture and may store workspaces, change settings or alter the desktop.
    std::function<void(WorkspaceCyclingTests&)> arrange;
    std::string result;
    std::string summary;
    // The warning notice's symbol and how long it stays; empty: no notice.
    std::string symbol;
    TransientNoticeDisplayDuration duration = TransientNoticeDisplayDuration::standard;
};

class WorkspaceCyclingRefusalTests : public WorkspaceCyclingTests, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WorkspaceCyclingRefusalTests, ReportsWhyNothingWasFocused) {
    const auto& c = GetParam();
    c.arrange(*this);
    settle();
    // Taken after `arrange` has settled, so the comparison at the end covers only what the cycle
    // call did to the focus.
    const auto focusedBefore = focusedTitle("Notes");
    const auto result = workspaces().cycleWorkspaceWindows(std::nullopt, true);
    EXPECT_EQ(rawValue(result), c.result);
    EXPECT_EQ(coordinator->lastActionSummary(), c.summary);
    // An empty symbol means the refusal is told in the summary alone. The focus is not compared in
    // this branch.
    if (c.symbol.empty()) {
        EXPECT_TRUE(notices.presentations().empty());
    } else {
        // Stops the test when the count is wrong, since `front()` on an empty list is undefined.
        ASSERT_EQ(notices.presentations().size(), 1U);
        const auto& notice = notices.presentations().front();
        EXPECT_EQ(notice.content.title, c.summary);
        EXPECT_EQ(notice.content.role.symbolName(), c.symbol);
        EXPECT_EQ(notice.duration, c.duration);
        EXPECT_EQ(focusedTitle("Notes"), focusedBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceCyclingRefusalTests,
    ::testing::Values(
        RefusalCase{"WorkspacesOff",
                    [](auto& t) {
                        t.threeNotes();
                        // Accessibility is missing as well, yet the expected result is the
                        // disabled one: the setting takes precedence over the permission.
                        t.desktop.permissions().setAccessibilityTrusted(false);
                        t.changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = false; });
                    },
                    "workspacesDisabled", "Workspaces are off in Settings.", "rectangle.3.offgrid"},
        RefusalCase{"NoAccessibility",
                    [](auto& t) {
                        // With a workspace stored and the setting left alone, the missing
                        // permission is the only thing that can refuse.
                        t.threeNotes();
                        t.desktop.permissions().setAccessibilityTrusted(false);
                    },
                    "accessibilityRequired", "Workspace cycling needs Accessibility permission", "hand.raised",
                    TransientNoticeDisplayDuration::extended},
        RefusalCase{"NoWorkspace", [](auto& t) { t.storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1); },
                    "workspaceNotFound", "No workspace on this display and Space", "rectangle.3.offgrid"},
        RefusalCase{"NoLiveMember",
                    [](auto& t) {
                        t.storeWorkspace("h(1,2)", {{"Mail", "Inbox", {1}}});
                        // The workspace is found, but its only member is minimized. A minimized
                        // window does not count as available, so the result is `noWindows` and not
                        // `workspaceNotFound`.
                        t.desktop.setWindowMinimized(t.window("Inbox"), true);
                    },
                    "noWindows", "No workspace windows are available", "rectangle.3.offgrid"},
        RefusalCase{"FocusRefused",
                    [](auto& t) {
                        t.threeNotes();
                        // The members are live and the walk can pick one; only the focus request
                        // to the app is refused. This is the row without a notice.
                        t.refuseFocus(*t.desktop.pidOfApp("Notes"));
                    },
                    "focusFailed", "Could not focus the next workspace window", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::workspace_cycling_tests
