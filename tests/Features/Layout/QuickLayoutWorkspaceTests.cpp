// Quick Layout where it meets the workspaces: applying a workspace-bound session, moving its
// workspace to the next display, maximizing and restoring a member without losing its place,
// Tidy Up moving a maximized member, and turning Quick Layout into the Layout Creator. Real Quick
// Layout and real workspaces on the simulated desktop and the manual clock.

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::quick_layout_workspace_tests {
namespace {

using testing::WorkspaceTest;
using Member = WorkspaceTest::Member;
using Control = QuickLayoutControl;
using Preview = LayoutPlacementPreviewMode;

class QuickLayoutWorkspaceTest : public WorkspaceTest {
protected:
    QuickLayoutWorkspaceTest() : WorkspaceTest(testing::twoDisplayDesktop(), true) {
        // With the animation off, tests such as the maximize and restore one can read the new
        // frame right after the key is released, without advancing the clock. The signals are
        // cleared afterwards so that counts leave out whatever the setup sent.
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
        signals.signals.clear();
    }

    QuickLayoutCoordinator& quick() { return *quickLayoutCoordinator; }
    // Precondition: the window's frame can be read, as the optional is dereferenced directly. A
    // test that has closed the window must not call this.
    Rect frameOf(std::string_view app, std::string_view title) { return *provider->currentFrame(selected(app, title).window); }
    // The frame of the regions in the workspace's layout on its own display.
    Rect regionFrame(const WindowWorkspace& workspace, const LayoutRegionIDSet& regions) {
        // The context comes from the workspace, not from the current display, so for a workspace
        // that has moved the frame is worked out on its new display.
        const auto context = *store().layoutContext(workspace.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(workspace.layout).regions(context));
    }
    std::vector<std::string> signalResults(const std::string& name) const {
        std::vector<std::string> results;
        for (const auto& signal : signals.named(name)) {
            // A result that is not text is kept as an empty entry, so the list has one entry for
            // each signal and its length can be checked too.
            const std::string* text = signal.parameters.at("result").stringValue();
            results.push_back(text ? *text : "");
        }
        return results;
    }
    std::string latestActivity() const {
        const auto& latest = coordinator->latestActivity();
        return latest ? description(latest->kind) : "<none>";
    }
    // Quick Layout work that holds the task slot for 100 ms, under way.
    void holdTaskSlot() {
        // The task sleeps on the manual clock. Running until idle starts it but lets no time pass,
        // so it still holds the slot when the helper returns, and work applied next has to wait.
        quick().scheduleQuickLayoutTask({}, [](Uuid) -> Task<void> { co_await sleepFor(std::chrono::milliseconds(100)); });
        world.runUntilIdle();
    }
    void passTime() {
        // 200 ms outlasts the 100 ms task of holdTaskSlot, so work queued behind it gets its turn
        // before the test looks.
        world.advance(std::chrono::milliseconds(200));
        settle();
    }
    // Opens Quick Layout on the focused window and applies a maximize or restore with the action key.
    void maximizeOrRestoreWithTheActionKey() {
        quick().openQuickLayout(std::nullopt, true);
        quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
        quick().handleQuickLayoutControl(Control::actionModifierChanged(false));
    }
};

// --- Applying a workspace-bound session ---

struct WorkspaceApplyCase {
    std::string name;
    bool taskRunning;
    // Closes the editor between the apply and the passing of time. It is paired with taskRunning,
    // which keeps the placement waiting at that moment.
    bool editorClosesMeanwhile;
    bool places;
};

class QuickLayoutWorkspaceApplyTest : public QuickLayoutWorkspaceTest,
                                      public ::testing::WithParamInterface<WorkspaceApplyCase> {};

// Note B holds the right half; the Layout Creator selects the free left half for Note A.
TEST_P(QuickLayoutWorkspaceApplyTest, PlacesTheTargetIntoTheSelectedRegionThroughTheWorkspaces) {
    const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note B", {2}}});
    const Rect noteA = frameOf("Notes", "Note A");
    workspaces().openLayoutCreator();
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    auto session = *workspaces().layoutCreatorSession();
    ASSERT_EQ(session.selection.selectedSet(), LayoutRegionIDSet{1});
    session.target = selected("Notes", "Note A");
    session.currentWindowFrame = noteA;
    if (GetParam().taskRunning) holdTaskSlot();

    quick().applyQuickLayoutPlacement(session);
    // The order matters: the placement has been handed over but, with the slot held, has not run.
    // Hiding the editor before the clock moves checks that a waiting placement does not outlive
    // its editor.
    if (GetParam().editorClosesMeanwhile) workspaces().hideWorkspace();
    passTime();

    if (!GetParam().places) {
        // A dropped placement is silent: the early return checks for no signal at all, not for one
        // with a failed result.
        EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note B"});
        EXPECT_EQ(frameOf("Notes", "Note A"), noteA);
        EXPECT_TRUE(signals.named("layout.quick.applied").empty());
        return;
    }
    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note B", "Note A"}));
    EXPECT_EQ(frameOf("Notes", "Note A"), regionFrame(workspace, {1}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Added Notes to workspace");
    EXPECT_EQ(signalResults("layout.quick.applied"), std::vector<std::string>{"workspacePlaced"});
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-placement committed").size(), 1U);
    EXPECT_TRUE(store().workspace(workspace.context)->isEstablished) << "every region is held now";
}

// The first two cases must end alike, whether the slot was free or busy. The third differs from
// the second only in the closed editor, which pins the drop on it.
INSTANTIATE_TEST_SUITE_P(Paths, QuickLayoutWorkspaceApplyTest,
                         ::testing::Values(WorkspaceApplyCase{"atOnce", false, false, true},
                                           WorkspaceApplyCase{"afterTheRunningTask", true, false, true},
                                           WorkspaceApplyCase{"droppedOnceTheEditorClosed", true, true, false}),
                         [](const auto& info) { return info.param.name; });

// --- Next display ---

struct NextDisplayCase {
    std::string name;
    bool taskRunning;
};

class QuickLayoutWorkspaceNextDisplayTest : public QuickLayoutWorkspaceTest,
                                            public ::testing::WithParamInterface<NextDisplayCase> {};

TEST_P(QuickLayoutWorkspaceNextDisplayTest, MovesTheSessionsWorkspaceWithItsWindows) {
    const auto workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
    workspaces().openLayoutCreator();
    if (GetParam().taskRunning) holdTaskSlot();

    quick().moveQuickLayoutToNextDisplay();
    passTime();

    // Looks up the second display's current context. The same id there and an empty old context
    // show that the workspace was moved, not copied or made anew.
    const auto moved = store().workspace(currentContext(1));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, workspace.id);
    EXPECT_FALSE(store().workspace(workspace.context));
    EXPECT_EQ(frameOf("Notes", "Note A"), regionFrame(*moved, {1}));
    EXPECT_EQ(frameOf("Notes", "Note B"), regionFrame(*moved, {2}));
    EXPECT_EQ(coordinator->lastActionSummary(), "Moved workspace to next display");
    EXPECT_TRUE(signals.named("layout.quick.advancedDisplay").empty()) << "the session itself did not move";
}

INSTANTIATE_TEST_SUITE_P(Paths, QuickLayoutWorkspaceNextDisplayTest,
                         ::testing::Values(NextDisplayCase{"atOnce", false}, NextDisplayCase{"afterTheRunningTask", true}),
                         [](const auto& info) { return info.param.name; });

// --- Arrows in a workspace-bound session ---

struct SlotMoveCase {
    std::string name;
    std::vector<Member> members;
    bool isEstablished;
    std::vector<LayoutPlacementDirection> arrows;
    LayoutRegionIDSet selectedAfter;

    // Without this, googletest prints a parameter it cannot format as raw bytes; the name keeps
    // failure messages readable.
    friend void PrintTo(const SlotMoveCase& c, std::ostream* os) { *os << c.name; }
};

class QuickLayoutWorkspaceSlotTest : public QuickLayoutWorkspaceTest, public ::testing::WithParamInterface<SlotMoveCase> {};

// Once every region is held (or the workspace was established), arrows step from slot to slot of
// a row of three regions and never split: the layout the members stand in stays as it is.
TEST_P(QuickLayoutWorkspaceSlotTest, ArrowsStepFromSlotToSlot) {
    // The local workspace is a value, so changing the flag has no effect on the store until
    // setWorkspace writes it back, which has to happen before the Layout Creator opens and builds
    // its session.
    auto workspace = storeWorkspace("h(1,2,3)", GetParam().members);
    workspace.isEstablished = GetParam().isEstablished;
    store().setWorkspace(workspace);
    workspaces().openLayoutCreator();
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    // Taken after opening, so the comparison at the end covers the arrows alone: a step from slot
    // to slot must report no activity.
    const auto activity = coordinator->latestActivity();

    for (const auto direction : GetParam().arrows) workspaces().handleLayoutCreatorControl(LayoutCreatorControl::move(direction));
    settle();

    const auto& session = *workspaces().layoutCreatorSession();
    EXPECT_EQ(session.selection.selectedSet(), GetParam().selectedAfter);
    EXPECT_EQ(testing::text(session.selection.root), "h(1, 2, 3)");
    // Checked in every case, including the two that stored the flag as false: with all three
    // regions held, the session counts as established.
    EXPECT_TRUE(session.isWorkspaceEstablished);
    EXPECT_TRUE(session.hasStartedLayoutSelection);
    EXPECT_EQ(session.previewMode, Preview::layoutSelection);
    EXPECT_EQ(store().workspace(workspace.context)->layout, workspace.layout) << "a slot step stores nothing";
    EXPECT_EQ(coordinator->latestActivity(), activity);
    EXPECT_EQ(quick().visibleLayoutPlacementMode(), LayoutPlacementMode::layoutCreator);
}

// A slot is a member's whole set of regions, or one free region. In backAcrossAWideSlot the left
// arrow from region 3 selects {1, 2} together, not just the neighbouring 2. In
// establishedWithAFreeRegion, regions 2 and 3 are separate slots, so two right arrows end on 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickLayoutWorkspaceSlotTest,
    ::testing::Values(
        // Note B's slot spans two regions: one step right selects both, the next finds no slot.
        SlotMoveCase{"everyRegionHeld",
                     {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2, 3}}},
                     false,
                     {LayoutPlacementDirection::right, LayoutPlacementDirection::right},
                     {2, 3}},
        SlotMoveCase{"backAcrossAWideSlot",
                     {{"Notes", "Note A", {1, 2}}, {"Notes", "Note B", {3}}},
                     false,
                     {LayoutPlacementDirection::right, LayoutPlacementDirection::left},
                     {1, 2}},
        // A member left the established workspace: its region stays free and is a slot of its own.
        SlotMoveCase{"establishedWithAFreeRegion",
                     {{"Notes", "Note A", {1}}},
                     true,
                     {LayoutPlacementDirection::right, LayoutPlacementDirection::right},
                     {3}}),
    [](const auto& info) { return info.param.name; });

