/*
 * Plays Quick Layout activities to the practice page and checks what it shows, how it moves the
 * window and what it tells its host. A test calls make, then pageShown, then sends activities
 * through publish, which holds the handler the model subscribed with. The model answers through
 * callbacks that change windowFrame or append to events, so one list shows the order of window,
 * host and speech effects. Delays pass only when a test advances the manual clock, which makes the
 * moment of each effect exact.
 */
#include "Features/Onboarding/Views/WelcomeQuickLayoutPracticePageModel.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane::welcome_quick_layout_practice_page_model_tests {
namespace {

using namespace std::chrono_literals;
using Activity = AppSwitchCoordinatorActivity;
using Step = WelcomeQuickLayoutPracticeStep;

// The practice page over a settings window the test moves and focuses, a manual clock, and an
// activity feed it publishes to; what the page does to the window and tells its host is written down.
class WelcomeQuickLayoutPracticePageModelTest : public ::testing::Test {
protected:
    // Replaces any earlier model, but sequence, events, windowFrame and actionKey carry over, so a
    // test that makes a second page takes the old events first. Pass true for a practice that was
    // finished before.
    void make(bool completedBefore = false) {
        model = std::make_unique<WelcomeQuickLayoutPracticePageModel>(
            WelcomeQuickLayoutPracticePageModel::Dependencies{
                .clock = clock,
                .services =
                    {
                        .observeActivity =
                            [this](std::function<void(const Activity&)> handler) {
                                publish = std::move(handler);
                                // This Subscription is not tied to publish, so dropping it does
                                // not stop delivery; publish keeps the last handler it was given.
                                return Subscription();
                            },
                        .isPracticeWindowKey = [this] { return windowIsKey; },
                        .practiceWindowFrame = [this] { return windowFrame; },
                        .putPracticeWindowBack =
                            [this](const Rect& frame, bool) {
                                // Writing the frame back lets a test see where the window ended
                                // up, and a later read by the model gets the restored frame.
                                windowFrame = frame;
                                events.push_back("window back");
                            },
                        .dismissQuickLayout = [this] { events.push_back("dismiss"); },
                        .announce = [this](const std::string& text) { events.push_back("announce " + text); },
                        .actionKey = [this] { return actionKey; },
                    },
                .onCompletionChange = [this](bool complete) { events.push_back(complete ? "complete" : "not complete"); },
            },
            completedBefore);
    }

