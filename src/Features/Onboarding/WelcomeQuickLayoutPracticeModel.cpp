/*
 * Follows the window practice as a state machine over step and inputPhase, driven by the
 * activities given to handle. Within a step the phase runs from pressHyper through pressAction to
 * release, and the matching placement then ends the step and starts the phase over. Moving left is
 * the exception: it raises isWaitingForWindowReset, and handle ignores activities until
 * finishWindowReset or interrupt lowers it. The input boxes are derived from this same state, so
 * they hold nothing of their own.
 */
#include "Features/Onboarding/WelcomeQuickLayoutPracticeModel.hpp"

#include <algorithm>
#include <type_traits>

namespace torvane {

namespace {

using Activity = AppSwitchCoordinatorActivity;
using Step = WelcomeQuickLayoutPracticeStep;
using Phase = WelcomeQuickLayoutInputPhase;
using Outcome = WelcomeQuickLayoutPracticeOutcome;

// The placement a step asks for, and where the practice goes once it is applied.
std::optional<Activity::QuickLayoutPlacement> placementOf(Step step) {
    switch (step) {
        case Step::moveLeft: return Activity::QuickLayoutPlacement::leftHalf;
        case Step::maximize: return Activity::QuickLayoutPlacement::maximized;
        case Step::restore: return Activity::QuickLayoutPlacement::restored;
        case Step::complete: break;
    }
    return std::nullopt;
}

// The step's key: the left arrow to move left, the layout action key to maximize and restore.
bool isKeyOf(Step step, Activity::QuickLayoutInput input) {
    // The complete step would also fall through to the action key, but handle returns before
    // asking about it.
    if (step == Step::moveLeft) return input == Activity::QuickLayoutInput::leftPressed;
    return input == Activity::QuickLayoutInput::actionModifierPressed;
}

}  // namespace

std::optional<WelcomeQuickLayoutPracticeStep> welcomeQuickLayoutPracticeStep(int rawValue) {
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<Step>(rawValue);
}

std::optional<WelcomeQuickLayoutInputPhase> welcomeQuickLayoutInputPhase(int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<Phase>(rawValue);
}

WelcomeQuickLayoutPracticeOutcome WelcomeQuickLayoutPracticeModel::handle(const AppSwitchCoordinatorActivity::Kind& activity) {
    if (step == Step::complete || isWaitingForWindowReset) return Outcome::none;
    return std::visit(
        [this](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Activity::QuickLayoutHoldStarted> ||
                          std::is_same_v<K, Activity::QuickLayoutPresented>) {
                // Either activity opens the gesture; when both arrive, the second finds the phase
                // already moved on and changes nothing.
                if (inputPhase == Phase::pressHyper) inputPhase = Phase::pressAction;
            } else if constexpr (std::is_same_v<K, Activity::QuickLayoutInputTaken>) {
                // A wrong key leaves the phase at pressAction, so a placement applied after it
                // fails the release check below and resets the window.
                if (inputPhase == Phase::pressAction && isKeyOf(step, kind.input)) inputPhase = Phase::release;
            } else if constexpr (std::is_same_v<K, Activity::QuickLayoutApplied>) {
                // Both the phase and the placement must match. An empty placementOf result
                // compares unequal to every placement.
                if (inputPhase == Phase::release && placementOf(step) == kind.placement) {
                    switch (step) {
                        case Step::moveLeft:
                            // The step stays at moveLeft here; finishWindowReset makes the move to
                            // maximize once the window is back.
                            isWaitingForWindowReset = true;
                            return Outcome::awaitWindowReset;
                        case Step::maximize: step = Step::restore; break;
                        // Only restore gets here, since complete was turned away at the top.
                        default: step = Step::complete; break;
                    }
                    inputPhase = Phase::pressHyper;
                    return Outcome::none;
                }
                // A wrong placement in the restore step undoes the maximize it would have restored.
                if (step == Step::restore) step = Step::maximize;
                // The whole gesture is asked for again. For example, a left half applied during
                // restore leaves the practice at maximize and pressHyper, with resetWindow
                // returned.
                inputPhase = Phase::pressHyper;
                isWaitingForWindowReset = false;
                return Outcome::resetWindow;
            } else if constexpr (std::is_same_v<K, Activity::QuickLayoutCancelled>) {
                // A cancelled gesture costs only its inputs: the step is kept and the window is
                // left as it is.
                inputPhase = Phase::pressHyper;
                isWaitingForWindowReset = false;
            }
            // App shortcuts and shortcut groups take no part in the practice.
            return Outcome::none;
        },
        activity);
}

