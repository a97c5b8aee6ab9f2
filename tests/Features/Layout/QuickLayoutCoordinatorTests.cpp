// Quick Layout driven as the hold and its control keys drive it, over the real switching
// coordinator, window provider and placement coordinator on a simulated desktop and the manual
// clock.

#include <gtest/gtest.h>

#include "../Switching/SwitchingTestSupport.hpp"
#include "LayoutTestSupport.hpp"

namespace torvane::testing::quick_layout_coordinator_tests {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Control = QuickLayoutControl;
using Direction = LayoutPlacementDirection;

// Two displays side by side; Notes in front with its focused window on the first, a window that
// refuses every frame write, and Mail with a window of its own.
os::DesktopBuilder quickLayoutDesktop() {
    // The rectangles here count y downwards from the top of the first display, while the layout
    // code counts it upwards from the bottom. Note A at y 100 with height 600 therefore stands at
    // 900 - 700 = 200 in the expected frames, and the second display, 1080 high, starts at 900 -
    // 1080 = -180.
    os::DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1}, 1)
        .display(Rect(1440, 0, 1920, 1080), {3}, 3)
        .app("Notes", "org.example.notes", 601)
        .window("Note A", Rect(100, 100, 800, 600), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .window("Pinned", Rect(150, 150, 600, 400), 1)
        .withWindow([](os::WindowDescription& w) { w.refusesFrameWrites = true; })
        .app("Mail", "org.example.mail", 602)
        .window("Inbox", Rect(300, 100, 900, 700), 1)
        .withWindow([](os::WindowDescription& w) { w.focused = w.main = true; })
        .frontmost("Notes");
    return builder;
}

std::string kindName(const Activity::Kind& kind) { return description(kind); }

// The tests send hold and control events to the coordinator and then read the result from outside:
// window frames on the simulated desktop, the last summary, recorded signals, the latest activity
// and what the overlay was asked to present.
class QuickLayoutCoordinatorTest : public SwitchingTest {
protected:
    QuickLayoutCoordinatorTest() : SwitchingTest(quickLayoutDesktop(), true, true) {
        // With animation off a placement is finished when the call returns, so tests can read the
        // frame right after the arrow or the release.
        changeSettings([](AppSettings& s) { s.animatesQuickLayoutPlacement = false; });
        // Comes last, so that signals sent during set-up, including by the settings change, do not
        // count towards the exact numbers that the tests expect.
        signals.signals.clear();
    }

    QuickLayoutCoordinator& quick() { return *quickLayoutCoordinator; }
    static ShortcutRegistrationOwner hold() { return ShortcutRegistrationOwner::quickLayoutHold(); }

    // Where the window stands now, in screen space (the first display is 900 points high).
    Rect frame(std::string_view title) const {
        // Flips the y axis: the new origin is 900 less the lower edge. For Note A that edge is 100
        // + 600 = 700, which gives 200.
        const Rect f = desktop.windowFrame(window(title));
        return Rect(f.minX(), 900 - f.maxY(), f.width(), f.height());
    }
    SelectedWindow selected(std::string_view appName, std::string_view title) {
        return SelectedWindow{windowSnapshot(appName, title), runningApp(appName)};
    }
    WindowLayoutContext firstDisplay() const {
        // The small rectangle lies inside the first display and so finds its screen. The gap is
        // fixed here and not read from the settings; expected frames match only as long as the
        // settings use the standard gap too.
        return *layoutEngine->layoutContext(layoutEngine->screen(Rect(10, 10, 10, 10)), WindowLayoutGap::standard);
    }
    std::string latestActivity() const {
        const auto& latest = coordinator->latestActivity();
        return latest ? kindName(latest->kind) : "<none>";
    }
    std::vector<std::string> signalResults(const std::string& name) const {
        std::vector<std::string> results;
        // A signal whose result is absent or not text adds an empty string, so the list is as long
        // as the number of signals. Comparing it with a list of one therefore also checks that the
        // signal was sent once.
        for (const auto& signal : signals.named(name)) {
            const auto found = signal.parameters.find("result");
            const std::string* text = found == signal.parameters.end() ? nullptr : found->second.stringValue();
            results.push_back(text ? *text : "");
        }
        return results;
    }
    void settle() {
        world.runUntilIdle();
        // 40 steps of 17 ms make 680 ms of manual time. Small steps give work that sets its next
        // delay after waking a chance to go on, which a single jump might not.
        for (int i = 0; i < 40; ++i) world.advance(std::chrono::milliseconds(17));
        world.runUntilIdle();
    }
};