    // Numbers start at 1 and keep rising, even across a second make. The model must have
    // subscribed first: calling an empty publish throws std::bad_function_call.
    void send(Activity::Kind kind) { publish(Activity{++sequence, std::move(kind)}); }
    // A whole gesture: hold, key, then the placement. The frame changes before the placement is
    // published, so a model that first read the frame on that last activity would take the moved
    // window for the original.
    void gesture(Activity::QuickLayoutInput key, Activity::QuickLayoutPlacement placement) {
        send(Activity::QuickLayoutHoldStarted{});
        send(Activity::QuickLayoutInputTaken{key});
        windowFrame = Rect(0, 0, 640, 800);  // Quick Layout moved the window
        send(Activity::QuickLayoutApplied{placement});
    }
    // Empties the list as it returns it, so each check covers just what happened since the one
    // before.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    // Declared before the clock, which is constructed from it; members are initialised in
    // declaration order.
    ManualExecutor executor;
    ManualClock clock{executor};
    std::function<void(const Activity&)> publish;
    std::uint64_t sequence = 0;
    bool windowIsKey = true;
    LayoutPlacementActionKey actionKey;
    std::optional<Rect> windowFrame = Rect(200, 150, 960, 620);
    std::vector<std::string> events;
    // Declared last so it is destroyed first, while the state its callbacks capture still exists.
    std::unique_ptr<WelcomeQuickLayoutPracticePageModel> model;
};

// The left half: every box done at once, the window back 0.7 s later, the maximize step 0.28 s
// after that; then maximize and restore complete the practice, told once and spoken once.
TEST_F(WelcomeQuickLayoutPracticePageModelTest, ThePracticeRunsOnTheSettingsWindowAndPutsItBack) {
    make();
    model->pageShown(true);
    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    EXPECT_EQ(model->currentInputIndex(), 3);
    EXPECT_FALSE(model->isInputActive()) << "no box pulses while the window is put back";
    EXPECT_EQ(model->cardTitle(), QStringLiteral("Send it left"));

    // Stops 1 ms short of the reset, then crosses it, which pins the delay to exactly 700 ms.
    clock.advance(699ms);
    EXPECT_TRUE(takeEvents().empty());
    clock.advance(1ms);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"window back"});
    EXPECT_EQ(windowFrame, Rect(200, 150, 960, 620));
    // 700 + 280 = 980 ms after the gesture, the next step's card replaces the first.
    clock.advance(280ms);
    EXPECT_EQ(model->cardTitle(), QStringLiteral("Maximize"));
    EXPECT_EQ(model->navigationDirection(), QStringLiteral("forward"));
    EXPECT_EQ(model->inputs().at(1).toMap().value("title"), QStringLiteral("Press Shift"));
    EXPECT_EQ(model->inputs().at(0).toMap().value("stateText"), QStringLiteral("Current step"));

    // Both gestures press the same key; the reported placement alone tells maximize from restore.
    // No time passes between them and no "window back" is recorded, so these two steps run without
    // the reset that follows the left half.
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::restored);
    EXPECT_EQ(model->cardTitle(), QStringLiteral("Perfect fit."));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"complete", "announce Quick Layout practice complete."}));
    send(Activity::QuickLayoutPresented{});
    EXPECT_TRUE(takeEvents().empty()) << "a later activity repeats neither";
    EXPECT_FALSE(model->allowsCompletedSelection());
    EXPECT_EQ(model->inputs().size(), 1);
}

// The maximize and restore steps name the layout action key the settings configure, the one
// Quick Layout waits for, not always Shift.
TEST_F(WelcomeQuickLayoutPracticePageModelTest, TheStepsNameTheConfiguredActionKey) {
    // One configured key with the words and symbol the page must show for it.
    struct Case {
        LayoutPlacementActionKey key;
        QString input;
        QString symbol;
        QString maximize;
        QString restore;
    };
    const std::vector<Case> cases{
        {{}, "Press Shift", "shift", "Press Shift, then release Hyper or Shift to maximize this window.",
         "Open Quick Layout again, press Shift, then release Hyper or Shift to restore."},
        {{.customKey = std::nullopt, .usesPhysicalShiftDetection = false, .requiresRightShift = true}, "Press Right Shift", "shift",
         "Press Right Shift, then release Hyper or Right Shift to maximize this window.",
         "Open Quick Layout again, press Right Shift, then release Hyper or Right Shift to restore."},
        {{.customKey = KeyBinding{49, "SPACE"}, .usesPhysicalShiftDetection = false, .requiresRightShift = false}, "Press Space", "keyboard",
         "Press Space, then release Hyper or Space to maximize this window.",
         "Open Quick Layout again, press Space, then release Hyper or Space to restore."},
    };
    // Each case gets a new model, with its key set before the page is made. The frame and the
    // events carry over from case to case, so only the wording is checked here.
    for (const auto& entry : cases) {
        actionKey = entry.key;
        make();
        model->pageShown(true);
        gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
        // One second is past the 980 ms the left half needs, so the maximize step is showing.
        clock.advance(1s);
        ASSERT_EQ(model->step(), QStringLiteral("maximize"));
        EXPECT_EQ(model->inputs().at(1).toMap().value("title"), entry.input);
        EXPECT_EQ(model->inputs().at(1).toMap().value("symbol"), entry.symbol);
        EXPECT_EQ(model->cardInstruction(), entry.maximize);
        gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
        EXPECT_EQ(model->cardInstruction(), entry.restore);
    }
}

