// The workspaces' whole road in the program as it is wired, on the manual clock: the Layout Creator
// builds a workspace of three windows of two apps, which is then shown, hidden, deleted, resized,
// moved to the next display and cycled; the command-line tool shows, cycles and lists it through
// the command socket; and focus following fills a waiting region.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ManualClockContainerTest.hpp"
#include "ProgramDriving.hpp"
#include "Platform/Hotkeys/LayoutCreatorControl.hpp"
#include "Platform/Hotkeys/QuickLayoutControl.hpp"

namespace torvane::app_container_workspace_road_tests {
namespace {

using namespace std::chrono_literals;
using Control = LayoutCreatorControl;

// Two displays side by side, each showing one Space; an editor and a browser with two windows each
// on the first, the editor's Draft in front.
constexpr const char* roadDesktop = R"(displays:
  - id: 1
    frame: [0, 0, 1440, 900]
    spaces: [1]
    currentSpace: 1
  - id: 2
    frame: [1440, 0, 1920, 1080]
    spaces: [3]
    currentSpace: 3
apps:
  - name: Editor
    bundleIdentifier: org.example.editor
    pid: 701
    windows:
      - title: Draft
        frame: [100, 100, 800, 600]
        space: 1
        focused: true
        main: true
      - title: Outline
        frame: [160, 140, 700, 500]
        space: 1
  - name: Browser
    bundleIdentifier: org.example.browser
    pid: 702
    windows:
      - title: Docs
        frame: [300, 120, 900, 700]
        space: 1
        focused: true
        main: true
      - title: Forum
        frame: [420, 180, 640, 480]
        space: 1
frontmost: Editor
)";

class AppContainerWorkspaceRoadTest : public testing::ManualClockContainerTest {
protected:
    void SetUp() override {
        ManualClockContainerTest::SetUp();
        startOn(roadDesktop, "Editor", "Draft");
    }

    WorkspaceCoordinator& workspaces() { return container().workspaces(); }
    AppSwitchCoordinator& switching() { return container().coordinator(); }

    void press(const Control& control) {
        workspaces().handleLayoutCreatorControl(control);
        settle();
        advance(500ms);  // every focus run and confirmation wait ends
    }

    os::WindowID window(std::string_view title) { return *desktop().windowTitled(title); }
    // The frontmost app's focused window, as the desktop keeps it (a window's described state
    // carries no focus once the desktop runs).
    std::string focusedTitle() {
        const auto pid = desktop().frontmostApp();
        if (!pid) return "<none>";
        const auto focused = desktop().focusedWindow(*pid);
        if (!focused) return "<none>";
        return desktop().window(*focused).state.title.value_or("");
    }
    bool isEditorOpen() { return workspaces().layoutCreatorSession().has_value(); }
    const LayoutPlacementCreator& session() { return *workspaces().layoutCreatorSession(); }
    // The session's regions in tree order (left to right in a row of them).
    std::vector<LayoutRegionIDSet> regions() {
        std::vector<LayoutRegionIDSet> sets;
        for (const auto id : session().selection.root.regionIDs()) sets.push_back({id});
        return sets;
    }
    Rect regionFrame(const WindowWorkspace& workspace, const LayoutRegionIDSet& regions) {
        const auto context = *workspaces().store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }
    SelectedWindow selected(std::string_view app, std::string_view title) {
        switching().refreshRunningApps();
        const auto& apps = switching().runningApps();
        const auto owner = std::ranges::find(apps, std::string(app), &RunningAppSnapshot::localizedName);
        EXPECT_NE(owner, apps.end()) << app;
        for (const auto& snapshot : container().windows().provider().windows(*owner, true, false)) {
            if (snapshot.title == title) return SelectedWindow{snapshot, *owner};
        }
        ADD_FAILURE() << "no window " << title;
        return SelectedWindow{{}, *owner};
    }
    std::vector<std::string> switchingLines(std::string_view prefix) {
        std::vector<std::string> lines;
        for (const auto& entry : container().logStore()->entries(WallTime{}, std::set<std::string>{"Switching"})) {
            if (entry.message.starts_with(prefix)) lines.push_back(entry.message);
        }
        return lines;
    }
    std::string lastPlacementOperation() {
        const auto lines = switchingLines("workspace-placement transaction ");
        if (lines.empty()) return "<none>";
        const auto start = lines.back().find("operation=") + 10;
        return lines.back().substr(start, lines.back().find(' ', start) - start);
    }
    std::vector<std::string> memberTitles() {
        std::vector<std::string> titles;
        for (const auto& workspace : workspaces().store().workspaces()) {
            for (const auto& placement : workspace.placementsInRegionOrder()) titles.push_back(placement.member.fingerprint.title);
        }
        return titles;
    }