struct HeldRegionCase {
    std::string name;
    // Layouts are written as text: h is a row, v a column and the numbers are region ids. The
    // input form has no spaces, while testing::text puts one after each comma, hence the different
    // look of treeAfter.
    std::string layout;
    std::vector<Member> members;
    std::vector<LayoutCreatorControl> controls;
    LayoutRegionIDSet selectedAfter;
    std::string treeAfter;

    friend void PrintTo(const HeldRegionCase& c, std::ostream* os) { *os << c.name; }
};

class QuickLayoutHeldRegionTest : public QuickLayoutWorkspaceTest, public ::testing::WithParamInterface<HeldRegionCase> {};

// While some region is still free, the regions members hold are neither entered nor reshaped: an
// arrow passes over them to a free region, or changes nothing when none lies that way and growing
// the layout would resize a held region.
TEST_P(QuickLayoutHeldRegionTest, ArrowsKeepOffTheRegionsMembersHold) {
    storeWorkspace(GetParam().layout, GetParam().members);
    workspaces().openLayoutCreator();
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    ASSERT_FALSE(workspaces().layoutCreatorSession()->isWorkspaceEstablished);

    for (const auto& control : GetParam().controls) workspaces().handleLayoutCreatorControl(control);
    settle();

    const auto& session = *workspaces().layoutCreatorSession();
    EXPECT_EQ(testing::text(session.selection.selectedSet()), testing::text(GetParam().selectedAfter));
    EXPECT_EQ(testing::text(session.selection.root), GetParam().treeAfter);
    EXPECT_EQ(store().workspace(*session.workspaceContext)->layout, session.selection.snapshot());
}