// Quick Layout on another window changes nothing; a wrong placement puts the window back at once.
TEST_F(WelcomeQuickLayoutPracticePageModelTest, OnlyTheSettingsWindowCountsAndAWrongPlacementIsUndone) {
    make();
    model->pageShown(true);
    windowIsKey = false;
    // The ignored gesture still leaves windowFrame at 0, 0, 640, 800. The later return to 200,
    // 150, 960, 620 shows that the page took its frame before this gesture and kept it.
    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    EXPECT_EQ(model->practice(), WelcomeQuickLayoutPracticeModel{});
    EXPECT_TRUE(takeEvents().empty());

    windowIsKey = true;
    send(Activity::QuickLayoutHoldStarted{});
    windowFrame = Rect(0, 0, 1920, 1080);
    // Maximized is wrong while the step is moveLeft. The window goes back with no clock advance,
    // unlike the 700 ms wait after a right placement, and the inputs start again at index 0.
    send(Activity::QuickLayoutApplied{Activity::QuickLayoutPlacement::maximized});
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"window back"});
    EXPECT_EQ(windowFrame, Rect(200, 150, 960, 620));
    EXPECT_EQ(model->practice().step, Step::moveLeft);
    EXPECT_EQ(model->currentInputIndex(), 0);
}

// Leaving while the reset is pending cancels it before it touches the window; the host hears the
// practice is not complete, Quick Layout closes and the window goes back.
TEST_F(WelcomeQuickLayoutPracticePageModelTest, LeavingDuringTheResetCancelsIt) {
    make();
    model->pageShown(true);
    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    // No time has passed since the gesture, so the 700 ms reset is still pending here.
    model->setActive(false);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"not complete", "dismiss", "window back"}));
    EXPECT_FALSE(model->practice().isWaitingForWindowReset);
    // Two seconds is well past 980 ms: a timer left running would have moved the window again or
    // gone on to the maximize step.
    clock.advance(2s);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(model->practice().step, Step::moveLeft);
}

// A done tile goes back to its step; the current or a later one does nothing. A page made for a
// finished practice starts complete.
TEST_F(WelcomeQuickLayoutPracticePageModelTest, ADoneTileGoesBackToItsStep) {
    make();
    model->pageShown(true);
    gesture(Activity::QuickLayoutInput::leftPressed, Activity::QuickLayoutPlacement::leftHalf);
    clock.advance(1s);
    gesture(Activity::QuickLayoutInput::actionModifierPressed, Activity::QuickLayoutPlacement::maximized);
    // Drops the "window back" of the first reset, so the next check sees the tile selections
    // alone.
    takeEvents();
    // With left and maximize done, index 2 is the current restore step; 7 is beyond the last step
    // and must be ignored too.
    model->selectCompletedStep(2);
    model->selectCompletedStep(7);
    EXPECT_TRUE(takeEvents().empty());
    model->selectCompletedStep(0);
    // Here the host hears "not complete" after the window is back, whereas setActive(false) tells
    // it first.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"dismiss", "window back", "not complete"}));
    EXPECT_EQ(model->cardTitle(), QStringLiteral("Send it left"));
    EXPECT_EQ(model->navigationDirection(), QStringLiteral("backward"));

    make(true);
    // Shown inactive, the finished page still reports its completion to the host, and nothing is
    // announced this time.
    model->pageShown(false);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"complete", "dismiss"})) << "no frame was taken, so no window goes back";
    EXPECT_EQ(model->cardTitle(), QStringLiteral("Perfect fit."));
    // Steps 0 to 2 are left, maximize and restore, so 3 means all of them are done.
    EXPECT_EQ(model->progressIndex(), 3);
}

}  // namespace
}  // namespace torvane::welcome_quick_layout_practice_page_model_tests