void WelcomeQuickLayoutPracticeModel::finishWindowReset() {
    // The guard makes a late call harmless to the state: if interrupt has already ended the wait,
    // the practice stays at moveLeft and the user repeats that step.
    if (step != Step::moveLeft || !isWaitingForWindowReset) return;
    *this = {Step::maximize, Phase::pressHyper, false};
}

void WelcomeQuickLayoutPracticeModel::returnToStep(WelcomeQuickLayoutPracticeStep target) {
    // Replacing the whole value also drops a half-done gesture, so the earlier step begins at its
    // first input.
    if (static_cast<int>(target) < static_cast<int>(step)) *this = {target, Phase::pressHyper, false};
}

void WelcomeQuickLayoutPracticeModel::interrupt() {
    if (step == Step::complete) return;
    // Interrupting the wait after a left move does not count that move; step is still moveLeft.
    inputPhase = Phase::pressHyper;
    isWaitingForWindowReset = false;
}

std::size_t WelcomeQuickLayoutPracticeModel::currentInputIndex() const {
    // Every step but the last has three boxes.
    const std::size_t count = step == Step::complete ? 1 : 3;
    // One past the last box, so inputState finds each box below it and reports complete: while
    // waiting the result is 3 and boxes 0 to 2 are done.
    if (step == Step::complete || isWaitingForWindowReset) return count;
    return std::min(count, static_cast<std::size_t>(inputPhase));
}

WelcomeQuickLayoutInputState WelcomeQuickLayoutPracticeModel::inputState(std::size_t index) const {
    const std::size_t current = currentInputIndex();
    // In pressAction the current index is 1, which makes box 0 complete, box 1 current and box 2
    // upcoming.
    if (index < current) return WelcomeQuickLayoutInputState::complete;
    return index == current ? WelcomeQuickLayoutInputState::current : WelcomeQuickLayoutInputState::upcoming;
}

const std::vector<WelcomePracticeProgressItem>& WelcomeQuickLayoutPracticeModel::progressItems() {
    // The order must follow the raw values of the steps, because a step's value is used as its
    // tile index.
    static const std::vector<WelcomePracticeProgressItem> items{
        {"left", "Left"}, {"maximize", "Maximize"}, {"restore", "Restore"}};
    return items;
}

std::vector<WelcomeQuickLayoutInputItem> welcomeQuickLayoutInputItems(WelcomeQuickLayoutPracticeStep step,
                                                                      const LayoutPlacementActionKey& actionKey) {
    // The single item here and the three below must agree with the counts in currentInputIndex.
    if (step == Step::complete) {
        return {{"complete", "Practice complete", SymbolImageSource::system("checkmark.circle.fill")}};
    }
    // Starts as the box for moveLeft; the other steps replace its title and symbol but keep the id
    // "action".
    WelcomeQuickLayoutInputItem action{"action", "Press Left", SymbolImageSource::system("arrow.left")};
    if (step != Step::moveLeft) {
        action.title = "Press " + actionKey.displayName();
        action.symbol = SymbolImageSource::system(actionKey.customKey ? "keyboard" : "shift");
    }
    return {{"hyper", "Hold Hyper", SymbolImageSource::asset("hyper.key")},
            std::move(action),
            {"release", "Let go", SymbolImageSource::system("hand.raised.fill")}};
}

}  // namespace torvane