// In combiningStopsShortOfAHeldRegion the first combine grows the selection to {1, 2}; the second
// would take in region 3, which Note A holds, and changes nothing. In aFreeRegionStillSplitsAcross
// region 2 becomes a column of 2 and the new 50, region 1 keeps its share of the row, and the
// selection stays on 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickLayoutHeldRegionTest,
    ::testing::Values(
        // The editor opens on the free middle region, between two held ones.
        HeldRegionCase{"towardAHeldRegionNothingMoves",
                       "h(1,2,3)",
                       {{"Notes", "Note A", {1}}, {"Notes", "Note B", {3}}},
                       {LayoutCreatorControl::move(LayoutPlacementDirection::right)},
                       {2},
                       "h(1, 2, 3)"},
        HeldRegionCase{"overAHeldRegionToAFreeOne",
                       "h(1,2,3)",
                       {{"Notes", "Note A", {2}}},
                       {LayoutCreatorControl::move(LayoutPlacementDirection::right)},
                       {3},
                       "h(1, 2, 3)"},
        // Adding a region to the row would narrow the held one.
        HeldRegionCase{"aRowWithAHeldRegionDoesNotGrow",
                       "h(1,2)",
                       {{"Notes", "Note A", {1}}},
                       {LayoutCreatorControl::move(LayoutPlacementDirection::right)},
                       {2},
                       "h(1, 2)"},
        // Splitting the free region across the row leaves the held one as it is.
        HeldRegionCase{"aFreeRegionStillSplitsAcross",
                       "h(1,2)",
                       {{"Notes", "Note A", {1}}},
                       {LayoutCreatorControl::move(LayoutPlacementDirection::up)},
                       {2},
                       "h(1, v(2, 50))"},
        HeldRegionCase{"combiningStopsShortOfAHeldRegion",
                       "h(1,2,3)",
                       {{"Notes", "Note A", {3}}},
                       {LayoutCreatorControl::combine(LayoutPlacementDirection::right),
                        LayoutCreatorControl::combine(LayoutPlacementDirection::right)},
                       {1, 2},
                       "h(1, 2, 3)"},
        HeldRegionCase{"combiningCannotStartOverAHeldRegion",
                       "h(1,2,3)",
                       {{"Notes", "Note A", {1}}, {"Notes", "Note B", {3}}},
                       {LayoutCreatorControl::combine(LayoutPlacementDirection::left)},
                       {2},
                       "h(1, 2, 3)"}),
    [](const auto& info) { return info.param.name; });

