/*
 * Exercises showing a workspace through the coordinator, from the editor's control and from the
 * command, on a simulated desktop with a clock that the tests advance. A show first restores the
 * members' frames in one transaction, then a focus run raises the background members and the
 * target last, keeping its task in the coordinator's focus slot. Tests arrange windows and
 * settings, make the request, settle, and either interfere while the run waits or let its waits
 * run out. Results are read from window frames, focus, notices and log lines, so the exact wording
 * of those lines is part of what is checked. The parameterised suites derive from the same fixture
 * and hand it to each case's arrange function where there is one.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::workspace_show_tests {
namespace {

using testing::WorkspaceTest;
using Control = LayoutCreatorControl;

// Notes' Note B, Mail's Inbox and Notes' Note C side by side on the first display; the editor opens
// on Note A, which is not a member, with the first region selected.
class WorkspaceShowTests : public WorkspaceTest {
public:
    WorkspaceShowTests() {
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
    }
    WindowWorkspace threeMembers() {
        return storeWorkspace("h(1,2,3)", {{"Notes", "Note B", {1}}, {"Mail", "Inbox", {2}}, {"Notes", "Note C", {3}}});
    }
    // Settles but does not advance the clock, so after a show request the focus run is left
    // waiting for its first confirmation. Tests that interrupt a run act in that gap, before
    // runOut().
    void press(const Control& control) {
        workspaces().handleLayoutCreatorControl(control);
        settle();
    }
    // Lets every confirmation wait of a focus run run out.
    void runOut() {
        // Advances 200 × 10 ms, 2 s in total, which must cover all attempts of a run, including a
        // target that is tried three times.
        for (int i = 0; i < 200; ++i) advance(std::chrono::milliseconds(10));
    }
    bool isOpen() { return quickLayout.visibleLayoutPlacementMode() == LayoutPlacementMode::layoutCreator; }
    // Dereferences the frame unchecked, so the window must still exist on the desktop.
    Rect frameOf(std::string_view app, std::string_view title) { return *provider->currentFrame(windowSnapshot(app, title)); }
    Rect regionFrame(const WindowWorkspace& workspace, LayoutRegionIDSet regions) {
        const auto context = *store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }
    // The focus run's lines, each without its workspace id.
    std::vector<std::string> focusLines(const WindowWorkspace& workspace) {
        // The id differs from one stored workspace to the next, so it is cut out to allow
        // comparison with fixed text. The leading space goes with it: "transaction-start
        // workspace=<id> trigger=show" becomes "transaction-start trigger=show". Lines of another
        // workspace would keep their id and so fail the comparison.
        std::vector<std::string> lines;
        for (auto line : logs.withPrefix("Switching", "workspace-focus")) {
            const std::string id = " workspace=" + workspace.id.text();
            if (const auto at = line.find(id); at != std::string::npos) line.erase(at, id.size());
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(WorkspaceShowTests, RestoresTheMembersClosesTheEditorAndFocusesTheTargetLast) {
    const auto workspace = threeMembers();
    workspaces().openLayoutCreator();
    ASSERT_TRUE(isOpen());
    press(Control::showWorkspace());
    runOut();

    EXPECT_FALSE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace shown");
    for (const auto& [app, title, regions] : std::vector<std::tuple<std::string, std::string, LayoutRegionIDSet>>{
             {"Notes", "Note B", {1}}, {"Mail", "Inbox", {2}}, {"Notes", "Note C", {3}}}) {
        EXPECT_TRUE(frameOf(app, title).isApproximatelyEqual(regionFrame(workspace, regions), 1)) << title;
    }
    EXPECT_EQ(frontmostName(), "Notes");
    // Notes owns two of the members, so the app in front alone would not tell Note B from Note C.
    EXPECT_EQ(focusedTitle("Notes"), "Note B") << "the member in the selected first region";
    // Background members are raised in region order and the target is taken out of that order to
    // come last: regions 2 and 3 get index 0 and 1, region 1 gets index 2. The closing
    // foregrounded=2/2 counts background members only, not the target.
    EXPECT_EQ(focusLines(workspace),
              (std::vector<std::string>{
                  "workspace-focus transaction-start trigger=show backgroundCount=2 app=Notes window=Note B",
                  "workspace-focus transaction-step index=0 role=background result=confirmed attempts=1 app=Mail window=Inbox",
                  "workspace-focus transaction-step index=1 role=background result=confirmed attempts=1 app=Notes window=Note C",
                  "workspace-focus transaction-step index=2 role=target result=confirmed attempts=1 app=Notes window=Note B",
                  "workspace-focus transaction-complete foregrounded=2/2 app=Notes window=Note B",
              }));
    const auto committed = logs.withPrefix("Switching", "workspace-placement committed");
    ASSERT_EQ(committed.size(), 1U);
    // All three windows start away from their regions, so repairedCount equals memberCount, and
    // the single committed line shows that they were restored in one transaction.
    EXPECT_NE(committed.front().find("operation=show-restore memberCount=3 repairedCount=3"), std::string::npos)
        << committed.front();
    EXPECT_FALSE(coordinator->workspaceFocusTask().isValid()) << "the run cleared its slot";
    // The members now remember where the restore put them, so none is pruned.
    auto stored = *store().workspace(workspace.context);
    EXPECT_FALSE(store().prune(stored));
}

// Every name a workspace line carries sits under a key the diagnostic export redacts.
TEST_F(WorkspaceShowTests, NamesInWorkspaceLinesSitUnderRedactedKeys) {
    threeMembers();
    workspaces().openLayoutCreator();
    press(Control::showWorkspace());
    runOut();
    // Cycling adds its own workspace lines to those of the show, so the scan below covers both.
    workspaces().cycleWorkspaceWindows(std::nullopt, true);
    settle();
    // The equals sign is part of each entry because the text cut out below runs from the start of
    // the key up to the name.
    const std::set<std::string> redacted{"app=", "title=", "owner=", "target=", "window=", "candidates=", "windows="};
    const std::vector<std::string> names{"Notes", "Mail", "Note B", "Note C", "Inbox"};
    std::size_t checked = 0;
    for (const auto& line : logs.withPrefix("Switching", "workspace-")) {
        for (const auto& name : names) {
            // Looks at each occurrence of a name, not just the first. In "app=Notes window=Note
            // B", the name Note B is preceded by a space before "window", so the text between is
            // "window=". A name that does not directly follow its key gives other text and fails.
            // Without a space before it, rfind returns npos, and adding 1 wraps to 0, the start of
            // the line.
            for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
                const auto keyStart = line.rfind(' ', at) + 1;
                EXPECT_TRUE(redacted.contains(line.substr(keyStart, at - keyStart))) << line;
                ++checked;
            }
        }
    }
    // Guards against passing emptily: if the lines carried no names, the loops would check
    // nothing.
    EXPECT_GT(checked, 5U);
}

// One focus run. The members fill regions 1, 2, 3 and so on in the order listed, and the test
// takes the last placement as the target.
struct FocusRunCase {
    std::string name;
    // Members in region order: app, title; the last listed is the target unless `target` says.
    std::vector<std::pair<std::string, std::string>> members;
    // Called after the workspace is stored and before the transaction is built. The functions are
    // lambdas outside the fixture, so they can only use its public members.
    std::function<void(WorkspaceShowTests&)> arrange;
    std::vector<std::string> lines;
    // Expected number of windowFocus.failed signals. A closed window is not a failure; a window
    // that is there but refuses focus is.
    int focusFailures = 0;
};

class WorkspaceFocusRunTests : public WorkspaceShowTests, public ::testing::WithParamInterface<FocusRunCase> {};

// Starts the focus run directly, with no editor and no restore before it, so the log holds just
// the run's own steps.
TEST_P(WorkspaceFocusRunTests, LogsEachMemberAndCompletesOnlyOnAConfirmedTarget) {
    const auto& param = GetParam();
    std::vector<Member> members;
    LayoutRegionID region = 1;
    std::string layout = "h(";
    for (const auto& [app, title] : param.members) {
        members.push_back({app, title, {region}});
        // Adds a comma before every region but the first: three members give "h(1", "h(1,2",
        // "h(1,2,3", and the bracket is closed when the workspace is stored.
        layout += (region > 1 ? "," : "") + std::to_string(region);
        ++region;
    }
    const auto workspace = storeWorkspace(layout + ")", members);
    param.arrange(*this);
    MemberIDSet available;
    // Every placement is reported as available, even if arrange has closed its window. The run
    // therefore has to discover the missing window at its own step, which is why such cases still
    // start with the full backgroundCount.
    for (const auto& placement : workspace.placements) available.insert(placement.id());
    const auto transaction = WorkspaceFocusRun::transaction(workspace, workspace.placements.back().id(), available);
    ASSERT_TRUE(transaction);
    // Opens a new focus sequence whose number is handed to the run. A later beginExplicitFocus()
    // moves the sequence on, which is how a run learns that it has been overtaken.
    coordinator->beginExplicitFocus();
    auto run = spawn(context, workspaces().show().focusRun().run(*transaction, coordinator->explicitFocusSequence(),
                                                                 WindowFocusMode::standardActivationOnly, false));
    // Puts the run in the slot before the clock advances, so that the last expectation can show
    // the run emptied the slot itself.
    coordinator->setWorkspaceFocusTask(run);
    settle();
    runOut();
    EXPECT_TRUE(run.isDone());
    EXPECT_EQ(focusLines(workspace), param.lines);
    EXPECT_EQ(static_cast<int>(signals.named("windowFocus.failed").size()), param.focusFailures);
    EXPECT_FALSE(coordinator->workspaceFocusTask().isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceFocusRunTests,
    ::testing::Values(
        FocusRunCase{"OnlyTheTarget", {{"Notes", "Note B"}}, [](auto&) {},
                     {"workspace-focus transaction-start trigger=show backgroundCount=0 app=Notes window=Note B",
                      "workspace-focus transaction-step index=0 role=target result=confirmed attempts=1 app=Notes window=Note B",
                      "workspace-focus transaction-complete foregrounded=0/0 app=Notes window=Note B"}},
        FocusRunCase{"AClosedBackgroundMemberIsSkipped",
                     {{"Mail", "Inbox"}, {"Notes", "Note C"}, {"Notes", "Note B"}},
                     [](auto& t) {
                         // The closed member's step is logged as unavailable with no attempts, and
                         // the run goes on. Of the two background members only Note C is
                         // confirmed, hence foregrounded=1/2.
                         t.desktop.closeWindow(t.window("Inbox"));
                         t.settle();
                     },
                     {"workspace-focus transaction-start trigger=show backgroundCount=2 app=Notes window=Note B",
                      "workspace-focus transaction-step index=0 role=background result=unavailable app=Mail window=Inbox",
                      "workspace-focus transaction-step index=1 role=background result=confirmed attempts=1 app=Notes window=Note C",
                      "workspace-focus transaction-step index=2 role=target result=confirmed attempts=1 app=Notes window=Note B",
                      "workspace-focus transaction-complete foregrounded=1/2 app=Notes window=Note B"}},
        FocusRunCase{"AClosedTargetEndsTheRunQuietly",
                     {{"Notes", "Note C"}, {"Notes", "Note B"}},
                     [](auto& t) {
                         // With the target gone the run ends after its unavailable step: no
                         // transaction-complete line and no failure signal. The next case differs
                         // in both the log and the signal: its target exists but refuses, so it is
                         // tried three times and one failure is signalled.
                         t.desktop.closeWindow(t.window("Note B"));
                         t.settle();
                     },
                     {"workspace-focus transaction-start trigger=show backgroundCount=1 app=Notes window=Note B",
                      "workspace-focus transaction-step index=0 role=background result=confirmed attempts=1 app=Notes window=Note C",
                      "workspace-focus transaction-step index=1 role=target result=unavailable app=Notes window=Note B"}},
        FocusRunCase{"ATargetThatRefusesFocusIsReportedOnce",
                     {{"Notes", "Note C"}, {"Mail", "Inbox"}},
                     [](auto& t) { t.refuseFocus(*t.desktop.pidOfApp("Mail")); },
                     {"workspace-focus transaction-start trigger=show backgroundCount=1 app=Mail window=Inbox",
                      "workspace-focus transaction-step index=0 role=background result=confirmed attempts=1 app=Notes window=Note C",
                      "workspace-focus transaction-step index=1 role=target result=failed attempts=3 app=Mail window=Inbox"},
                     1}),
    [](const auto& info) { return info.param.name; });

TEST_F(WorkspaceShowTests, ARemovedWorkspaceStopsTheRunWhichClearsItsSlot) {
    const auto workspace = threeMembers();
    workspaces().openLayoutCreator();
    press(Control::showWorkspace());
    ASSERT_TRUE(coordinator->workspaceFocusTask().isValid()) << "the run waits for its first confirmation";
    // Must happen before runOut(), while the run is still waiting. The run then finds its
    // workspace gone, ends without a transaction-complete line and still has to empty its slot.
    store().removeAll();
    runOut();
    EXPECT_FALSE(coordinator->workspaceFocusTask().isValid());
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-complete").size(), 0U);
}

// Once a newer focus has begun, the old run must end without touching the slot, which by then
// holds somebody else's task. Clearing it regardless would drop the newer task.
TEST_F(WorkspaceShowTests, AnExplicitFocusStopsTheRunAndKeepsTheNewerSlot) {
    threeMembers();
    workspaces().openLayoutCreator();
    press(Control::showWorkspace());
    ASSERT_TRUE(coordinator->workspaceFocusTask().isValid());
    coordinator->beginExplicitFocus();
    // Sleeps 60 s, far beyond the 2 s of runOut(), so it is sure to be pending when checked. The
    // lambda captures nothing because a coroutine's captures live in the closure object, and this
    // one is destroyed at the end of the statement.
    auto newer = spawn(context, []() -> Task<void> { co_await sleepFor(std::chrono::seconds(60)); }());
    coordinator->setWorkspaceFocusTask(newer);
    runOut();
    EXPECT_TRUE(coordinator->workspaceFocusTask().isValid() && !coordinator->workspaceFocusTask().isDone()) << "still the newer task";
    // The run was overtaken during its first wait, so not even one step was logged.
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus transaction-step").size(), 0U);
    // Ends the sleeper within the test; it would otherwise still have about 58 s to wait.
    newer.cancelAndFinish();
}

TEST_F(WorkspaceShowTests, ASecondRequestSupersedesTheFirst) {
    threeMembers();
    workspaces().openLayoutCreator();
    // Calls the handler directly because press() would settle after the first request. Both
    // requests must be made before either goes on, so that the second replaces the first and only
    // one placement transaction is logged.
    workspaces().handleLayoutCreatorControl(Control::showWorkspace());
    workspaces().handleLayoutCreatorControl(Control::showWorkspace());
    settle();
    runOut();
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement transaction").size(), 1U);
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace shown");
}

// A reason why the editor's show gives up. The summary is expected twice, as the coordinator's
// last action and as the notice's title; the symbol belongs to the notice's warning role.
struct ShowRefusalCase {
    std::string name;
    std::function<void(WorkspaceShowTests&)> arrange;
    std::string summary;
    std::string symbol;
};

class WorkspaceShowRefusalTests : public WorkspaceShowTests, public ::testing::WithParamInterface<ShowRefusalCase> {};

TEST_P(WorkspaceShowRefusalTests, KeepsTheEditorOpenWithAWarning) {
    threeMembers();
    workspaces().openLayoutCreator();
    // Runs with the editor already open, so the obstacle affects the show and not the opening.
    GetParam().arrange(*this);
    press(Control::showWorkspace());
    runOut();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), GetParam().summary);
    // Has to be an assertion that stops the test, since back() on an empty list is undefined.
    ASSERT_FALSE(notices.presentations().empty());
    EXPECT_EQ(notices.presentations().back().content.title, GetParam().summary);
    EXPECT_EQ(notices.presentations().back().content.role, TransientShortcutNoticeRole::warning(GetParam().symbol));
    // A refused show must end before the focus run starts; otherwise windows would be raised
    // behind an editor that stays open.
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus").size(), 0U);
}

// In the first case a single window that refuses its frame is enough to fail the restore of all
// three members. In the second no member can be shown, which gives a different summary and symbol.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceShowRefusalTests,
    ::testing::Values(
        ShowRefusalCase{"AWindowRefusesItsFrame",
                        [](auto& t) { t.desktop.windowFrames().setWindowRefusesFrameWrites(t.window("Inbox"), true); },
                        "Could not restore the workspace layout", "exclamationmark.triangle.fill"},
        ShowRefusalCase{"EveryMemberIsMinimized",
                        [](auto& t) {
                            for (const auto* title : {"Note B", "Inbox", "Note C"}) {
                                t.desktop.setWindowMinimized(t.window(title), true);
                            }
                            t.settle();
                        },
                        "No workspace windows are available", "rectangle.3.offgrid"}),
    [](const auto& info) { return info.param.name; });

TEST_F(WorkspaceShowTests, AnotherSpaceOnTheEditorsDisplayHidesTheEditor) {
    threeMembers();
    workspaces().openLayoutCreator();
    // A first call without any change of Space: the handler must compare Spaces rather than hide
    // the editor whenever it is called.
    workspaces().handleWorkspaceSpaceChange();
    EXPECT_TRUE(isOpen()) << "the same Space";
    desktop.switchSpace(display(0), 2);
    settle();
    workspaces().handleWorkspaceSpaceChange();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace hidden");
    // Hiding closes the editor only; the stored workspace remains.
    EXPECT_EQ(store().workspaces().size(), 1U);
}

// One direct restore. The expected line is a fragment, looked for in the last workspace line
// logged; `committed` is the result that restoreWorkspace should return.
struct RestoreCase {
    std::string name;
    std::vector<WorkspaceTest::Member> members;
    // Moves windows onto their region frames first.
    bool placedAlready = false;
    bool dropsATarget = false;
    bool committed = true;
    std::string line;
};

class WorkspaceRestoreTests : public WorkspaceShowTests, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(WorkspaceRestoreTests, CommitsAndCountsTheWrittenWindows) {
    const auto& param = GetParam();
    // Not const, because a committed restore records the new bounds in it, and the checks at the
    // end read them from this object.
    auto workspace = storeWorkspace("h(1,2)", param.members);
    std::map<Uuid, SelectedWindow> targets;
    for (const auto& placement : workspace.placements) {
        const auto window = selected(placement.member.ownerName, placement.member.fingerprint.title);
        // Moves the window onto its region beforehand, so the restore has nothing to write: the
        // member still counts in memberCount but not in repairedCount.
        if (param.placedAlready) provider->setFrame(regionFrame(workspace, placement.regionIDs), window.window);
        targets.emplace(placement.id(), window);
    }
    // The map is ordered by placement id, so which member loses its window varies. The test needs
    // only that one is missing, which must fail the whole restore.
    if (param.dropsATarget) targets.erase(targets.begin());
    const auto context = *store().layoutContext(workspace.context);
    const bool committed = run(workspaces().restoreWorkspace(workspace, context, targets, std::nullopt,
                                                             WorkspaceTransactionOperation::resize));
    EXPECT_EQ(committed, param.committed);
    const auto lines = logs.withPrefix("Switching", "workspace-");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(param.line), std::string::npos) << lines.back();
    if (!committed) {
        // A failed restore must leave both copies alike, with no bounds recorded in one and not in
        // the other.
        EXPECT_EQ(workspace, *store().workspace(workspace.context)) << "unchanged";
        return;
    }
    for (const auto& placement : workspace.placements) {
        const auto window = selected(placement.member.ownerName, placement.member.fingerprint.title);
        // Compared exactly, without the tolerance used for region frames: what is remembered must
        // be the frame the window really took.
        EXPECT_EQ(placement.member.fingerprint.bounds, provider->currentFrame(window.window));
    }
}

// The three flags are positional: placedAlready, dropsATarget, committed. A workspace without
// members still commits, with both counts at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceRestoreTests,
    ::testing::Values(RestoreCase{"NoMembers", {}, false, false, true, "operation=resize memberCount=0 repairedCount=0"},
                      RestoreCase{"WindowsAlreadyInPlace",
                                  {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}},
                                  true, false, true, "memberCount=2 repairedCount=0"},
                      RestoreCase{"WindowsAway",
                                  {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}},
                                  false, false, true, "memberCount=2 repairedCount=2"},
                      RestoreCase{"AMemberWithoutItsWindow",
                                  {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}},
                                  false, true, false,
                                  "workspace-restore failed workspace="}),
    [](const auto& info) { return info.param.name; });

// The workspace command's show: the same restore and focus run without the editor, answered once
// the run has ended.
class WorkspaceCommandShowTests : public WorkspaceShowTests {
public:
    // Runs the command to its end and returns its answer. If it has not finished, the expectation
    // fails and cancelled is returned, so a test that expects cancelled has to check isDone
    // itself.
    WorkspaceShowResult show(std::optional<SelectedWindow> window, bool fallback, std::optional<Uuid> id = std::nullopt) {
        auto handle = spawn(context, workspaces().showWorkspaceForCommand(std::move(window), fallback, id));
        settle();
        runOut();
        EXPECT_TRUE(handle.isDone());
        return handle.isDone() ? handle.result() : WorkspaceShowResult::cancelled;
    }
};

TEST_F(WorkspaceCommandShowTests, RestoresTheWorkspaceOfTheWindowAndFocusesItsMemberLast) {
    const auto workspace = threeMembers();
    // Named by id, with no member focused anywhere: the first member in region order is the target.
    EXPECT_EQ(show(std::nullopt, false, workspace.id), WorkspaceShowResult::shown);
    for (const auto& [app, title, regions] : std::vector<std::tuple<std::string, std::string, LayoutRegionIDSet>>{
             {"Notes", "Note B", {1}}, {"Mail", "Inbox", {2}}, {"Notes", "Note C", {3}}}) {
        EXPECT_TRUE(frameOf(app, title).isApproximatelyEqual(regionFrame(workspace, regions), 1)) << title;
    }
    EXPECT_EQ(frontmostName(), "Notes");
    EXPECT_EQ(focusedTitle("Notes"), "Note B");
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace shown");
    auto stored = *store().workspace(workspace.context);
    EXPECT_FALSE(store().prune(stored)) << "the members remember where the restore put them";

    // By a member window: that member is the target, raised last.
    EXPECT_EQ(show(selected("Mail", "Inbox"), false), WorkspaceShowResult::shown);
    // The target changes from Note B to Inbox, though Note B comes first in region order and had
    // the focus after the first show.
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
    // The log still holds the first show's five lines, a start, three steps and a completion at
    // index 0 to 4, so index 5 is where the second run starts.
    EXPECT_EQ(focusLines(workspace).at(5),
              "workspace-focus transaction-start trigger=show backgroundCount=2 app=Mail window=Inbox");
}

// Notes keeps Note B as its focused window while Mail is in front with Inbox: Inbox is where the
// user is, and the show by id ends there.
TEST_F(WorkspaceCommandShowTests, TheFocusedWindowOfTheAppInFrontIsTheTarget) {
    auto workspace = threeMembers();
    forgetWindowNumbers(workspace);
    // The order matters: Inbox is focused second so that Mail ends up in front. Inbox sits in
    // region 2, so a show that merely took the first member would end on Note B and fail.
    ASSERT_TRUE(coordinator->collaborators().focus.focusWindow(windowSnapshot("Notes", "Note B"), runningApp("Notes")));
    ASSERT_TRUE(coordinator->collaborators().focus.focusWindow(windowSnapshot("Mail", "Inbox"), runningApp("Mail")));
    settle();
    EXPECT_EQ(show(std::nullopt, false, workspace.id), WorkspaceShowResult::shown);
    EXPECT_EQ(frontmostName(), "Mail");
    EXPECT_EQ(focusedTitle("Mail"), "Inbox");
}

// Goes through the refusals on one fixture, so whatever would mask the next answer is undone in
// between: the editor is hidden and the setting turned back on.
TEST_F(WorkspaceCommandShowTests, AnswersWhyNothingWasShown) {
    const auto workspace = threeMembers();
    EXPECT_EQ(show(selected("Notes", "Note A"), false), WorkspaceShowResult::workspaceNotFound) << "Note A is no member";
    EXPECT_EQ(show(std::nullopt, false, Uuid::random()), WorkspaceShowResult::workspaceNotFound);

    workspaces().openLayoutCreator();
    EXPECT_EQ(show(std::nullopt, true), WorkspaceShowResult::busy);
    workspaces().hideWorkspace();

    const Rect before = frameOf("Mail", "Inbox");
    desktop.windowFrames().setWindowRefusesFrameWrites(window("Inbox"), true);
    // With neither window nor id, passing true lets the command find the workspace by itself: it
    // gets as far as the restore instead of answering workspaceNotFound.
    EXPECT_EQ(show(std::nullopt, true), WorkspaceShowResult::restoreFailed);
    EXPECT_EQ(frameOf("Mail", "Inbox"), before);
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-focus").size(), 0U);

    changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = false; });
    // Inbox still refuses its frame here and in the last check. Getting these answers instead of
    // restoreFailed shows that settings and permission are looked at before the restore.
    EXPECT_EQ(show(std::nullopt, true, workspace.id), WorkspaceShowResult::workspacesDisabled);
    changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = true; });
    // Comes last because nothing in this test grants the permission again.
    desktop.permissions().setAccessibilityTrusted(false);
    EXPECT_EQ(show(std::nullopt, true, workspace.id), WorkspaceShowResult::accessibilityRequired);
}

TEST_F(WorkspaceCommandShowTests, AShowTakenOverByANewerFocusAnswersCancelled) {
    threeMembers();
    // Spawned here rather than through show(), which would run the clock out before the newer
    // focus could step in.
    auto handle = spawn(context, workspaces().showWorkspaceForCommand(selected("Mail", "Inbox"), false, std::nullopt));
    settle();
    ASSERT_TRUE(coordinator->workspaceFocusTask().isValid()) << "the run waits for its first confirmation";
    coordinator->beginExplicitFocus();
    runOut();
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result(), WorkspaceShowResult::cancelled);
}

TEST_F(WorkspaceCommandShowTests, ListsEveryWorkspaceWithItsMembersInRegionOrder) {
    // Stored with region 2 first, while the summary below expects Note B of region 1 ahead of
    // Inbox: the list follows regions, not the order of storing.
    const auto workspace = storeWorkspace("h(1,2)", {{"Mail", "Inbox", {2}}, {"Notes", "Note B", {1}}});
    const auto other = storeWorkspace("h(1)", {{"Mail", "Drafts", {1}}}, 1);
    desktop.setWindowMinimized(window("Drafts"), true);
    settle();
    const auto listed = workspaces().listWorkspaces();
    EXPECT_FALSE(listed.workspacesDisabled);
    ASSERT_EQ(listed.workspaces.size(), 2U);
    // Found by id, so the test does not depend on the order in which workspaces are listed.
    const auto first = std::ranges::find(listed.workspaces, workspace.id, &WorkspaceSummary::id);
    ASSERT_NE(first, listed.workspaces.end());
    EXPECT_EQ(*first, (WorkspaceSummary{workspace.id, workspace.context, false, 2,
                                        {{"Notes", "Note B", true}, {"Mail", "Inbox", true}}}));
    const auto second = std::ranges::find(listed.workspaces, other.id, &WorkspaceSummary::id);
    ASSERT_NE(second, listed.workspaces.end());
    EXPECT_EQ(second->members, (std::vector<WorkspaceMemberSummary>{{"Mail", "Drafts", true}}))
        << "a minimized member is still there to show";

    // Turns off isLayoutEnabled, whereas AnswersWhyNothingWasShown turns off
    // isLayoutCreatorEnabled for the command; each of the two leads to a disabled answer in its
    // test.
    changeSettings([](AppSettings& s) { s.isLayoutEnabled = false; });
    EXPECT_TRUE(workspaces().listWorkspaces().workspacesDisabled);
}

}  // namespace
}  // namespace torvane::workspace_show_tests