    // The road's first leg, in a row of three regions: Draft is added in the middle, Docs on the
    // left and Forum on the right, which establishes the workspace and closes the editor. Reopened
    // with every region held, the editor steps from slot to slot: Outline replaces Forum (which
    // leaves, to where Outline stood), then Docs swaps with Outline: Outline, Draft, Docs from left
    // to right.
    void buildWorkspace() {
        workspaces().openLayoutCreator();
        ASSERT_TRUE(isEditorOpen()) << switching().lastActionSummary();
        press(Control::move(LayoutPlacementDirection::right));
        press(Control::move(LayoutPlacementDirection::right));
        press(Control::move(LayoutPlacementDirection::left));
        const auto row = regions();
        ASSERT_EQ(row.size(), 3U);
        ASSERT_EQ(session().selection.selectedSet(), row[1]);
        press(Control::placeFocused());
        EXPECT_EQ(lastPlacementOperation(), "add");
        EXPECT_EQ(switching().lastActionSummary(), "Added Editor to workspace");
        ASSERT_EQ(session().selection.selectedSet(), row[0]) << "on to the first free region";

        workspaces().placeWindowInLayoutCreatorSlot(selected("Browser", "Docs"));
        settle();
        EXPECT_EQ(lastPlacementOperation(), "add");
        EXPECT_EQ(switching().lastActionSummary(), "Added Browser to workspace");
        ASSERT_EQ(session().selection.selectedSet(), row[2]);

        // Both other regions are held: the arrow neither enters Draft's nor grows the row.
        press(Control::move(LayoutPlacementDirection::left));
        ASSERT_EQ(session().selection.selectedSet(), row[2]);
        ASSERT_EQ(regions(), row);

        workspaces().placeWindowInLayoutCreatorSlot(selected("Browser", "Forum"));
        settle();
        EXPECT_EQ(lastPlacementOperation(), "add");
        EXPECT_EQ(switching().lastActionSummary(), "Added Browser to workspace");
        EXPECT_FALSE(isEditorOpen()) << "the last free region filled establishes the workspace";
        ASSERT_EQ(workspaces().store().workspaces().size(), 1U);
        EXPECT_TRUE(workspaces().store().workspaces().front().isEstablished);
        EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Docs", "Draft", "Forum"}));

        workspaces().openLayoutCreator();
        ASSERT_TRUE(isEditorOpen());
        ASSERT_EQ(session().selection.selectedSet(), row[0]);
        press(Control::move(LayoutPlacementDirection::right));
        press(Control::move(LayoutPlacementDirection::right));
        ASSERT_EQ(session().selection.selectedSet(), row[2]) << "over Draft's slot to Forum's";
        const Rect outlineBefore = frameOf("Outline");
        workspaces().placeWindowInLayoutCreatorSlot(selected("Editor", "Outline"));
        settle();
        EXPECT_EQ(lastPlacementOperation(), "replace");
        EXPECT_EQ(switching().lastActionSummary(), "Replaced workspace window with Editor");
        EXPECT_TRUE(frameOf("Forum").isApproximatelyEqual(outlineBefore, 1)) << "the replaced window takes its spot";
        EXPECT_FALSE(isEditorOpen()) << "a placement in an established workspace closes the editor";
        EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Docs", "Draft", "Outline"}));

        workspaces().openLayoutCreator();
        ASSERT_TRUE(isEditorOpen());
        press(Control::move(LayoutPlacementDirection::right));
        press(Control::move(LayoutPlacementDirection::right));
        ASSERT_EQ(session().selection.selectedSet(), row[2]);
        workspaces().placeWindowInLayoutCreatorSlot(selected("Browser", "Docs"));
        settle();
        EXPECT_EQ(lastPlacementOperation(), "swap");
        EXPECT_EQ(switching().lastActionSummary(), "Replaced workspace window with Browser");
        EXPECT_FALSE(isEditorOpen());
        EXPECT_TRUE(workspaces().store().workspaces().front().isEstablished);
        EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Outline", "Draft", "Docs"}));
    }
    WindowWorkspace workspace() { return workspaces().store().workspaces().front(); }