// While regions are still free, arrows shape the layout, and the stored workspace takes every
// change, so a window placed now lands in the region the board shows.
TEST_F(QuickLayoutWorkspaceTest, ArrowsShapingAWorkspaceStoreItsLayout) {
    // The test stores no workspace beforehand, so the Layout Creator has to come up with one of
    // its own. Its context is copied as the key for the later lookups.
    workspaces().openLayoutCreator();
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    const auto context = *workspaces().layoutCreatorSession()->workspaceContext;

    workspaces().handleLayoutCreatorControl(LayoutCreatorControl::move(LayoutPlacementDirection::right));
    workspaces().handleLayoutCreatorControl(LayoutCreatorControl::move(LayoutPlacementDirection::down));
    settle();

    const auto& session = *workspaces().layoutCreatorSession();
    EXPECT_EQ(session.selection.root.regionIDs().size(), 3U);
    EXPECT_EQ(store().workspace(context)->layout, session.selection.snapshot());
    EXPECT_FALSE(session.isWorkspaceEstablished);

    // Copied before placing, because session refers to the coordinator's own state, which the
    // placement may change. The window must land exactly in the frame shown when the control was
    // sent.
    const Rect board = *session.previewFrame();
    workspaces().handleLayoutCreatorControl(LayoutCreatorControl::placeFocused());
    passTime();
    EXPECT_EQ(frameOf("Notes", "Note A"), board);
    EXPECT_EQ(memberTitles(context), std::vector<std::string>{"Note A"});
}

