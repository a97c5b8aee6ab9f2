// Quick Layout's size keys on a window that belongs to a workspace: the workspace's regions are
// resized around it and every member window follows, through the real Quick Layout, workspaces
// and window transaction on the simulated desktop and the manual clock.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkspaceTestSupport.hpp"

namespace torvane::quick_layout_workspace_resize_tests {
namespace {

using testing::WorkspaceTest;
using Control = QuickLayoutControl;
using Preview = LayoutPlacementPreviewMode;

constexpr auto larger = QuickLayoutSizeAdjustment::larger;
constexpr auto smaller = QuickLayoutSizeAdjustment::smaller;

// Note A (focused, in front) and Inbox side by side in a workspace on the first display.
class QuickLayoutWorkspaceResizeTest : public WorkspaceTest {
protected:
    // Animation is switched off so that a resize completes within settle(); tests that need one
    // still under way call animate() first. Signals recorded during the setup are dropped so that
    // appliedResults() holds just what the test causes. Note A gets region 1 and Inbox region 2.
    QuickLayoutWorkspaceResizeTest() : WorkspaceTest(testing::twoDisplayDesktop(), true) {
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
        signals.signals.clear();
        workspace = storeWorkspace("h(1,2)", {{"Notes", "Note A", {1}}, {"Mail", "Inbox", {2}}});
    }

    QuickLayoutCoordinator& quick() { return *quickLayoutCoordinator; }
    static ShortcutRegistrationOwner hold() { return ShortcutRegistrationOwner::quickLayoutHold(); }
    // With this duration, advancing the clock by 50 ms lands in the middle of the movement, and
    // advancing it by two seconds is enough for even two resizes in a row to end.
    void animate() {
        changeSettings([](AppSettings& s) {
            s.animatesQuickLayoutPlacement = true;
            s.quickLayoutAnimationDuration = 0.2;
        });
    }
    // A size key before the board shows: applied at once, the session kept open.
    void pressHidden(const Control& control) {
        // Needs a session begun by handleQuickLayoutHoldStart. With animation on, settle() only
        // gets the windows moving, because the manual clock does not advance here.
        quick().handleQuickLayoutControl(control);
        settle();
    }
    // The hold reached: the board shows and the keys only preview.
    void openBoard() {
        // The hold start opens the session and the hold itself shows the board. The assertion is
        // fatal only inside this helper: a failure returns from here, and the calling test carries
        // on.
        quick().handleQuickLayoutHoldStart(hold());
        quick().handleQuickLayoutHold(hold());
        settle();
        ASSERT_EQ(quick().quickLayoutPlacement()->presentationPhase, LayoutPlacementPresentationPhase::visible);
    }
    // What a release does depends on the state: it applies a preview made on the board, but only
    // closes a session whose keys were already applied.
    void release() {
        quick().handleQuickLayoutHoldRelease(hold());
        settle();
    }
    // Looks the workspace up by its context, not its id, so it also finds a workspace that has
    // replaced the original one in the same place. One must be stored there, as the optional is
    // dereferenced unchecked.
    WindowWorkspace stored() { return *store().workspace(workspace.context); }
    Rect frameOf(std::string_view app, std::string_view title) { return *provider->currentFrame(windowSnapshot(app, title)); }
    // Works from the workspace passed in, not from the store, so that the starting layout and the
    // current one can be measured side by side on the same display.
    Rect regionFrame(const WindowWorkspace& w, LayoutRegionIDSet regions) {
        const auto context = *store().layoutContext(w.context);
        return *WindowLayoutContext::frame(regions, LayoutPlacementSelection::from(w.layout).regions(context));
    }
    // Allows one point of difference per frame. It ties Note A to region 1 and Inbox to region 2,
    // so it does not fit a workspace whose members have swapped regions.
    bool membersStandInTheirRegions() {
        const auto now = stored();
        return frameOf("Notes", "Note A").isApproximatelyEqual(regionFrame(now, {1}), 1) &&
               frameOf("Mail", "Inbox").isApproximatelyEqual(regionFrame(now, {2}), 1);
    }
    // No member looks moved by hand to the next prune.
    bool pruneKeepsEveryMember() {
        // prune takes its argument by reference and reports whether it changed anything, so it is
        // given a local copy. It would report a change if a member's window no longer stood at the
        // frame remembered for it.
        auto pruned = stored();
        return !store().prune(pruned);
    }
    std::vector<std::string> resizeLines() { return logs.withPrefix("Switching", "workspace-resize"); }
    // The result of each applied signal, in the order sent, so comparing the whole list also
    // catches a report sent twice.
    std::vector<std::string> appliedResults() {
        std::vector<std::string> results;
        for (const auto& signal : signals.named("layout.quick.applied")) {
            results.push_back(*signal.parameters.at("result").stringValue());
        }
        return results;
    }
    std::string latestActivity() {
        const auto& latest = coordinator->latestActivity();
        return latest ? description(latest->kind) : "<none>";
    }
    // Uses the id of the workspace the test started with, even after a test has stored one with
    // another id.
    std::string line(std::string_view event, std::string_view rest) {
        return "workspace-resize " + std::string(event) + " workspace=" + workspace.id.text() + std::string(rest);
    }