    // Runs the command-line tool on a thread of its own while the program's executor turns.
    testing::ToolAnswer runTool(std::vector<std::string> arguments) {
        return testing::runToolWhile(arguments, socketPath(), [&](const std::function<bool()>& done) {
            for (int turn = 0; turn < 20000 && !done(); ++turn) {
                clock_.advance(1ms);
                settle();
                std::this_thread::yield();
            }
            return done();
        });
    }

};

TEST_F(AppContainerWorkspaceRoadTest, TheLayoutCreatorBuildsASplitByAddingReplacingAndSwapping) {
    buildWorkspace();
    const auto built = workspace();
    const auto members = built.placementsInRegionOrder();
    ASSERT_EQ(members.size(), 3U);
    for (const auto& placement : members) {
        EXPECT_TRUE(frameOf(placement.member.fingerprint.title).isApproximatelyEqual(regionFrame(built, placement.regionIDs), 1))
            << placement.member.fingerprint.title;
    }
    EXPECT_EQ(switching().lastActionSummary(), "Replaced workspace window with Browser");
}

// The user moves two members by hand: Docs with the mouse, which takes it out of the workspace at
// its next use and leaves it where the user put it, and Draft with Quick Layout's maximize, which
// keeps it a member anchored to its region. Showing puts Draft back into its region, keeps Outline
// where it stands and raises both in region order, the member of the selected region last.
TEST_F(AppContainerWorkspaceRoadTest, ShowingRestoresTheMembersAndRaisesThemInRegionOrder) {
    buildWorkspace();
    const auto built = workspace();
    const auto regionOf = [&built](std::string_view title) {
        const auto ordered = built.placementsInRegionOrder();
        const auto found = std::ranges::find(ordered, std::string(title),
                                             [](const WorkspacePlacement& p) { return p.member.fingerprint.title; });
        return found == ordered.end() ? LayoutRegionIDSet{} : found->regionIDs;
    };
    const Rect draftRegion = regionFrame(built, regionOf("Draft"));
    const Rect outlineRegion = regionFrame(built, regionOf("Outline"));

    auto moved = frameOf("Docs");
    moved.origin.x += 40;
    auto dragged = desktop().windowFrame(window("Docs"));  // the desktop's own space, y down
    dragged.origin.x += 40;
    desktop().setWindowFrame(window("Docs"), dragged);
    bringForward("Editor", "Draft");
    container().quickLayout().openQuickLayout(std::nullopt, true);
    container().quickLayout().handleQuickLayoutControl(QuickLayoutControl::actionModifierChanged(true));
    container().quickLayout().handleQuickLayoutControl(QuickLayoutControl::actionModifierChanged(false));
    settle();
    advance(500ms);
    ASSERT_FALSE(frameOf("Draft").isApproximatelyEqual(draftRegion, 1)) << switching().lastActionSummary();
    ASSERT_EQ(container().maximizeRestoreStore().records().size(), 1U) << "maximized as a member";

    // Docs, in front, is no member any more: the editor opens on the region it left, and the user
    // steps over Draft's to Outline's.
    bringForward("Browser", "Docs");
    workspaces().openLayoutCreator();
    ASSERT_TRUE(isEditorOpen());
    EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Outline", "Draft"}));
    EXPECT_EQ(session().selection.selectedSet(), regionOf("Docs")) << "the first free region";
    press(Control::move(LayoutPlacementDirection::left));
    press(Control::move(LayoutPlacementDirection::left));
    ASSERT_EQ(session().selection.selectedSet(), regionOf("Outline"));
    press(Control::showWorkspace());

    EXPECT_FALSE(isEditorOpen());
    EXPECT_EQ(switching().lastActionSummary(), "Workspace shown");
    EXPECT_EQ(frameOf("Docs"), moved) << "a moved window is no member any more";
    EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Outline", "Draft"}));
    EXPECT_TRUE(frameOf("Draft").isApproximatelyEqual(draftRegion, 1)) << "back from the maximize";
    EXPECT_TRUE(frameOf("Outline").isApproximatelyEqual(outlineRegion, 1));
    EXPECT_TRUE(container().maximizeRestoreStore().records().empty());
    auto stored = workspace();
    EXPECT_FALSE(workspaces().store().prune(stored)) << "both remember where the show put them";
    // Draft, in the background, first; Outline, in the selected region, is the target.
    std::vector<std::string> steps;
    for (const auto& line : switchingLines("workspace-focus transaction-step")) {
        steps.push_back(line.substr(line.find("index=")));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"index=0 role=background result=confirmed attempts=1 app=Editor window=Draft",
                                               "index=1 role=target result=confirmed attempts=1 app=Editor window=Outline"}));
    EXPECT_EQ(focusedTitle(), "Outline");
}