// A Layout Creator waiting for a window offers the one in front when an arrow is pressed, whether
// the arrow moves by slot or shapes the layout.
TEST_F(QuickLayoutWorkspaceTest, ArrowsRefreshTheWindowTheLayoutCreatorOffers) {
    storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
    workspaces().openLayoutCreator();
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    ASSERT_TRUE(workspaces().layoutCreatorSession()->isAwaitingAppSelection);
    EXPECT_EQ(workspaces().layoutCreatorSession()->focusedPreviewTarget->window.title, "Note A");

    // Another app comes to the front while the Layout Creator is open. After the arrow the offer
    // must be Inbox, not the Note A found at opening; both the session and the overlay's latest
    // update are checked, as one could be refreshed without the other.
    desktop.activateApp(*desktop.pidOfApp("Mail"));
    desktop.focusWindow(window("Inbox"));
    workspaces().handleLayoutCreatorControl(LayoutCreatorControl::move(LayoutPlacementDirection::right));
    ASSERT_TRUE(workspaces().layoutCreatorSession()->focusedPreviewTarget);
    EXPECT_EQ(workspaces().layoutCreatorSession()->focusedPreviewTarget->window.title, "Inbox");
    ASSERT_TRUE(overlay.updates().back().focusedPreviewTarget);
    EXPECT_EQ(overlay.updates().back().focusedPreviewTarget->appName, "Mail") << "the overlay shows it";
}

// --- Maximize and restore of a member ---

// Note A holds the left half of the first display's workspace, where it stands now.
class QuickLayoutMemberTest : public QuickLayoutWorkspaceTest {
protected:
    void SetUp() override {
        workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Notes", "Note B", {2}}});
        // placements[0] is Note A, the first member given to storeWorkspace. The anchor names
        // workspace, context and placement, so the tests can compare it with the one the session
        // and the restore record carry.
        anchor = {workspace.id, workspace.context, workspace.placements[0].id()};
        // Read from the window, not worked out from region 1: the maximize record is compared with
        // this frame, the restored window with the region's.
        before = frameOf("Notes", "Note A");
        available = store().layoutContext(workspace.context)->availableFrame();
    }

    WindowWorkspace workspace;
    WorkspaceMaximizeRestoreAnchor anchor;
    Rect before;
    Rect available;
};

TEST_F(QuickLayoutMemberTest, AMaximizedAndRestoredMemberKeepsItsPlace) {
    quick().openQuickLayout(std::nullopt, true);
    ASSERT_TRUE(quick().quickLayoutPlacement());
    // The anchor is there as soon as Quick Layout opens, before any key. Pressing the action key
    // then picks maximize or restore, and releasing it applies the choice.
    EXPECT_EQ(quick().quickLayoutPlacement()->maximizeRestoreWorkspaceAnchor, anchor);
    quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
    quick().handleQuickLayoutControl(Control::actionModifierChanged(false));

    EXPECT_EQ(frameOf("Notes", "Note A"), available);
    // The window now covers both regions, yet it is still listed: a maximize from an anchored
    // session does not count as leaving.
    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note A", "Note B"}));
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);
    EXPECT_EQ(maximizeRestoreStore.records().front().origin, WindowMaximizeRestoreOrigin::anchored(anchor));
    EXPECT_EQ(maximizeRestoreStore.records().front().restoreFrame, before) << "where the workspace put it";
    EXPECT_EQ(coordinator->lastActionSummary(), "Moved Note A");
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(maximized)");

    // Restoring takes it back into its regions, which it then remembers.
    quick().openQuickLayout(std::nullopt, true);
    ASSERT_TRUE(quick().quickLayoutPlacement());
    EXPECT_EQ(quick().quickLayoutPlacement()->maximizeRestoreFrame, regionFrame(workspace, {1}));
    quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
    EXPECT_EQ(quick().quickLayoutPlacement()->previewMode, Preview::restorePreviousSize);
    quick().handleQuickLayoutControl(Control::actionModifierChanged(false));

    EXPECT_EQ(frameOf("Notes", "Note A"), regionFrame(workspace, {1}));
    // The restore uses up the record; left behind, it would still describe a window that is no
    // longer maximized.
    EXPECT_TRUE(maximizeRestoreStore.records().empty());
    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note A", "Note B"}));
    EXPECT_EQ(store().workspace(workspace.context)->placements[0].member.fingerprint.bounds, regionFrame(workspace, {1}));
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(restored)");
    // Covers the whole round trip: a member removed and added again within one step would pass the
    // title checks but leave a line here.
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-membership removed").empty());
}