    // The workspace as first stored. Tests leave it unchanged and use it as the baseline for
    // layouts and widths.
    WindowWorkspace workspace;
};

TEST_F(QuickLayoutWorkspaceResizeTest, SizeKeysBeforeTheBoardShowsGrowAndShrinkTheWorkspaceAroundTheWindow) {
    // Twice this width stands for the full 16 columns in the checks below. If half were 700, one
    // step larger would give 700 * 2 * 9 / 16 = 787.5, and the tolerance of 2 absorbs gaps and
    // rounding.
    const double half = regionFrame(workspace, {1}).width();
    // A maximize record of a member goes with the old regions; a record of another window stays.
    const auto noteA = selected("Notes", "Note A");
    // Note B is of the same app as Note A but is no member, so its record shows that records are
    // dropped by window and not by app.
    const auto noteB = selected("Notes", "Note B");
    const auto context = *store().layoutContext(workspace.context);
    maximizeRestoreStore.recordMaximizedWindow(noteA, Rect(100, 100, 500, 400), std::nullopt, context, {});
    maximizeRestoreStore.recordMaximizedWindow(noteB, Rect(120, 120, 500, 400), std::nullopt, context, {});
    ASSERT_EQ(maximizeRestoreStore.records().size(), 2U);

    // Only the hold start is sent, never the hold, so the board stays hidden and each key is
    // applied at once.
    quick().handleQuickLayoutHoldStart(hold());
    pressHidden(Control::adjustSize(larger));
    EXPECT_NEAR(regionFrame(stored(), {1}).width(), half * 2 * 9 / 16, 2) << "one sixteenth more on the standard grid";
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_TRUE(pruneKeepsEveryMember()) << "members remember their new frames";
    EXPECT_EQ(coordinator->lastActionSummary(), "Resized workspace");
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(other)");
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"workspaceResized"});
    EXPECT_EQ(resizeLines(), (std::vector<std::string>{line("requested", " axis=horizontal memberCount=2"),
                                                        line("committed", " axis=horizontal memberCount=2")}));
    ASSERT_EQ(maximizeRestoreStore.records().size(), 1U);
    EXPECT_EQ(maximizeRestoreStore.records().front().volatileWindowID, noteB.window.id);

    const auto session = quick().quickLayoutPlacement();
    ASSERT_TRUE(session) << "the session stays open";
    EXPECT_EQ(session->previewMode, Preview::workspaceResize);
    EXPECT_EQ(session->workspaceResizePreview->focusedRegionIDs, LayoutRegionIDSet{1});
    // The open session must follow what was stored, or the next key would step from an outdated
    // layout.
    EXPECT_EQ(session->workspaceResizePreview->snapshot, stored().layout);
    EXPECT_FALSE(session->canAdvanceToNextDisplay);
    ASSERT_EQ(session->rememberedPlacements.size(), 1U) << "the target's own region is the one previewed";
    EXPECT_EQ(session->rememberedPlacements.front().target.window.title, "Inbox");