TEST_F(AppContainerWorkspaceRoadTest, HideKeepsTheWorkspaceShowBringsItBackAndDeleteRemovesIt) {
    buildWorkspace();
    workspaces().openLayoutCreator();
    press(Control::hideEditor());
    EXPECT_FALSE(isEditorOpen());
    EXPECT_EQ(switching().lastActionSummary(), "Workspace hidden");
    EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Outline", "Draft", "Docs"}));

    bringForward("Browser", "Docs");
    workspaces().openLayoutCreator();
    press(Control::showWorkspace());
    EXPECT_EQ(switching().lastActionSummary(), "Workspace shown");
    EXPECT_FALSE(isEditorOpen());

    workspaces().openLayoutCreator();
    press(Control::deleteWorkspace());
    EXPECT_FALSE(isEditorOpen());
    EXPECT_TRUE(workspaces().store().workspaces().empty());
    EXPECT_EQ(switching().lastActionSummary(), "Workspace deleted");
}

TEST_F(AppContainerWorkspaceRoadTest, ResizingInTheEditorMovesEveryMemberAndKeepsThem) {
    buildWorkspace();
    bringForward("Editor", "Outline");
    workspaces().openLayoutCreator();
    ASSERT_TRUE(isEditorOpen());
    const Rect before = frameOf("Outline");
    press(Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    EXPECT_GT(frameOf("Outline").size.width, before.size.width) << switching().lastActionSummary();
    const auto resized = workspace();
    for (const auto& placement : resized.placementsInRegionOrder()) {
        EXPECT_TRUE(frameOf(placement.member.fingerprint.title).isApproximatelyEqual(regionFrame(resized, placement.regionIDs), 1))
            << placement.member.fingerprint.title;
    }
    press(Control::hideEditor());
    auto stored = workspace();
    EXPECT_FALSE(workspaces().store().prune(stored)) << "every member remembers its new frame";
}

TEST_F(AppContainerWorkspaceRoadTest, MovingToTheNextDisplayCarriesTheWholeWorkspace) {
    buildWorkspace();
    const auto displays = desktop().screens().screens();
    ASSERT_EQ(displays.size(), 2U);
    bringForward("Editor", "Draft");
    workspaces().openLayoutCreator();
    press(Control::advanceScreen());
    const auto moved = workspace();
    EXPECT_EQ(moved.context.displayID, displays[1].displayID) << switching().lastActionSummary();
    for (const auto& placement : moved.placementsInRegionOrder()) {
        const Rect frame = frameOf(placement.member.fingerprint.title);
        EXPECT_TRUE(frame.isApproximatelyEqual(regionFrame(moved, placement.regionIDs), 1)) << placement.member.fingerprint.title;
        EXPECT_GE(frame.minX(), 1440) << placement.member.fingerprint.title;
    }
    ASSERT_TRUE(isEditorOpen()) << "the editor reopens on the new display";
    EXPECT_EQ(session().workspaceContext, moved.context);
}

// The command-line tool against the program: list, show, cycle A → B → C → A, each with its exit
// status, and failures when nothing was done.
TEST_F(AppContainerWorkspaceRoadTest, TheToolListsShowsAndCyclesTheWorkspace) {
    const auto none = runTool({"workspace", "list"});
    EXPECT_EQ(none.status, commandLineExitSuccess) << none.err;
    EXPECT_EQ(none.out, "No Workspaces.\n");
    const auto nothing = runTool({"workspace", "show"});
    EXPECT_EQ(nothing.status, commandLineExitFailure);
    EXPECT_EQ(nothing.err, "No matching Workspace found. (workspace-not-found)\n");

    buildWorkspace();
    const auto id = workspace().id.text();
    const auto listed = runTool({"workspace", "list"});
    EXPECT_EQ(listed.status, commandLineExitSuccess) << listed.err;
    EXPECT_NE(listed.out.find(id), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("    Editor: Outline\n    Editor: Draft\n    Browser: Docs\n"), std::string::npos) << listed.out;

    bringForward("Browser", "Docs");
    const auto shown = runTool({"workspace", "show", "--workspace", id});
    EXPECT_EQ(shown.status, commandLineExitSuccess) << shown.err;
    EXPECT_EQ(shown.out, "Showed the Workspace.\n");
    const std::vector<std::string> order{"Outline", "Draft", "Docs"};
    const auto start = std::ranges::find(order, focusedTitle());
    ASSERT_NE(start, order.end()) << "a member has the focus: " << focusedTitle();
    const auto unknown = runTool({"workspace", "show", "--workspace", Uuid::random().text()});
    EXPECT_EQ(unknown.status, commandLineExitFailure);
    EXPECT_EQ(unknown.err, "No matching Workspace found. (workspace-not-found)\n");

    // A → B → C → A in region order, from the member the show focused.
    std::vector<std::string> cycle;
    std::vector<std::string> expected;
    auto at = static_cast<std::size_t>(start - order.begin());
    for (int step = 0; step < 3; ++step) {
        const auto answer = runTool({"workspace", "cycle"});
        EXPECT_EQ(answer.status, commandLineExitSuccess) << answer.err;
        EXPECT_EQ(answer.out, "Focused the next Workspace window.\n");
        cycle.push_back(focusedTitle());
        at = (at + 1) % order.size();
        expected.push_back(order[at]);
    }
    EXPECT_EQ(cycle, expected);
    EXPECT_EQ(cycle.back(), *start);

    const auto bad = runTool({"workspace", "spin"});
    EXPECT_EQ(bad.status, commandLineExitUsage);
}

TEST_F(AppContainerWorkspaceRoadTest, FocusFollowingFillsTheWaitingRegionOnceAnAppIsInFront) {
    AppSettings settings = container().settings().settings();
    settings.layoutCreatorFocusBehavior = LayoutCreatorFocusBehavior::assignNewlyFocusedWindows;
    container().settings().setSettings(settings);
    workspaces().openLayoutCreator();
    press(Control::move(LayoutPlacementDirection::right));
    press(Control::placeFocused());
    ASSERT_EQ(memberTitles(), std::vector<std::string>{"Draft"});
    const auto waiting = session().selection.selectedSet();

    desktop().activateApp(*desktop().pidOfApp("Browser"));
    desktop().focusWindow(window("Docs"));
    settle();
    clock_.advance(110ms);
    settle();
    EXPECT_EQ(memberTitles(), std::vector<std::string>{"Draft"}) << "focus settles for 0.12 s first";
    advance(250ms);
    EXPECT_EQ(memberTitles(), (std::vector<std::string>{"Docs", "Draft"}));
    const auto filled = workspace();
    const auto docs = std::ranges::find(filled.placements, std::string("Docs"),
                                        [](const WorkspacePlacement& p) { return p.member.fingerprint.title; });
    ASSERT_NE(docs, filled.placements.end());
    EXPECT_EQ(docs->regionIDs, waiting);
    EXPECT_EQ(switching().lastActionSummary(), "Added Browser to workspace");
}

}  // namespace
}  // namespace torvane::app_container_workspace_road_tests