TEST_F(QuickLayoutCoordinatorTest, AHoldOpensTheBoardForTheFocusedWindowOnceItIsReached) {
    quick().handleQuickLayoutHoldStart(hold());
    EXPECT_EQ(latestActivity(), "quickLayoutHoldStarted");
    EXPECT_EQ(signals.named("shortcut.used").size(), 1u);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode()) << "nothing opens when the hold starts";

    // The start of the hold and its being reached are two events. The first records the activity
    // and the use of the shortcut; the second opens the session.
    quick().handleQuickLayoutHold(hold());
    ASSERT_TRUE(quick().quickLayoutPlacement());
    const auto& model = *quick().quickLayoutPlacement();
    EXPECT_EQ(model.target->window.title, "Note A");
    EXPECT_EQ(model.presentationPhase, LayoutPlacementPresentationPhase::visible);
    EXPECT_EQ(model.context, firstDisplay());
    // True because the desktop has a second display to go to.
    EXPECT_TRUE(model.canAdvanceToNextDisplay);
    // The board opens with nothing chosen. A release at this point would cancel and not place
    // anything.
    EXPECT_EQ(model.selection, LayoutPlacementSelection{});
    EXPECT_EQ(coordinator->lastActionSummary(), "Quick Layout opened");
    EXPECT_EQ(signalResults("layout.quick.opened"), std::vector<std::string>{"opened"});
    ASSERT_EQ(overlay.presentations().size(), 1u);
    // The presentation asks for the board to be shown at once, unlike the one made when an arrow
    // comes before the hold is reached.
    EXPECT_TRUE(overlay.presentations().front().reveal);
    EXPECT_EQ(latestActivity(), "quickLayoutPresented");
    EXPECT_EQ(diagnosticStateReports.back(), "dev.brandvik.Torvane.quick-layout=active");
}

TEST_F(QuickLayoutCoordinatorTest, OpeningRefusesWithoutPermissionAndTellsWhy) {
    desktop.permissions().setAccessibilityTrusted(false);
    // No window is named, so the focused one would be the target; `true` asks for the board to be
    // shown.
    quick().openQuickLayout(std::nullopt, true);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_TRUE(overlay.presentations().empty());
    EXPECT_EQ(coordinator->lastActionSummary(), "Quick Layout needs Accessibility permission");
    // The signal is sent for a refusal as well, with the reason as its result in place of
    // "opened".
    EXPECT_EQ(signalResults("layout.quick.opened"), std::vector<std::string>{"missingAccessibility"});
    ASSERT_EQ(notices.presentations().size(), 1u);
    EXPECT_EQ(notices.presentations().front().content.role, TransientShortcutNoticeRole::warning("hand.raised"));
    EXPECT_EQ(notices.presentations().front().duration, TransientNoticeDisplayDuration::extended);
}

TEST_F(QuickLayoutCoordinatorTest, AnArrowBeforeTheHoldIsReachedPlacesTheWindowWithoutShowingTheBoard) {
    quick().handleQuickLayoutHoldStart(hold());
    // The hold has started but was not reached. The arrow opens a session, places the window and
    // closes the session again within this one call.
    quick().handleQuickLayoutControl(Control::move(Direction::left, LayoutPlacementMoveMode::moving));

    // The expected frame comes from making the same move on an empty selection, so the test
    // follows the layout rules and repeats no numbers.
    LayoutPlacementSelection leftHalf;
    leftHalf.moveOrSplit(Direction::left, {});
    EXPECT_EQ(frame("Note A"), leftHalf.selectedFrame(firstDisplay()));
    EXPECT_EQ(coordinator->lastActionSummary(), "Placed Note A");
    EXPECT_EQ(signalResults("layout.quick.applied"), std::vector<std::string>{"placed"});
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(leftHalf)");
    EXPECT_EQ(overlay.reveals(), 0);
    ASSERT_FALSE(overlay.presentations().empty());
    // The overlay does get a presentation, but one that leaves the board hidden; that is why the
    // count of reveals above stays 0.
    EXPECT_FALSE(overlay.presentations().front().reveal);
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());

    quick().handleQuickLayoutHoldRelease(hold());
    EXPECT_EQ(signals.named("layout.quick.applied").size(), 1u) << "the release finds no session";
}