    // Each press is settled before the next, so the split goes from 9/16 through 8/16 to 7/16, one
    // step below where it began.
    pressHidden(Control::adjustSize(smaller));
    pressHidden(Control::adjustSize(smaller));
    EXPECT_NEAR(regionFrame(stored(), {1}).width(), half * 2 * 7 / 16, 2);
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_TRUE(pruneKeepsEveryMember());

    release();
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_NEAR(regionFrame(stored(), {1}).width(), half * 2 * 7 / 16, 2) << "the release only closes";
}

TEST_F(QuickLayoutWorkspaceResizeTest, OnTheBoardTheKeysOnlyPreviewAndTheReleaseAppliesAndCloses) {
    const Rect noteA = frameOf("Notes", "Note A");
    openBoard();
    // Two steps from 8/16 make 10/16. Both stay in the preview, so the release applies them as one
    // resize and a single result is reported.
    quick().handleQuickLayoutControl(Control::adjustSize(larger));
    quick().handleQuickLayoutControl(Control::adjustSize(larger));
    settle();
    EXPECT_EQ(stored(), workspace) << "nothing applied yet";
    EXPECT_EQ(frameOf("Notes", "Note A"), noteA);

    release();
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_EQ(overlay.hides().front(), LayoutPlacementOverlayDismissal::immediate) << "closed before the windows move";
    EXPECT_NEAR(regionFrame(stored(), {1}).width(), regionFrame(workspace, {1}).width() * 2 * 10 / 16, 2);
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"workspaceResized"});
}

TEST_F(QuickLayoutWorkspaceResizeTest, AnArrowLeavesTheWorkspacePreviewForTheWindowAlone) {
    openBoard();
    quick().handleQuickLayoutControl(Control::adjustSize(larger));
    // The session was previewing the workspace, so the arrow has to clear all of that state: the
    // resize preview, the remembered placements of the other members and the block on moving to
    // the next display.
    quick().handleQuickLayoutControl(Control::move(LayoutPlacementDirection::left, LayoutPlacementMoveMode::moving));
    settle();
    const auto session = quick().quickLayoutPlacement();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->workspaceResizePreview);
    EXPECT_TRUE(session->rememberedPlacements.empty());
    EXPECT_TRUE(session->canAdvanceToNextDisplay);
    EXPECT_EQ(session->previewMode, Preview::layoutSelection);
    EXPECT_EQ(stored().layout, workspace.layout);
}

TEST_F(QuickLayoutWorkspaceResizeTest, ConfirmingTheStoredLayoutReportsUnchangedAtOnce) {
    const Rect noteA = frameOf("Notes", "Note A");
    openBoard();
    quick().handleQuickLayoutControl(Control::centerWindow());  // the split is already equal
    // The preview is in workspace mode although its layout equals the stored one. The release
    // therefore takes the workspace path and finds nothing to do there.
    ASSERT_EQ(quick().quickLayoutPlacement()->previewMode, Preview::workspaceResize);
    release();
    EXPECT_FALSE(quickLayoutCoordinator->quickLayoutWorkspaceResizeWorker()) << "no worker";
    EXPECT_EQ(frameOf("Notes", "Note A"), noteA);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    // With no windows to move, the board may fade out, whereas a release that applies a resize
    // hides it immediately.
    EXPECT_EQ(overlay.hides().back(), LayoutPlacementOverlayDismissal::animated);
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace unchanged");
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(other)");
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"workspaceResizeUnchanged"});
    EXPECT_EQ(resizeLines(), std::vector<std::string>{line("unchanged", " memberCount=2")});
}

TEST_F(QuickLayoutWorkspaceResizeTest, AClosedMemberFailsEvenASessionTheKeysKeepOpen) {
    const Rect noteA = frameOf("Notes", "Note A");
    quick().handleQuickLayoutHoldStart(hold());
    // The window closes after the session has opened but before the key, so the stored workspace
    // still lists a member that has no window.
    desktop.closeWindow(window("Inbox"));
    settle();
    pressHidden(Control::adjustSize(larger));
    EXPECT_EQ(frameOf("Notes", "Note A"), noteA);
    EXPECT_EQ(stored().layout, workspace.layout);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode()) << "a failure closes the session";
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace could not be resized");
    EXPECT_EQ(overlay.notices().back().message, "Workspace could not be resized");
    EXPECT_EQ(overlay.notices().back().symbolName, "exclamationmark.triangle.fill");
    EXPECT_EQ(latestActivity(), "quickLayoutCancelled");
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"workspaceResizeFailed"});
    // The attempt fails before any request is logged, so there is no requested line and the
    // failure line names no workspace.
    EXPECT_EQ(resizeLines(), std::vector<std::string>{"workspace-resize failed"});
}