TEST_F(QuickLayoutMemberTest, AMemberMovedByHandBeforeTheMaximizeLeavesItsWorkspace) {
    quick().openQuickLayout(std::nullopt, true);
    // The nudge comes after Quick Layout opened, when the session has its anchor already, so the
    // anchor has to be checked against the window again when the maximize is applied.
    nudge("Note A", 2);
    quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
    quick().handleQuickLayoutControl(Control::actionModifierChanged(false));

    EXPECT_EQ(frameOf("Notes", "Note A"), available) << "maximized as a plain window";
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Note B"});
    EXPECT_EQ(logs.withPrefix("Switching", "workspace-membership removed trigger=maximize-restore-invalidated"),
              std::vector<std::string>{"workspace-membership removed trigger=maximize-restore-invalidated workspace=" +
                                       workspace.id.text()});
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);
    // With the member gone from the workspace, the record must not point back to its old place, so
    // its origin is ordinary and not anchored.
    EXPECT_EQ(maximizeRestoreStore.records().front().origin, WindowMaximizeRestoreOrigin::ordinary());
}

// A frame that cannot be read says nothing about where the member stands: it stays a member and
// the maximize is reported as not applied.
TEST_F(QuickLayoutMemberTest, AMemberWhoseFrameCannotBeReadStaysAndTheMaximizeFails) {
    quick().openQuickLayout(std::nullopt, true);
    auto session = *quick().quickLayoutPlacement();
    ASSERT_TRUE(session.maximizeRestoreWorkspaceAnchor);
    // Dropping the remembered bounds and then closing the window leaves no frame to compare:
    // neither the session nor the desktop can supply one. The edited copy is written back, so the
    // open session and the one applied are the same.
    session.target->window.bounds.reset();
    session.previewMode = Preview::maximize;
    quick().updateQuickLayoutPlacement(session);
    desktop.closeWindow(window("Note A"));

    quick().applyQuickLayoutPlacement(session);

    EXPECT_EQ(memberTitles(workspace.context), (std::vector<std::string>{"Note A", "Note B"}));
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-membership removed").empty());
    // The failure shows in three ways: the summary names the window, one signal carries the failed
    // result, and the latest activity is a cancel instead of an apply.
    EXPECT_EQ(coordinator->lastActionSummary(), "Could not place Note A");
    EXPECT_EQ(signalResults("layout.quick.applied"), std::vector<std::string>{"failed"});
    EXPECT_EQ(latestActivity(), "quickLayoutCancelled");
}

// --- Tidy Up and maximized members ---

struct TidyUpMemberCase {
    std::string name;
    // How far inside the available frame the maximized member stands (outside, when negative).
    double inset;
    std::vector<std::string> membersAfter;
};

class QuickLayoutTidyUpMemberTest : public QuickLayoutMemberTest, public ::testing::WithParamInterface<TidyUpMemberCase> {};

TEST_P(QuickLayoutTidyUpMemberTest, AMaximizedMemberLeavesItsWorkspaceOnlyWhenTidyUpMovesIt) {
    // Starts from the default Tidy Up settings, keeps common layouts on and switches off the other
    // rules listed, so a move in the -16 case is not the work of one of them.
    changeSettings([](AppSettings& s) {
        s.tidyUp = TidyUpSettings{};
        s.tidyUp.commonLayouts = true;
        s.tidyUp.offscreenWindows = s.tidyUp.oversizedWindows = s.tidyUp.tinyOverlaps = false;
        s.tidyUp.splitGaps = s.tidyUp.nearbyEdges = s.tidyUp.outerScreenGaps = false;
    });
    const auto noteA = selected("Notes", "Note A");
    const double inset = GetParam().inset;
    // Shifts all four sides by the inset. With -16 each side lies 16 outside the available frame,
    // so width and height grow by 32; with 0 the window fills it exactly.
    const Rect maximized(available.minX() + inset, available.minY() + inset, available.width() - 2 * inset,
                         available.height() - 2 * inset);
    ASSERT_TRUE(provider->setFrame(maximized, noteA.window));
    settle();
    // The record is written by hand, with the anchor and the frame just set, since no Quick Layout
    // maximize took place. The window then counts as maximized at a frame the test chose.
    maximizeRestoreStore.recordMaximizedWindow(noteA, before, maximized, *store().layoutContext(workspace.context),
                                               WindowMaximizeRestoreOrigin::anchored(anchor));
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);

    quick().runTidyUp(available);

    EXPECT_EQ(memberTitles(workspace.context), GetParam().membersAfter);
}

