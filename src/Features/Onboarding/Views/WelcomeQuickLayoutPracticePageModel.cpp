/*
 * Turns Quick Layout activity into steps of the practice and tells the views what to show for
 * each. An activity is applied to a copy of the practice, and `setPractice` then commits it,
 * signals the views and starts or stops the wait before the next step. That wait runs on the clock
 * in two stages: the window is put back, then the step changes. Losing activity, going back a step
 * or leaving the page dismisses Quick Layout and restores the window's first frame. The services
 * are optional, so the page still shows its texts without them.
 */
#include "Features/Onboarding/Views/WelcomeQuickLayoutPracticePageModel.hpp"

#include <QVariantMap>

#include <chrono>

#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

using Step = WelcomeQuickLayoutPracticeStep;

// Counted from when the practice starts waiting: how long the placed window stays as it is before
// it is put back.
constexpr auto windowResetDelay = std::chrono::milliseconds(700);
// Follows the put-back while motion is allowed, so the step changes 700 + 280 = 980 ms after the
// wait began, or at 700 ms with reduced motion.
constexpr auto stepChangeDelay = std::chrono::milliseconds(280);

struct CardText {
    std::string title;
    std::string instruction;
};

// The maximize and restore steps name the layout action key as Quick Layout waits for it.
CardText cardText(Step step, const LayoutPlacementActionKey& actionKey) {
    const std::string key = actionKey.displayName();
    switch (step) {
        case Step::moveLeft:
            return {localized("Send it left"), localized("Hold Hyper until Quick Layout appears around this window.")};
        case Step::maximize:
            return {localized("Maximize"),
                    localizedFormat("Press %@, then release Hyper or %@ to maximize this window.", {key, key})};
        case Step::restore:
            return {localized("Restore the size"),
                    localizedFormat("Open Quick Layout again, press %@, then release Hyper or %@ to restore.", {key, key})};
        case Step::complete: break;
    }
    // The complete step lands here. With no default in the switch, the compiler can warn when a
    // new step is left out.
    return {localized("Perfect fit."), localized("Now try the same gestures with any real window after onboarding.")};
}

// Content slides the way the practice went: back to an earlier step, or on.
WelcomePracticeNavigationDirection directionOfChange(Step before, Step after) {
    // Relies on the enum's values rising in practice order; an unchanged step counts as forward.
    return static_cast<int>(after) < static_cast<int>(before) ? WelcomePracticeNavigationDirection::backward
                                                              : WelcomePracticeNavigationDirection::forward;
}

// Source texts that `inputs` passes through `localized`; the names from `stateName` go to the view
// untranslated.
const char* stateText(WelcomeQuickLayoutInputState state) {
    switch (state) {
        case WelcomeQuickLayoutInputState::complete: return "Completed";
        case WelcomeQuickLayoutInputState::current: return "Current step";
        case WelcomeQuickLayoutInputState::upcoming: break;
    }
    return "Up next";
}

const char* stateName(WelcomeQuickLayoutInputState state) {
    switch (state) {
        case WelcomeQuickLayoutInputState::complete: return "complete";
        case WelcomeQuickLayoutInputState::current: return "current";
        case WelcomeQuickLayoutInputState::upcoming: break;
    }
    return "upcoming";
}

}  // namespace