// The presses ask for 9/16, 10/16 and 11/16. Each builds on the session's preview and not on the
// stored layout, so dropping the middle one loses no step: the last already contains it.
TEST_F(QuickLayoutWorkspaceResizeTest, RapidPressesApplyTheFirstAndTheNewestOnly) {
    animate();
    quick().handleQuickLayoutHoldStart(hold());
    pressHidden(Control::adjustSize(larger));  // the worker takes it and starts moving the windows
    quick().handleQuickLayoutControl(Control::adjustSize(larger));  // waits
    quick().handleQuickLayoutControl(Control::adjustSize(larger));  // replaces the waiting one
    settle();
    advance(std::chrono::seconds(2));
    EXPECT_NEAR(regionFrame(stored(), {1}).width(), regionFrame(workspace, {1}).width() * 2 * 11 / 16, 2);
    EXPECT_TRUE(membersStandInTheirRegions());
    EXPECT_EQ(appliedResults(), (std::vector<std::string>{"workspaceResized", "workspaceResized"}));
    const auto lines = resizeLines();
    // Each press logs a request, even the one replaced while waiting, but only the two that ran
    // are committed.
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("workspace-resize requested"); }), 3);
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("workspace-resize committed"); }), 2);
    EXPECT_FALSE(quickLayoutCoordinator->quickLayoutWorkspaceResizeWorker()) << "the worker finished";
    EXPECT_FALSE(quickLayoutCoordinator->quickLayoutWindowPlacementID());
}

TEST_F(QuickLayoutWorkspaceResizeTest, AHoldReachedDuringTheResizeShowsTheBoardWhenItEnds) {
    animate();
    quick().handleQuickLayoutHoldStart(hold());
    pressHidden(Control::adjustSize(larger));
    quick().handleQuickLayoutHold(hold());
    // The board must not appear while the windows are moving, so the hold is remembered and the
    // session stays hidden for now.
    EXPECT_EQ(quick().quickLayoutPlacement()->presentationPhase, LayoutPlacementPresentationPhase::hiddenWithInput);
    advance(std::chrono::seconds(2));
    // Had the board been shown before the report, the summary would read "Resized workspace"
    // instead.
    EXPECT_EQ(coordinator->lastActionSummary(), "Quick Layout opened") << "revealed after the resize was reported";
    EXPECT_EQ(quick().quickLayoutPlacement()->presentationPhase, LayoutPlacementPresentationPhase::visible);
}

// The request resolved two members' windows; a third member joining before the worker's turn has
// none, so the request no longer fits the workspace and nothing moves.
TEST_F(QuickLayoutWorkspaceResizeTest, AMemberJoiningBeforeTheWorkersTurnFailsTheRequest) {
    const Rect noteA = frameOf("Notes", "Note A");
    const Rect inbox = frameOf("Mail", "Inbox");
    quick().handleQuickLayoutHoldStart(hold());
    // Sent without settle(), unlike pressHidden, so the worker has not run yet when the joined
    // workspace is stored below.
    quick().handleQuickLayoutControl(Control::adjustSize(larger));  // the worker starts on a later turn
    auto joined = workspace;
    joined.layout = LayoutPlacementSnapshot{testing::tree("h(1,2,3)"), 0, 50};
    // Placements and slot regions are lists in the same order, so the new member is added to both.
    joined.placements.push_back({member("Notes", "Note B"), {3}});
    joined.slotRegionIDs.push_back({3});
    store().setWorkspace(joined);
    settle();

    EXPECT_EQ(stored(), joined);
    EXPECT_EQ(frameOf("Notes", "Note A"), noteA);
    EXPECT_EQ(frameOf("Mail", "Inbox"), inbox);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode()) << "a failure closes the session the keys kept open";
    EXPECT_EQ(coordinator->lastActionSummary(), "Workspace could not be resized");
    EXPECT_EQ(overlay.notices().back().message, "Workspace could not be resized");
    EXPECT_EQ(latestActivity(), "quickLayoutCancelled");
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"workspaceResizeFailed"});
    // Here the request was accepted and logged before the failure, unlike with a member that was
    // closed beforehand.
    EXPECT_EQ(resizeLines(), (std::vector<std::string>{line("requested", " axis=horizontal memberCount=2"),
                                                        "workspace-resize failed"}));
    // The mismatch is found before a window transaction starts, so there is nothing to put back.
    EXPECT_TRUE(logs.withPrefix("Switching", "workspace-placement transaction").empty());
    EXPECT_FALSE(quickLayoutCoordinator->quickLayoutWorkspaceResizeWorker());
}