TEST_F(QuickLayoutCoordinatorTest, ArrowsSplitAndMoveAndTheReleasePlacesTheWindow) {
    quick().handleQuickLayoutHold(hold());
    quick().handleQuickLayoutControl(Control::move(Direction::right, LayoutPlacementMoveMode::moving));
    quick().handleQuickLayoutControl(Control::move(Direction::left, LayoutPlacementMoveMode::moving));
    ASSERT_TRUE(quick().quickLayoutPlacement());
    // Copied, because the release ends the session that owns the selection and the expected frame
    // is worked out after that.
    const auto selection = quick().quickLayoutPlacement()->selection;
    EXPECT_EQ(latestActivity(), "quickLayoutInput(leftPressed)");
    // Note A's starting frame in screen space. While the hold lasts, arrows change only the
    // selection.
    EXPECT_EQ(frame("Note A"), Rect(100, 200, 800, 600)) << "nothing moves before the release";

    quick().handleQuickLayoutHoldRelease(hold());
    EXPECT_EQ(frame("Note A"), selection.selectedFrame(firstDisplay()));
    // A half reached by a split to the right and a move back is not the left half one arrow makes.
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(other)");
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_EQ(diagnosticStateReports.back(), "dev.brandvik.Torvane.quick-layout=-");
}

// Escape, a hold cancelled by the engine and a release with nothing chosen all end the session
// with nothing moved.
struct CancelCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    // True takes the session through a reached hold, with the board showing. False opens it
    // hidden, as the state in which a release can come with nothing chosen.
    bool reveals;
    std::function<void(QuickLayoutCoordinator&)> end;
};

