// How a workspace show confirms each member's focus, on the manual clock: from the desktop's focus
// notices where it sends them (the member kept the focus for the hold time), by three polls in a
// row where it does not; and how often a show resolves its members' windows.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_focus_confirmation_tests {
namespace {

using testing::WorkspaceTest;
using std::chrono::milliseconds;

// Notes' Note C and Note B side by side; Note B, the target, is raised last.
class WorkspaceFocusConfirmationTests : public WorkspaceTest {
public:
    WorkspaceFocusConfirmationTests() {
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
    }
    WindowWorkspace twoMembers() { return storeWorkspace("h(1,2)", {{"Notes", "Note C", {1}}, {"Notes", "Note B", {2}}}); }
    // Starts the focus run of the stored workspace as a show does once its members are in place.
    TaskHandle<void> startRun(const WindowWorkspace& workspace) {
        MemberIDSet available;
        for (const auto& placement : workspace.placements) available.insert(placement.id());
        const auto transaction = WorkspaceFocusRun::transaction(workspace, workspace.placements.back().id(), available);
        EXPECT_TRUE(transaction);
        coordinator->beginExplicitFocus();
        auto run = spawn(context, workspaces().show().focusRun().run(*transaction, coordinator->explicitFocusSequence(),
                                                                     WindowFocusMode::standardActivationOnly, false));
        coordinator->setWorkspaceFocusTask(run);
        settle();
        return run;
    }
    // Advances in 1 ms steps until the run ends; the time it took, none when it ran past `limit`.
    template <typename T>
    std::optional<Duration> timeToEnd(const TaskHandle<T>& run, Duration limit = milliseconds(1000)) {
        Duration waited{};
        while (!run.isDone() && waited < limit) {
            advance(milliseconds(1));
            waited += milliseconds(1);
        }
        return run.isDone() ? std::optional(waited) : std::nullopt;
    }
    std::vector<std::string> stepLines() {
        std::vector<std::string> lines;
        for (const auto& line : logs.withPrefix("Switching", "workspace-focus transaction-step")) {
            lines.push_back(line.substr(line.find(" index=") + 1));
        }
        return lines;
    }
    os::ProcessID pidOf(std::string_view app) { return *desktop.pidOfApp(app); }
};

struct ConfirmationCase {
    std::string name;
    bool notices = true;
    Duration perMember{};
};

class WorkspaceFocusConfirmationPathTests : public WorkspaceFocusConfirmationTests,
                                            public ::testing::WithParamInterface<ConfirmationCase> {};

// Confirmed by notices a member costs its hold time of 10 ms; polled, three polls 10 ms apart.
TEST_P(WorkspaceFocusConfirmationPathTests, ConfirmsEachMemberInItsTime) {
    if (!GetParam().notices) desktop.accessibility().failObserverCreation(pidOf("Notes"), os::AXError::cannotComplete);
    const auto workspace = twoMembers();
    const auto run = startRun(workspace);
    ASSERT_FALSE(run.isDone()) << "nothing is confirmed before the clock moves";
    EXPECT_EQ(timeToEnd(run), GetParam().perMember * 2);
    EXPECT_EQ(stepLines(), (std::vector<std::string>{
                               "index=0 role=background result=confirmed attempts=1 app=Notes window=Note C",
                               "index=1 role=target result=confirmed attempts=1 app=Notes window=Note B"}));
    EXPECT_EQ(focusedTitle("Notes"), "Note B");
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-complete").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Paths, WorkspaceFocusConfirmationPathTests,
                         ::testing::Values(ConfirmationCase{"Notices", true, milliseconds(10)},
                                           ConfirmationCase{"PollsWithoutNotices", false, milliseconds(30)}),
                         [](const auto& info) { return info.param.name; });

// Another app taking the focus within the hold time is seen from its notice: that attempt is not
// confirmed however long the window had it, and the next request is.
TEST_F(WorkspaceFocusConfirmationTests, AFocusLostWithinTheHoldTimeIsNotConfirmed) {
    const auto workspace = storeWorkspace("h(1)", {{"Notes", "Note B", {1}}});
    const auto run = startRun(workspace);
    advance(milliseconds(5));
    desktop.activateApp(pidOf("Mail"));
    settle();
    ASSERT_TRUE(timeToEnd(run));
    EXPECT_EQ(stepLines(), std::vector<std::string>{"index=0 role=target result=confirmed attempts=2 app=Notes window=Note B"});
    EXPECT_EQ(frontmostName(), "Notes");
}

// A notified wait ends where the polls would have: a member whose app keeps another window
// focused uses its three attempts of 100 ms each, and the target's failure is reported once.
TEST_F(WorkspaceFocusConfirmationTests, ANotifiedWaitIsBoundedLikeThePolls) {
    const auto workspace = storeWorkspace("h(1)", {{"Notes", "Note B", {1}}});
    desktop.focusWindow(window("Note A"));
    desktop.accessibility().setFocusSticks(pidOf("Notes"), false);
    settle();
    const auto run = startRun(workspace);
    EXPECT_EQ(timeToEnd(run), milliseconds(300));
    EXPECT_EQ(stepLines(), std::vector<std::string>{"index=0 role=target result=failed attempts=3 app=Notes window=Note B"});
    EXPECT_EQ(signals.named("windowFocus.failed").size(), 1U);
}

// A show resolves each member's window once, not at every stage (prune, restore, focus plan, focus
// run). Resolving a member reads every window of its app, Note A too, which nothing else in the
// show reads.
TEST_F(WorkspaceFocusConfirmationTests, AShowResolvesEachMemberOnce) {
    auto workspace = twoMembers();
    forgetWindowNumbers(workspace);
    desktop.clearJournal();
    desktop.accessibility().setJournalsAttributeReads(true);
    auto show = spawn(context, workspaces().showWorkspaceForCommand(std::nullopt, false, workspace.id));
    settle();
    ASSERT_TRUE(timeToEnd(show));
    desktop.accessibility().setJournalsAttributeReads(false);
    EXPECT_EQ(show.result(), WorkspaceShowResult::shown);
    std::size_t noteAReads = 0;
    for (const auto& event : desktop.journal(os::DesktopEventKind::attributeRead)) {
        if (event.window == window("Note A") && event.detail.starts_with("AXTitle ")) ++noteAReads;
    }
    EXPECT_EQ(noteAReads, 2U) << "one read for each of the two members";
}

// A carried window is taken again only while its app's windows did not change: a target closed
// while the run raises the member before it is unavailable, not a failed focus. By id, with no
// member focused, the target is the first member in region order, Note C.
TEST_F(WorkspaceFocusConfirmationTests, ATargetClosedDuringTheRunIsUnavailable) {
    auto workspace = twoMembers();
    auto show = spawn(context, workspaces().showWorkspaceForCommand(std::nullopt, false, workspace.id));
    settle();
    ASSERT_FALSE(show.isDone());
    desktop.closeWindow(window("Note C"));
    settle();
    ASSERT_TRUE(timeToEnd(show));
    EXPECT_EQ(stepLines(), (std::vector<std::string>{
                               "index=0 role=background result=confirmed attempts=1 app=Notes window=Note B",
                               "index=1 role=target result=unavailable app=Notes window=Note C"}));
    EXPECT_EQ(signals.named("windowFocus.failed").size(), 0U);
}

}  // namespace
}  // namespace torvane::workspace_focus_confirmation_tests