// A new Quick Layout session opened while the windows move takes the task slot: the resize under
// way ends without a report (its transaction puts the windows back), and the new session's arrow,
// which came before its board showed, places the window once the resize has ended.
TEST_F(QuickLayoutWorkspaceResizeTest, OpeningQuickLayoutAgainCancelsTheResizeUnderWay) {
    animate();
    const Rect inbox = frameOf("Mail", "Inbox");
    quick().handleQuickLayoutHoldStart(hold());
    pressHidden(Control::adjustSize(larger));
    // Closes the first session while its resize runs on; the worker check below shows that the
    // release does not stop it.
    release();
    advance(std::chrono::milliseconds(50));
    ASSERT_TRUE(quickLayoutCoordinator->quickLayoutWorkspaceResizeWorker()) << "still moving";
    // Leaves only the signals of the new session to be counted.
    signals.signals.clear();

    quick().handleQuickLayoutHoldStart(hold());
    quick().handleQuickLayoutControl(Control::move(LayoutPlacementDirection::right, LayoutPlacementMoveMode::moving));
    // Checked before the clock moves: the slot changes hands at once, while putting the windows
    // back takes until later.
    EXPECT_FALSE(quickLayoutCoordinator->quickLayoutWorkspaceResizeWorker()) << "the slot is the new session's";
    advance(std::chrono::seconds(2));

    // The cancelled resize leaves its request line alone, with neither a commit nor a failure
    // after it.
    EXPECT_EQ(resizeLines(), std::vector<std::string>{line("requested", " axis=horizontal memberCount=2")});
    EXPECT_EQ(appliedResults(), std::vector<std::string>{"placed"}) << "the new session's placement only";
    EXPECT_EQ(coordinator->lastActionSummary(), "Placed Note A");
    EXPECT_TRUE(overlay.notices().empty());
    EXPECT_EQ(stored().layout, workspace.layout) << "the resize never got stored";
    EXPECT_TRUE(frameOf("Mail", "Inbox").isApproximatelyEqual(inbox, 1)) << "put back";
    // Placing a member on its own takes it out of the workspace, so only Inbox is left in it.
    EXPECT_EQ(memberTitles(workspace.context), std::vector<std::string>{"Inbox"}) << "Note A was placed on its own";
    EXPECT_TRUE(pruneKeepsEveryMember());
}

// A newer change of the workspace landing while the windows move must not leave the store with the
// old member frames: the next prune would drop every moved member as moved by hand. The same
// workspace over the same regions takes the new layout; otherwise the windows go back.
enum class NewerChange { swapsMembers, addsRegionAndMember, replacesWorkspace };

// One newer change and whether the resized layout survives it. When resizeStands is false, the
// windows must return to their starting frames.
struct NewerChangeCase {
    std::string name;
    NewerChange change;
    bool resizeStands;

    // GoogleTest finds this by argument lookup and prints the case's name in failure messages
    // instead of the bytes of the struct.
    friend void PrintTo(const NewerChangeCase& c, std::ostream* os) { *os << c.name; }
};

class QuickLayoutWorkspaceResizeSupersededTest : public QuickLayoutWorkspaceResizeTest,
                                                 public ::testing::WithParamInterface<NewerChangeCase> {};