// The parameter has been moved from by the time the body runs, so the body must read
// `dependencies_`.
WelcomeQuickLayoutPracticePageModel::WelcomeQuickLayoutPracticePageModel(Dependencies dependencies, bool completedBefore,
                                                                         QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      practice_(completedBefore ? WelcomeQuickLayoutPracticeModel::finished() : WelcomeQuickLayoutPracticeModel{}) {
    if (dependencies_.services.observeActivity) {
        activitySubscription_ =
            dependencies_.services.observeActivity([this](const AppSwitchCoordinatorActivity& activity) { handle(activity); });
    }
}

// Pending timer callbacks capture `this`, so they must not outlive the model. The window is not
// put back here; `pageDisappeared` does that.
WelcomeQuickLayoutPracticePageModel::~WelcomeQuickLayoutPracticePageModel() { cancelWindowReset(); }

QString WelcomeQuickLayoutPracticePageModel::title() const { return qText(localized("Move a window with Hyper")); }
QString WelcomeQuickLayoutPracticePageModel::subtitle() const {
    return qText(localized("First send this window left. Then maximize it and restore its original size."));
}

QStringList WelcomeQuickLayoutPracticePageModel::progressTitles() const {
    QStringList titles;
    for (const auto& item : WelcomeQuickLayoutPracticeModel::progressItems()) titles << qText(localized(item.title));
    return titles;
}

QString WelcomeQuickLayoutPracticePageModel::step() const {
    switch (practice_.step) {
        case Step::moveLeft: return QStringLiteral("moveLeft");
        case Step::maximize: return QStringLiteral("maximize");
        case Step::restore: return QStringLiteral("restore");
        case Step::complete: break;
    }
    return QStringLiteral("complete");
}

QString WelcomeQuickLayoutPracticePageModel::cardTitle() const { return qText(cardText(practice_.step, actionKey()).title); }
QString WelcomeQuickLayoutPracticePageModel::cardInstruction() const {
    return qText(cardText(practice_.step, actionKey()).instruction);
}

// Asked afresh on each read, so the texts follow the key the service reports by the next
// `changed`.
LayoutPlacementActionKey WelcomeQuickLayoutPracticePageModel::actionKey() const {
    return dependencies_.services.actionKey ? dependencies_.services.actionKey() : LayoutPlacementActionKey{};
}

QVariantList WelcomeQuickLayoutPracticePageModel::inputs() const {
    QVariantList rows;
    const auto items = welcomeQuickLayoutInputItems(practice_.step, actionKey());
    for (std::size_t index = 0; index < items.size(); ++index) {
        // The row's index also selects its state, so the items must stay in the order `inputState`
        // counts them.
        const auto state = practice_.inputState(index);
        const auto& item = items[index];
        // A done box shows the check mark in place of its own picture.
        const SymbolImageSource symbol =
            state == WelcomeQuickLayoutInputState::complete ? SymbolImageSource::system("checkmark.circle.fill") : item.symbol;
        rows.append(QVariantMap{{"id", qText(item.id)},
                                {"title", qText(localized(item.title))},
                                {"symbol", qText(symbol.name)},
                                {"symbolIsAsset", symbol.kind == SymbolImageSource::Kind::asset},
                                {"state", QString::fromLatin1(stateName(state))},
                                {"stateText", qText(localized(stateText(state)))}});
    }
    return rows;
}

QString WelcomeQuickLayoutPracticePageModel::navigationDirection() const {
    return navigationDirection_ == WelcomePracticeNavigationDirection::backward ? QStringLiteral("backward")
                                                                                : QStringLiteral("forward");
}

// A wait already running reads the new value when its first stage fires; a step change already
// scheduled keeps its 280 ms.
void WelcomeQuickLayoutPracticePageModel::setReducesMotion(bool reducesMotion) {
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    Q_EMIT changed();
}

// Unlike `setActive`, this follows the activity even when the value is unchanged, so a page shown
// again is set up anew.
void WelcomeQuickLayoutPracticePageModel::pageShown(bool isActive) {
    isShown_ = true;
    isActive_ = isActive;
    followActivity();
}

void WelcomeQuickLayoutPracticePageModel::setActive(bool isActive) {
    if (isActive_ == isActive) return;
    isActive_ = isActive;
    followActivity();
}

void WelcomeQuickLayoutPracticePageModel::followActivity() {
    if (isActive_) {
        // Every reset restores the frame of the first time the page was active.
        if (!initialWindowFrame_ && dependencies_.services.practiceWindowFrame) initialWindowFrame_ = dependencies_.services.practiceWindowFrame();
        // A wait still pending starts over with its full delay; without one this only clears the
        // timer.
        restartWindowReset();
        Q_EMIT changed();
        return;
    }
    auto practice = practice_;
    practice.interrupt();
    setPractice(practice);
    // Read after the commit, so it reports the step as the interruption left it.
    if (dependencies_.onCompletionChange) dependencies_.onCompletionChange(practice_.step == Step::complete);
    leave();
    // `setPractice` signals only when the practice differs, so the change of activity needs its
    // own signal.
    Q_EMIT changed();
}

void WelcomeQuickLayoutPracticePageModel::selectCompletedStep(int index) {
    const auto target = welcomeQuickLayoutPracticeStep(index);
    // The current step and later ones are ignored, so this can only go back.
    if (!target || static_cast<int>(*target) >= static_cast<int>(practice_.step)) return;
    leave();
    // Set before the commit, because `changed` makes the views read the direction along with the
    // new step.
    navigationDirection_ = WelcomePracticeNavigationDirection::backward;
    auto practice = practice_;
    practice.returnToStep(*target);
    setPractice(practice);
    // Going back withdraws a completion reported earlier.
    if (dependencies_.onCompletionChange) dependencies_.onCompletionChange(false);
}

void WelcomeQuickLayoutPracticePageModel::pageDisappeared() {
    cancelWindowReset();
    leave();
    isShown_ = false;
}

void WelcomeQuickLayoutPracticePageModel::handle(const AppSwitchCoordinatorActivity& activity) {
    // Only Quick Layout on the settings window counts; on another window the practice neither
    // advances nor resets.
    if (!isShown_ || !isActive_ || !dependencies_.services.isPracticeWindowKey || !dependencies_.services.isPracticeWindowKey()) return;
    const Step before = practice_.step;
    auto practice = practice_;
    const auto outcome = practice.handle(activity.kind);
    if (practice.step != before) navigationDirection_ = directionOfChange(before, practice.step);
    setPractice(practice);
    if (outcome == WelcomeQuickLayoutPracticeOutcome::resetWindow) putWindowBack();
    // Reported on arrival only; further activity at the complete step does not announce it again.
    if (practice_.step == Step::complete && before != Step::complete) {
        if (dependencies_.onCompletionChange) dependencies_.onCompletionChange(true);
        if (dependencies_.services.announce) dependencies_.services.announce(localized("Quick Layout practice complete."));
    }
}

// Quick Layout goes first, so the last frame asked for is the practice's own.
void WelcomeQuickLayoutPracticePageModel::leave() {
    if (dependencies_.services.dismissQuickLayout) dependencies_.services.dismissQuickLayout();
    putWindowBack();
}

// Does nothing until a first frame was taken. The second argument is true only while motion is not
// reduced.
void WelcomeQuickLayoutPracticePageModel::putWindowBack() {
    if (!initialWindowFrame_ || !dependencies_.services.putPracticeWindowBack) return;
    dependencies_.services.putPracticeWindowBack(*initialWindowFrame_, !reducesMotion_);
}

// The new practice is stored before the timer and the signal, as both lead to reads of it. The
// timer restarts only when the waiting flag flips, so activity 500 ms into a wait does not prolong
// it.
void WelcomeQuickLayoutPracticePageModel::setPractice(const WelcomeQuickLayoutPracticeModel& practice) {
    const bool waitingChanged = practice.isWaitingForWindowReset != practice_.isWaitingForWindowReset;
    const bool practiceChanged = practice != practice_;
    practice_ = practice;
    if (waitingChanged) restartWindowReset();
    if (practiceChanged) Q_EMIT changed();
}

void WelcomeQuickLayoutPracticePageModel::cancelWindowReset() {
    if (!resetTimer_) return;
    dependencies_.clock.cancelTimer(*resetTimer_);
    resetTimer_.reset();
}

// Serves both ways: when the practice stops waiting, it only cancels.
void WelcomeQuickLayoutPracticePageModel::restartWindowReset() {
    cancelWindowReset();
    if (!isActive_ || !practice_.isWaitingForWindowReset) return;
    resetTimer_ = dependencies_.clock.scheduleAfter(windowResetDelay, [this] {
        // The fired timer's id is dropped first, so a later cancel cannot use a spent id.
        resetTimer_.reset();
        if (!practice_.isWaitingForWindowReset) return;
        putWindowBack();
        const auto moveOn = [this] {
            resetTimer_.reset();
            // The practice may have stopped waiting between the two stages.
            if (!practice_.isWaitingForWindowReset) return;
            const Step before = practice_.step;
            auto practice = practice_;
            practice.finishWindowReset();
            navigationDirection_ = directionOfChange(before, practice.step);
            setPractice(practice);
        };
        if (reducesMotion_) {
            moveOn();
        } else {
            // Shares `resetTimer_` with the first stage, so one cancel stops whichever is pending.
            // `moveOn` captures only `this`, so its copy may outlive this callback.
            resetTimer_ = dependencies_.clock.scheduleAfter(stepChangeDelay, moveOn);
        }
    });
}

}  // namespace torvane
