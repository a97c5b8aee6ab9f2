/*
 * Drives the model of the window-arranging practice through switcher activities and compares the
 * model along the way. A gesture runs through three phases: holding Hyper, pressing the step's
 * key, and the release that places the window; the steps are left half, maximize and restore.
 * handle returns an outcome that tells the caller when the window has to be put back, and after
 * awaitWindowReset the model waits until finishWindowReset is called. In the short form
 * Model{step, phase, flag} the flag says that this wait is on.
 */
#include "Features/Onboarding/WelcomeQuickLayoutPracticeModel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::welcome_quick_layout_practice_model_tests {
namespace {

using Activity = AppSwitchCoordinatorActivity;
using Model = WelcomeQuickLayoutPracticeModel;
using Step = WelcomeQuickLayoutPracticeStep;
using Phase = WelcomeQuickLayoutInputPhase;
using Outcome = WelcomeQuickLayoutPracticeOutcome;
using Placement = Activity::QuickLayoutPlacement;
using Input = Activity::QuickLayoutInput;

// Typed as Activity::Kind rather than as their own structs, because the braced lists in the loops
// below need elements of one type.
const Activity::Kind hold = Activity::QuickLayoutHoldStarted{};
const Activity::Kind presented = Activity::QuickLayoutPresented{};
const Activity::Kind cancelled = Activity::QuickLayoutCancelled{};
Activity::Kind key(Input input) { return Activity::QuickLayoutInputTaken{input}; }
Activity::Kind applied(Placement placement) { return Activity::QuickLayoutApplied{placement}; }

// The whole practice as a user does it: each gesture is a hold, the step's key and the placement
// its release applies; the page puts the window back after the left half.
TEST(WelcomeQuickLayoutPracticeModelTest, ThreeGesturesCompleteThePractice) {
    Model model;
    EXPECT_EQ(model.handle(hold), Outcome::none);
    EXPECT_EQ(model.handle(presented), Outcome::none) << "the second sign of one hold changes nothing";
    EXPECT_EQ(model.inputPhase, Phase::pressAction);
    EXPECT_EQ(model.handle(key(Input::leftPressed)), Outcome::none);
    EXPECT_EQ(model.currentInputIndex(), 2U);
    // The right placement does not move to the next step yet: the step stays moveLeft and the flag
    // is set until the window is back.
    EXPECT_EQ(model.handle(applied(Placement::leftHalf)), Outcome::awaitWindowReset);
    EXPECT_EQ(model, (Model{Step::moveLeft, Phase::release, true}));
    EXPECT_EQ(model.currentInputIndex(), 3U) << "every box is done while the window is put back";
    // While the wait is on, a cancel, a new hold and another placement all leave the model as it
    // is; otherwise the hold could start a new gesture before the window is back.
    for (const auto& ignored : {cancelled, hold, applied(Placement::maximized)}) {
        EXPECT_EQ(model.handle(ignored), Outcome::none);
    }
    EXPECT_EQ(model, (Model{Step::moveLeft, Phase::release, true}));
    model.finishWindowReset();
    EXPECT_EQ(model, (Model{Step::maximize, Phase::pressHyper, false}));

    // Unlike the left half, the maximized window is not put back: the next step needs it maximized
    // in order to restore it.
    for (const auto& activity : {hold, key(Input::actionModifierPressed), applied(Placement::maximized)}) {
        EXPECT_EQ(model.handle(activity), Outcome::none);
    }
    EXPECT_EQ(model, (Model{Step::restore, Phase::pressHyper, false}));
    // Starts with presented instead of hold, as either sign opens the gesture.
    for (const auto& activity : {presented, key(Input::actionModifierPressed), applied(Placement::restored)}) {
        EXPECT_EQ(model.handle(activity), Outcome::none);
    }
    EXPECT_EQ(model, Model::finished());
    // The complete step has a single box, so index 1 lies past it and the box counts as done.
    EXPECT_EQ(model.currentInputIndex(), 1U);
    EXPECT_EQ(model.handle(hold), Outcome::none);
    model.interrupt();
    EXPECT_EQ(model, Model::finished()) << "a complete practice ignores everything";
    model.returnToStep(Step::maximize);
    EXPECT_EQ(model, (Model{Step::maximize, Phase::pressHyper, false}));
}

// One activity applied to a prepared model; empty braces for a model mean the first step waiting
// for Hyper.
struct WrongMove {
    std::string name;
    Model before;
    Activity::Kind activity;
    Model after;
    Outcome outcome;
};

// Keys that are not the step's, placements before the key or of another kind, a cancel, and the
// activities of app shortcuts.
TEST(WelcomeQuickLayoutPracticeModelTest, WrongMovesRestartTheGestureOrPutTheWindowBack) {
    // A wrong key leaves the phase alone, so the user can still press the right one. A wrong
    // placement asks for a window reset and goes back to waiting for Hyper; if the window was
    // maximized again in the restore step, the practice also falls back to the maximize step. A
    // cancel restarts the gesture without a reset.
    const std::vector<WrongMove> cases{
        {"left half before any hold", {}, applied(Placement::leftHalf), {}, Outcome::resetWindow},
        {"right never moves left", {Step::moveLeft, Phase::pressAction, false}, key(Input::rightPressed),
         {Step::moveLeft, Phase::pressAction, false}, Outcome::none},
        {"left does not maximize", {Step::maximize, Phase::pressAction, false}, key(Input::leftPressed),
         {Step::maximize, Phase::pressAction, false}, Outcome::none},
        {"the action key does not move left", {Step::moveLeft, Phase::pressAction, false},
         key(Input::actionModifierPressed), {Step::moveLeft, Phase::pressAction, false}, Outcome::none},
        {"maximized before its key", {Step::maximize, Phase::pressAction, false}, applied(Placement::maximized),
         {Step::maximize, Phase::pressHyper, false}, Outcome::resetWindow},
        {"the right half when left was asked", {Step::moveLeft, Phase::release, false}, applied(Placement::rightHalf),
         {Step::moveLeft, Phase::pressHyper, false}, Outcome::resetWindow},
        {"maximized again in the restore step", {Step::restore, Phase::release, false}, applied(Placement::maximized),
         {Step::maximize, Phase::pressHyper, false}, Outcome::resetWindow},
        {"a cancel restarts the gesture", {Step::restore, Phase::release, false}, cancelled,
         {Step::restore, Phase::pressHyper, false}, Outcome::none},
        {"an app shortcut", {Step::maximize, Phase::release, false},
         Activity::AppShortcutTriggered{Uuid::random()}, {Step::maximize, Phase::release, false}, Outcome::none},
        {"a shortcut group", {Step::moveLeft, Phase::pressAction, false},
         Activity::ShortcutGroupTriggered{Uuid::random()}, {Step::moveLeft, Phase::pressAction, false}, Outcome::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = c.before;
        EXPECT_EQ(model.handle(c.activity), c.outcome);
        EXPECT_EQ(model, c.after);
    }
}

TEST(WelcomeQuickLayoutPracticeModelTest, StepsGoOnlyBackAndInterruptsKeepTheStep) {
    Model model{Step::restore, Phase::release, false};
    // The phase is still release afterwards, so naming the current step does not restart its
    // gesture; interrupt does.
    model.returnToStep(Step::restore);
    model.returnToStep(Step::complete);
    EXPECT_EQ(model, (Model{Step::restore, Phase::release, false})) << "the same or a later step changes nothing";
    model.interrupt();
    EXPECT_EQ(model, (Model{Step::restore, Phase::pressHyper, false}));
    model.returnToStep(Step::moveLeft);
    EXPECT_EQ(model, Model{});
    // Finishing a reset is what moves moveLeft on to maximize, so without the check for a running
    // reset this call would skip the first step.
    model.finishWindowReset();
    EXPECT_EQ(model, Model{}) << "nothing to finish without a reset under way";

    // Steps have raw values up to 3 and phases up to 2; a value outside gives nothing instead of
    // the nearest one.
    EXPECT_EQ(welcomeQuickLayoutPracticeStep(3), Step::complete);
    EXPECT_EQ(welcomeQuickLayoutPracticeStep(4), std::nullopt);
    EXPECT_EQ(welcomeQuickLayoutPracticeStep(-1), std::nullopt);
    EXPECT_EQ(welcomeQuickLayoutInputPhase(2), Phase::release);
    EXPECT_EQ(welcomeQuickLayoutInputPhase(3), std::nullopt);
}

TEST(WelcomeQuickLayoutPracticeModelTest, TheInputBoxesOfEachStep) {
    // Without an action key given, a default one is used, which reads as Shift.
    const auto titles = [](Step step, const LayoutPlacementActionKey& actionKey = {}) {
        std::vector<std::string> result;
        for (const auto& item : welcomeQuickLayoutInputItems(step, actionKey)) result.push_back(item.id + ":" + item.title);
        return result;
    };
    EXPECT_EQ(titles(Step::moveLeft), (std::vector<std::string>{"hyper:Hold Hyper", "action:Press Left", "release:Let go"}));
    EXPECT_EQ(titles(Step::restore), (std::vector<std::string>{"hyper:Hold Hyper", "action:Press Shift", "release:Let go"}));
    EXPECT_EQ(titles(Step::complete), (std::vector<std::string>{"complete:Practice complete"}));
    EXPECT_EQ(welcomeQuickLayoutInputItems(Step::moveLeft).front().symbol, SymbolImageSource::asset("hyper.key"));
    // The action key's box names the key the settings configure, not always Shift.
    const LayoutPlacementActionKey rightShift{.customKey = std::nullopt, .usesPhysicalShiftDetection = false,
                                              .requiresRightShift = true};
    const LayoutPlacementActionKey space{.customKey = KeyBinding{49, "SPACE"}, .usesPhysicalShiftDetection = false,
                                         .requiresRightShift = false};
    EXPECT_EQ(titles(Step::maximize, rightShift).at(1), "action:Press Right Shift");
    EXPECT_EQ(welcomeQuickLayoutInputItems(Step::maximize, rightShift).at(1).symbol, SymbolImageSource::system("shift"));
    // The binding's stored key "SPACE" is turned into a readable name, and this key gets the
    // keyboard symbol instead of the Shift one.
    EXPECT_EQ(titles(Step::restore, space).at(1), "action:Press Space");
    EXPECT_EQ(welcomeQuickLayoutInputItems(Step::restore, space).at(1).symbol, SymbolImageSource::system("keyboard"));

    Model model{Step::maximize, Phase::pressAction, false};
    // pressAction makes box 1 the current one, so box 0 is complete and box 2 still to come.
    EXPECT_EQ(model.inputState(0), WelcomeQuickLayoutInputState::complete);
    EXPECT_EQ(model.inputState(1), WelcomeQuickLayoutInputState::current);
    EXPECT_EQ(model.inputState(2), WelcomeQuickLayoutInputState::upcoming);
    // Three entries for four steps: the complete step has no place of its own in the progress row.
    EXPECT_EQ(Model::progressItems(),
              (std::vector<WelcomePracticeProgressItem>{{"left", "Left"}, {"maximize", "Maximize"}, {"restore", "Restore"}}));
}

}  // namespace
}  // namespace torvane::welcome_quick_layout_practice_model_tests