TEST_P(QuickLayoutWorkspaceResizeSupersededTest, TheStoreAndTheWindowsStayTogether) {
    animate();
    const Rect noteA = frameOf("Notes", "Note A");
    const Rect inbox = frameOf("Mail", "Inbox");
    quick().handleQuickLayoutHoldStart(hold());
    pressHidden(Control::adjustSize(larger));
    advance(std::chrono::milliseconds(50));
    // The new layout is stored only once the windows have moved. Until then the store holds the
    // old one, which is the gap the newer change falls into.
    ASSERT_EQ(stored(), workspace) << "still moving";

    // Starts from the workspace as it was before the resize, so each newer change still carries
    // the old split.
    auto newer = workspace;
    switch (GetParam().change) {
        case NewerChange::swapsMembers:
            // The member's regions and its slot are set together, because both lists describe the
            // same assignment.
            newer.placements[0].regionIDs = newer.slotRegionIDs[0] = {2};
            newer.placements[1].regionIDs = newer.slotRegionIDs[1] = {1};
            break;
        case NewerChange::addsRegionAndMember:
            newer.layout = LayoutPlacementSnapshot{testing::tree("h(1,2,3)"), 0, 50};
            newer.placements.push_back({member("Notes", "Note B"), {3}});
            newer.slotRegionIDs.push_back({3});
            break;
        // Only the id differs. The context is the same, so this workspace takes the old one's
        // place in the store and stored() finds it.
        case NewerChange::replacesWorkspace: newer.id = Uuid::random(); break;
    }
    store().setWorkspace(newer);
    advance(std::chrono::seconds(2));

    const auto lines = resizeLines();
    ASSERT_FALSE(lines.empty());
    // The line carries the id of the workspace the resize began on, also where the newer change
    // brought a new id.
    EXPECT_EQ(lines.back(), line("superseded", " reason=newer-workspace-intent"));
    EXPECT_NE(coordinator->lastActionSummary(), "Resized workspace");
    // A superseded resize is not reported as applied, even in the case where its layout is kept.
    EXPECT_TRUE(appliedResults().empty());
    const auto now = stored();
    EXPECT_EQ(now.id, newer.id) << "the newer change stays";
    EXPECT_EQ(now.placements.size(), newer.placements.size());
    // Members and their regions must come from the newer change in each case; only the layout may
    // come from the resize.
    for (std::size_t i = 0; i < newer.placements.size(); ++i) {
        EXPECT_EQ(now.placements[i].regionIDs, newer.placements[i].regionIDs);
    }
    EXPECT_TRUE(pruneKeepsEveryMember());
    if (GetParam().resizeStands) {
        // Region 1 grows to 9/16, but after the swap it belongs to Inbox. Note A ends in region 2
        // with the remaining 7/16, so its frame has to differ from the starting one.
        EXPECT_NEAR(regionFrame(now, {1}).width(), regionFrame(workspace, {1}).width() * 2 * 9 / 16, 2);
        EXPECT_FALSE(frameOf("Notes", "Note A").isApproximatelyEqual(noteA, 1));
    } else {
        // The newer layout is kept as it was set and the windows return to where they stood, even
        // where that layout has three regions.
        EXPECT_EQ(now.layout, newer.layout);
        EXPECT_TRUE(frameOf("Notes", "Note A").isApproximatelyEqual(noteA, 1)) << "moved back";
        EXPECT_TRUE(frameOf("Mail", "Inbox").isApproximatelyEqual(inbox, 1));
    }
}

// Only the swap keeps both the workspace's id and its set of regions, so it is the one case that
// can take the resized layout.
INSTANTIATE_TEST_SUITE_P(NewerChanges, QuickLayoutWorkspaceResizeSupersededTest,
                         ::testing::Values(NewerChangeCase{"MembersSwapped", NewerChange::swapsMembers, true},
                                           NewerChangeCase{"RegionAndMemberAdded", NewerChange::addsRegionAndMember, false},
                                           NewerChangeCase{"WorkspaceReplaced", NewerChange::replacesWorkspace, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::quick_layout_workspace_resize_tests