class QuickLayoutCancelTest : public QuickLayoutCoordinatorTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(QuickLayoutCancelTest, EndsWithNothingMoved) {
    quick().handleQuickLayoutHoldStart(hold());
    if (GetParam().reveals) {
        quick().handleQuickLayoutHold(hold());
    } else {
        // The start of a hold opens nothing by itself, so the hidden session is opened directly;
        // without it the release would have no session to cancel.
        quick().openQuickLayout(std::nullopt, false);
    }
    // Holds for the hidden session too: the mode tells that a session is open, not that the board
    // can be seen.
    ASSERT_TRUE(quick().visibleLayoutPlacementMode());
    GetParam().end(quick());
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_EQ(frame("Note A"), Rect(100, 200, 800, 600));
    EXPECT_EQ(coordinator->lastActionSummary(), "Quick Layout cancelled");
    EXPECT_EQ(latestActivity(), "quickLayoutCancelled");
    // Exactly one signal, so an ending that reported itself twice would fail here.
    ASSERT_EQ(signals.named("layout.quick.cancelled").size(), 1u);
    EXPECT_EQ(signals.named("layout.quick.cancelled").front().parameters.at("clearedLayoutCreator"), TelemetryValue(false));
    EXPECT_TRUE(signals.named("layout.quick.applied").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QuickLayoutCancelTest,
    ::testing::Values(
        CancelCase{"escape", true, [](QuickLayoutCoordinator& q) { q.handleQuickLayoutControl(Control::cancel()); }},
        CancelCase{"holdCancelled", true,
                   [](QuickLayoutCoordinator& q) { q.handleQuickLayoutHoldCancel(ShortcutRegistrationOwner::quickLayoutHold()); }},
        CancelCase{"releaseWithNothingChosen", false,
                   [](QuickLayoutCoordinator& q) { q.handleQuickLayoutHoldRelease(ShortcutRegistrationOwner::quickLayoutHold()); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(QuickLayoutCoordinatorTest, TheActionKeyPreviewsMaximizeAndItsReleaseAppliesIt) {
    quick().handleQuickLayoutHold(hold());
    quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
    // The press changes just the preview. The window is placed when the key is let go, without
    // waiting for the hold to be released.
    EXPECT_EQ(quick().quickLayoutPlacement()->previewMode, LayoutPlacementPreviewMode::maximize);
    EXPECT_EQ(latestActivity(), "quickLayoutInput(actionModifierPressed)");
    quick().handleQuickLayoutControl(Control::actionModifierChanged(false));
    EXPECT_EQ(frame("Note A"), firstDisplay().availableFrame());
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(maximized)");

    // The next session offers the frame from before the maximize back.
    quick().handleQuickLayoutHold(hold());
    ASSERT_TRUE(quick().quickLayoutPlacement());
    // This is the frame that Note A had before the first session, kept from one session to the
    // next.
    EXPECT_EQ(quick().quickLayoutPlacement()->maximizeRestoreFrame, Rect(100, 200, 800, 600));
    quick().handleQuickLayoutControl(Control::actionModifierChanged(true));
    // The same key now previews the way back, because the window is maximized and its earlier
    // frame is known.
    EXPECT_EQ(quick().quickLayoutPlacement()->previewMode, LayoutPlacementPreviewMode::restorePreviousSize);
    quick().handleQuickLayoutControl(Control::actionModifierChanged(false));
    EXPECT_EQ(frame("Note A"), Rect(100, 200, 800, 600));
    EXPECT_EQ(latestActivity(), "quickLayoutApplied(restored)");
}

TEST_F(QuickLayoutCoordinatorTest, NextDisplayCarriesTheFrameAcross) {
    quick().handleQuickLayoutHold(hold());
    quick().handleQuickLayoutControl(Control::advanceScreen());
    ASSERT_TRUE(quick().quickLayoutPlacement());
    const auto& model = *quick().quickLayoutPlacement();
    ASSERT_TRUE(model.screen);
    // Both displays line up at the top. The second is 180 points taller, so in screen space its
    // lower edge lies at -180.
    EXPECT_EQ(model.screen->frame, Rect(1440, -180, 1920, 1080));
    EXPECT_EQ(coordinator->lastActionSummary(), "Moved Quick Layout to next display");
    EXPECT_EQ(signals.named("layout.quick.advancedDisplay").size(), 1u);
    // Taken as a copy before the release, which closes the session and its model; the last line
    // still needs the frame.
    const auto carried = model.currentWindowFrame;
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->size, (Size{800, 600})) << "a window that fits keeps its size";

    quick().handleQuickLayoutHoldRelease(hold());
    EXPECT_EQ(frame("Note A"), *carried);
}

TEST_F(QuickLayoutCoordinatorTest, SizeKeysBeforeTheBoardShowsResizeAtOnceAndTheReleaseOnlyCloses) {
    quick().handleQuickLayoutHoldStart(hold());
    // Before the hold is reached a size key acts on the window itself, and unlike an arrow it does
    // not end the session.
    quick().handleQuickLayoutControl(Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    settle();
    // Measured, not worked out: the point is that it is wider than before and that the release
    // leaves it alone.
    const Rect grown = frame("Note A");
    EXPECT_GT(grown.width(), 800);
    EXPECT_EQ(coordinator->lastActionSummary(), "Resized Note A");
    ASSERT_TRUE(quick().quickLayoutPlacement()) << "the session stays open";
    // The confirmed count follows the finished resize, so it is read after settling. One press
    // larger gives 1.
    EXPECT_EQ(quick().quickLayoutPlacement()->confirmedResizeStepDelta, 1);

    quick().handleQuickLayoutHoldRelease(hold());
    // Gives a placement wrongly started by the release time to land, so that the next comparison
    // would catch it.
    settle();
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
    EXPECT_EQ(frame("Note A"), grown);
    EXPECT_EQ(overlay.hides().back(), LayoutPlacementOverlayDismissal::immediate);
}

// Minus past the window's minimum size teaches the session that size; the steps back up that would
// only shift the window at that size are skipped, so the first plus grows it.
TEST_F(QuickLayoutCoordinatorTest, PlusGrowsAWindowHeldAtItsMinimumSizeAtOnce) {
    // The window takes no size under 700 × 500; the empty last argument sets no upper limit.
    desktop.windowFrames().setWindowSizeLimits(window("Note A"), Size{700, 500}, std::nullopt);
    quick().handleQuickLayoutHoldStart(hold());
    // Five steps down from 800 × 600 ask for less than the window accepts. Settling after each
    // press lets its resize finish, so that the session can see the size the window stopped at.
    for (int press = 0; press < 5; ++press) {
        quick().handleQuickLayoutControl(Control::adjustSize(QuickLayoutSizeAdjustment::smaller));
        settle();
    }
    // An assertion that stops the test: growing from the minimum means nothing unless the window
    // has reached it.
    ASSERT_EQ(frame("Note A").size, (Size{700, 500}));
    ASSERT_TRUE(quick().quickLayoutPlacement());
    ASSERT_EQ(quick().quickLayoutPlacement()->resizeMinimumSize, (Size{700, 500}));
    // The step at which the session stands while the window is held at its minimum; the first plus
    // has to end above it.
    const int shrunk = quick().quickLayoutPlacement()->confirmedResizeStepDelta;

    quick().handleQuickLayoutControl(Control::adjustSize(QuickLayoutSizeAdjustment::larger));
    settle();
    // A step whose frame is no larger than the minimum would report this summary and look like a
    // dead key.
    EXPECT_NE(coordinator->lastActionSummary(), "Window unchanged");
    EXPECT_GT(frame("Note A").width(), 700);
    EXPECT_GT(frame("Note A").height(), 500);
    EXPECT_GT(quick().quickLayoutPlacement()->confirmedResizeStepDelta, shrunk);
    // With the resize done, the step asked for and the step reached agree again, and no request is
    // left over.
    EXPECT_EQ(quick().quickLayoutPlacement()->resizeStepDelta, quick().quickLayoutPlacement()->confirmedResizeStepDelta);
}

TEST_F(QuickLayoutCoordinatorTest, AHoldCarriedAcrossAnAppSwitchOpensForTheWindowTheSwitchFocused) {
    // The continuation is handled as a value: the session begun on this copy reaches the
    // coordinator only when it is set back.
    auto continuation = coordinator->quickLayoutContinuation();
    const Uuid session = continuation.beginSession();
    coordinator->setQuickLayoutContinuation(continuation);
    // With a session waiting, reaching the hold is noted in the continuation and opens nothing
    // yet.
    quick().handleQuickLayoutHold(hold());
    EXPECT_FALSE(quick().visibleLayoutPlacementMode()) << "the hold waits for the switch";

    // The id must be the waiting session's. The board then opens for the window named in the
    // result, although Notes is the app in front on this desktop.
    coordinator->continueQuickLayoutAfterSwitch(AppSwitchResult::focused(selected("Mail", "Inbox")), session);
    ASSERT_TRUE(quick().quickLayoutPlacement());
    EXPECT_EQ(quick().quickLayoutPlacement()->target->window.title, "Inbox");
    EXPECT_EQ(quick().quickLayoutPlacement()->presentationPhase, LayoutPlacementPresentationPhase::visible);
    EXPECT_FALSE(coordinator->quickLayoutContinuation().session());
}

// A switch that focused nothing ends its own session and the engine's hold with it, so the rest
// of the hold cannot open Quick Layout for the window that was in front before; a late result of
// a replaced session touches neither.
class QuickLayoutContinuationSwitchTest : public SwitchingTest {
protected:
    // These tests look at the calls recorded by `quickLayout` to see what the switching side asks
    // for, so no board is opened.
    QuickLayoutContinuationSwitchTest() : SwitchingTest(quickLayoutDesktop()) {}
};

TEST_F(QuickLayoutContinuationSwitchTest, ASwitchThatFocusedNothingEndsItsSessionAndTheHold) {
    auto continuation = coordinator->quickLayoutContinuation();
    const Uuid stale = continuation.beginSession();
    // Beginning again on the same copy replaces the first session, which leaves `stale` as an id
    // that is no longer current.
    const Uuid current = continuation.beginSession();
    coordinator->setQuickLayoutContinuation(continuation);

    // The result of the replaced session must leave both the current session and the hold alone,
    // hence no reset call.
    coordinator->continueQuickLayoutAfterSwitch(AppSwitchResult::noSelectableWindows(), stale);
    EXPECT_TRUE(coordinator->quickLayoutContinuation().session());
    EXPECT_TRUE(quickLayout.callsStartingWith("resetQuickLayoutContinuation").empty());

    coordinator->continueQuickLayoutAfterSwitch(AppSwitchResult::noSelectableWindows(), current);
    EXPECT_FALSE(coordinator->quickLayoutContinuation().session());
    // One call in the whole test, made for the current session, with the flag that ends the hold
    // as well.
    EXPECT_EQ(quickLayout.callsStartingWith("resetQuickLayoutContinuation"),
              std::vector<std::string>{"resetQuickLayoutContinuation(cancelsHold=true)"});
}

// Every outcome of applying a placement: its summary, its "layout.quick.applied" value and the
// activity, in the order the report makes them.
struct OutcomeCase {
    // Used as the suffix of the test's name, so the same limits on characters and uniqueness
    // apply.
    std::string name;
    std::string window;
    // Edits a copy of the session's model directly, where a user would press keys, so a case can
    // set a preview without the steps that lead to it.
    std::function<void(LayoutPlacementCreator&, const WindowLayoutContext&)> preview;
    std::string summary;
    std::string result;
    std::string activity;
};

class QuickLayoutOutcomeTest : public QuickLayoutCoordinatorTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(QuickLayoutOutcomeTest, ReportsItsOutcome) {
    const auto& c = GetParam();
    quick().openQuickLayout(selected("Notes", c.window), true);
    ASSERT_TRUE(quick().quickLayoutPlacement());
    auto model = *quick().quickLayoutPlacement();
    c.preview(model, firstDisplay());
    // Hands the edited copy back to the session before it is applied, so that the session and the
    // placement work from the same model.
    quick().updateQuickLayoutPlacement(model);
    quick().applyQuickLayoutPlacement(model);
    settle();
    EXPECT_EQ(coordinator->lastActionSummary(), c.summary);
    EXPECT_EQ(signalResults("layout.quick.applied"), std::vector<std::string>{c.result});
    EXPECT_EQ(latestActivity(), c.activity);
    // The session closes for a failed placement too, not just for one that moved the window.
    EXPECT_FALSE(quick().visibleLayoutPlacementMode());
}

INSTANTIATE_TEST_SUITE_P(
    Results, QuickLayoutOutcomeTest,
    ::testing::Values(
        OutcomeCase{"placed", "Note A",
                    [](LayoutPlacementCreator& m, const WindowLayoutContext&) {
                        // One move to the right from an empty selection picks the right half,
                        // which is a shape the activity has a name for.
                        m.selection.moveOrSplit(Direction::right, {});
                        m.previewMode = LayoutPlacementPreviewMode::layoutSelection;
                    },
                    "Placed Note A", "placed", "quickLayoutApplied(rightHalf)"},
        OutcomeCase{"moved", "Note A",
                    [](LayoutPlacementCreator& m, const WindowLayoutContext&) {
                        // Note A's middle is at x 500 on a display 1440 wide, so centring really
                        // moves it. The result is "moved", and the activity falls under `other`.
                        m.previewMode = LayoutPlacementPreviewMode::centeredWindow;
                    },
                    "Moved Note A", "moved", "quickLayoutApplied(other)"},
        OutcomeCase{"resized", "Note A",
                    [](LayoutPlacementCreator& m, const WindowLayoutContext&) {
                        m.previewMode = LayoutPlacementPreviewMode::resizedWindow;
                        m.resizeStepDelta = 2;
                    },
                    "Resized Note A", "resized", "quickLayoutApplied(other)"},
        OutcomeCase{"resizeUnchanged", "Note A",
                    [](LayoutPlacementCreator& m, const WindowLayoutContext&) {
                        m.previewMode = LayoutPlacementPreviewMode::resizedWindow;
                        // Zero steps ask for the size the window already has. The activity still
                        // counts as applied, while the summary and result say that nothing
                        // changed.
                        m.resizeStepDelta = 0;
                    },
                    "Window unchanged", "resizeUnchanged", "quickLayoutApplied(other)"},
        OutcomeCase{"failed", "Pinned",
                    [](LayoutPlacementCreator& m, const WindowLayoutContext&) {
                        // Pinned refuses every frame write, so maximizing cannot succeed. The
                        // "applied" signal is still sent, with "failed" as its result, but the
                        // activity is a cancellation with its reason.
                        m.previewMode = LayoutPlacementPreviewMode::maximize;
                    },
                    "Could not place Pinned", "failed", "quickLayoutCancelled(windowNotPlaced)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvane::testing::quick_layout_coordinator_tests