// At -16 Tidy Up has to bring the window inside, and that move ends Note A's membership. At 0 the
// window already fills the available frame, there is nothing to move, and a run of Tidy Up alone
// must not cost it its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickLayoutTidyUpMemberTest,
    ::testing::Values(TidyUpMemberCase{"movedIntoTheAvailableFrame", -16, {"Note B"}},
                      TidyUpMemberCase{"leftWhereItStands", 0, {"Note A", "Note B"}}),
    [](const auto& info) { return info.param.name; });

// --- Turning Quick Layout into the Layout Creator ---

TEST_F(QuickLayoutWorkspaceTest, PromotionOpensTheLayoutCreatorOnTheBoardsRegions) {
    quick().openQuickLayout(std::nullopt, true);
    quick().handleQuickLayoutControl(Control::move(LayoutPlacementDirection::right, LayoutPlacementMoveMode::moving));
    // Copied now, because the Quick Layout session is gone after the promotion and the new
    // workspace is compared with it. Clearing the signals next keeps anything sent by the first
    // opening out of the count below.
    const auto board = quick().quickLayoutPlacement()->selection;
    signals.signals.clear();

    quick().handleQuickLayoutControl(Control::promoteToLayoutCreator());

    EXPECT_EQ(quick().visibleLayoutPlacementMode(), LayoutPlacementMode::layoutCreator);
    EXPECT_FALSE(quick().quickLayoutPlacement());
    const auto made = store().workspace(currentContext(0));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->layout, board.snapshot());
    // Only the layout is carried over. The focused window is not made a member, so the new
    // workspace starts empty, without slots, and is not established.
    EXPECT_TRUE(made->placements.empty());
    EXPECT_TRUE(made->slotRegionIDs.empty());
    EXPECT_FALSE(made->isEstablished);
    ASSERT_TRUE(workspaces().layoutCreatorSession());
    EXPECT_EQ(workspaces().layoutCreatorSession()->selection.root, board.root);
    EXPECT_EQ(workspaces().layoutCreatorSession()->workspaceID, made->id);
    // For Quick Layout the promotion counts as a cancel, since no window was placed, while the
    // summary already speaks of the workspace.
    EXPECT_EQ(latestActivity(), "quickLayoutCancelled");
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace opened");
    ASSERT_EQ(signals.named("layout.quick.opened").size(), 1U);
    const auto opened = signals.named("layout.quick.opened").front().parameters;
    EXPECT_EQ(opened.at("result"), TelemetryValue(std::string("layoutCreatorOpened")));
    EXPECT_EQ(opened.at("usesLayoutCreatorMemory"), TelemetryValue(false));
}

TEST_F(QuickLayoutWorkspaceTest, PromotionWithWorkspacesOffLeavesQuickLayoutOpen) {
    changeSettings([](AppSettings& s) { s.isLayoutCreatorEnabled = false; });
    quick().openQuickLayout(std::nullopt, true);
    const Rect available = quick().quickLayoutPlacement()->context.availableFrame();

    quick().handleQuickLayoutControl(Control::promoteToLayoutCreator());

    // The refusal must not cost the user the open session: Quick Layout stays visible, no
    // workspace is stored, and a notice gives the reason.
    EXPECT_EQ(quick().visibleLayoutPlacementMode(), LayoutPlacementMode::quickLayout);
    EXPECT_TRUE(store().workspaces().empty());
    EXPECT_EQ(overlayNoticeMessages(), std::vector<std::string>{"Workspaces are off in Settings."});
    EXPECT_EQ(overlay.notices().back().referenceFrame, available);
}

}  // namespace
}  // namespace torvane::quick_layout_workspace_tests
