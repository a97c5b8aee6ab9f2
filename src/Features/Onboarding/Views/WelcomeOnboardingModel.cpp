/*
 * Runs the welcome: button actions change the journey, and publish hands the result to the header,
 * bottom bar, appearance and ready page models. While the welcome is shown, a page run records the
 * view, refreshes the key and the permission, and on some pages repeats the refresh every second.
 * The page models for the intro and the two practices are switched on and off from the journey's
 * page and the visibility, so each change of either is followed by the update methods. Once
 * shutDown has set its flag, no page run starts again.
 */
#include "Features/Onboarding/Views/WelcomeOnboardingModel.hpp"

#include <chrono>

#include "Features/Onboarding/WelcomeReadyPageContent.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// The page models are built from dependencies_, not from the moved-from parameter, so
// dependencies_ has to be declared before them in the class. Passing this as parent leaves their
// deletion to Qt.
WelcomeOnboardingModel::WelcomeOnboardingModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      header_(new WelcomeOnboardingHeaderModel(this)),
      bottomBar_(new WelcomeOnboardingBottomBarModel(this)),
      appearance_(new WelcomeOnboardingAppearanceModel(this)),
      permission_(new WelcomeAccessibilityPermissionModel(
          WelcomeAccessibilityPermissionModel::Dependencies{.permission = dependencies_.permission,
                                                            .recordSignal = dependencies_.recordSignal},
          this)),
      ready_(new WelcomeReadyPageModel(this)),
      intro_(new WelcomeIntroModel(WelcomeIntroModel::Dependencies{.clock = dependencies_.clock,
                                                                   .runningApps = dependencies_.runningApps,
                                                                   .observeRunningApps = dependencies_.observeRunningApps,
                                                                   .refreshRunningApps = dependencies_.refreshRunningApps,
                                                                   .iconSource = dependencies_.appIconSource},
                                   this)),
      hyperSetup_(new WelcomeHyperSetupModel(WelcomeHyperSetupModel::Dependencies{.store = dependencies_.store,
                                                                                 .hyperKeyStatus = dependencies_.hyperKeyStatus,
                                                                                 .observeHyperKeyStatus = dependencies_.observeHyperKeyStatus,
                                                                                 .refreshHyperKey = dependencies_.refreshHyperKey,
                                                                                 .permission = dependencies_.permission,
                                                                                 .detectedToolNames = dependencies_.detectedToolNames,
                                                                                 .observeDetectedTools = dependencies_.observeDetectedTools,
                                                                                 .recordSignal = dependencies_.recordSignal},
                                             this)) {
    // The first-shortcut practice is optional: without its services no model is made, which is why
    // later uses check the pointer.
    if (dependencies_.shortcutPractice) {
        shortcutPractice_ = new WelcomeShortcutPracticePageModel(
            WelcomeShortcutPracticePageModel::Dependencies{
                .store = dependencies_.store,
                .clock = dependencies_.clock,
                .services = *dependencies_.shortcutPractice,
                .onCompletionChange = [this](std::optional<WelcomeAppShortcutSummary> summary) { reportShortcutSummary(std::move(summary)); },
            },
            this);
    }
    // The Hyper key's readiness reads the setting and the key's status: either may change under
    // the bottom bar.
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { publish(); }));
    if (dependencies_.observeHyperKeyStatus) {
        subscriptions_.push_back(dependencies_.observeHyperKeyStatus([this] { publish(); }));
    }
    // publish sets the navigation direction, which also emits this signal, so the handler runs on
    // every publish, often with an unchanged value. It must not call publish itself, or the two
    // would call each other without end.
    connect(appearance_, &WelcomeOnboardingAppearanceModel::changed, this, [this] { passReducesMotionOn(); });
    connect(permission_, &WelcomeAccessibilityPermissionModel::changed, this, [this] {
        // A permission gained or lost adds or removes the window practice before the sections are
        // told about it.
        updateWindowPractice();
        publish();
    });
    publish();
}

// Deletes the window practice while this model's members still exist; left to the QObject base, it
// would go only after they are destroyed. Deleting null does nothing.
WelcomeOnboardingModel::~WelcomeOnboardingModel() {
    stopPageRun();
    delete windowPractice_;
}

QString WelcomeOnboardingModel::page() const { return qText(telemetryStage(journey_.page)); }

// Brings the sections in line with the journey first and emits this model's own signal last, so
// its handlers find them up to date.
void WelcomeOnboardingModel::publish() {
    header_->setPage(journey_.page);
    bottomBar_->setContent(bar());
    appearance_->setNavigationDirection(journey_.navigationDirection);
    ready_->setContent(welcomeReadyPageContent(journey_.shortcutSummary, permission_->isAccessibilityGranted(),
                                               journey_.completedWindowPractice));
    Q_EMIT changed();
}

void WelcomeOnboardingModel::passReducesMotionOn() {
    const bool reducesMotion = appearance_->reducesMotion();
    intro_->setReducesMotion(reducesMotion);
    if (shortcutPractice_) shortcutPractice_->setReducesMotion(reducesMotion);
    if (windowPractice_) windowPractice_->setReducesMotion(reducesMotion);
}

bool WelcomeOnboardingModel::isHyperKeyReady() const {
    const auto status = dependencies_.hyperKeyStatus ? dependencies_.hyperKeyStatus() : CapsLockHyperKeyStatus::disabled;
    return isWelcomeHyperKeyReady(dependencies_.store.settings().usesInternalHyperKey, status);
}

// The accessibility status is the last one read, while the key's status is asked for now; the page
// run's refresh keeps the former recent.
WelcomeOnboardingFacts WelcomeOnboardingModel::facts() const {
    return WelcomeOnboardingFacts{.accessibilityStatus = permission_->status(), .isHyperKeyReady = isHyperKeyReady()};
}

void WelcomeOnboardingModel::begin() {
    stopPageRun();
    hasEnded_ = false;
    journey_ = WelcomeOnboardingJourney{};
    // Leaves the permission ungranted without a signal, so the next line takes down a window
    // practice from an earlier run whatever the page.
    permission_->reset();
    updateWindowPractice();
    publish();
    // A welcome that begins while already shown gets no change from setShown, so its first run
    // starts here.
    if (isShown_) startPageRun();
    updateIntro();
}

// Repeated values are ignored, so a second true neither records another view nor restarts the
// timer.
void WelcomeOnboardingModel::setShown(bool isShown) {
    if (isShown_ == isShown) return;
    isShown_ = isShown;
    if (isShown_) {
        startPageRun();
    } else {
        stopPageRun();
    }
    updateIntro();
    updateWindowPractice();
    publish();
}

void WelcomeOnboardingModel::back() { perform(WelcomeOnboardingAction::back); }

void WelcomeOnboardingModel::primary() {
    // Return reaches the primary action from anywhere in the welcome; a disabled button does nothing.
    if (!bar().isPrimaryEnabled) return;
    perform(WelcomeOnboardingAction::primary);
}

void WelcomeOnboardingModel::secondary() {
    // No title means the bar offers no such button on this page, so the action is dropped before
    // it reaches the journey.
    if (!bar().secondaryTitle) return;
    perform(WelcomeOnboardingAction::secondary);
}

void WelcomeOnboardingModel::finishLater() {
    if (!torvane::offersFinishLater(journey_.page)) return;
    perform(WelcomeOnboardingAction::finishLater);
}

// Carries one action through in a fixed order: change the journey, record its signals, then either
// end the welcome or show the resulting page. The action works on journey_ in place, so the old
// page is saved first to tell a page change from an action that stays put.
void WelcomeOnboardingModel::perform(WelcomeOnboardingAction action) {
    if (action == WelcomeOnboardingAction::back && !bar().showsBack) return;
    const auto before = journey_.page;
    const auto outcome = performWelcomeOnboardingAction(journey_, action, facts());
    // Recorded before the branch below, so the signals of the action that ends the welcome aren't
    // lost to its early return.
    record(outcome.signals);
    if (outcome.completesAt) {
        // Ends the welcome: the window leaves it for its normal layout, and this run with it.
        stopPageRun();
        // updateIntro looks at the page and the visibility but not at hasEnded_, so the page
        // models are switched off directly here.
        intro_->setActive(false);
        if (shortcutPractice_ && shortcutPractice_->isActive()) shortcutPractice_->setActive(false);
        // Has to be set before updateWindowPractice, which would otherwise keep the practice if
        // the welcome ends while its page is shown and the permission granted.
        hasEnded_ = true;
        // The practice lets go of Quick Layout and puts the window back before the window turns
        // to its settings pages.
        updateWindowPractice();
        completeWelcomeOnboarding(dependencies_.router, dependencies_.store, *outcome.completesAt);
        return;
    }
    // A new first-shortcut page starts over, or complete with the summary kept from before.
    if (journey_.page != before && journey_.page == WelcomeOnboardingPage::firstShortcut && shortcutPractice_) {
        // Prepares the practice before updateIntro, at the end of this method, activates it.
        shortcutPractice_->begin(journey_.shortcutSummary);
    }
    updateWindowPractice();
    publish();
    // An action that stays on the page keeps its run going, so the page isn't recorded as viewed
    // twice.
    if (journey_.page != before && isShown_) startPageRun();
    updateIntro();
}

// The permission may have been changed in another program meanwhile; a hidden welcome skips this,
// as its next showing starts a run that refreshes anyway.
void WelcomeOnboardingModel::applicationDidBecomeActive() {
    if (!isShown_) return;
    refreshKeyAndPermission();
}

// The report is written into the journey, so the summary is still there when the page is opened
// again; publishing then updates the bottom bar and the ready page.
void WelcomeOnboardingModel::reportShortcutSummary(std::optional<WelcomeAppShortcutSummary> summary) {
    record(reportWelcomeShortcutSummary(journey_, std::move(summary)));
    publish();
}

void WelcomeOnboardingModel::reportWindowPractice(bool completed) {
    record(reportWelcomeWindowPractice(journey_, completed));
    publish();
}

void WelcomeOnboardingModel::record(const std::vector<TelemetrySignal>& recorded) {
    if (!dependencies_.recordSignal) return;
    for (const auto& signal : recorded) dependencies_.recordSignal(signal);
}

void WelcomeOnboardingModel::shutDown() {
    // Set first, because updateWindowPractice reads the flag below to take the practice down, and
    // a refresh still on its way returns at once.
    isShutDown_ = true;
    stopPageRun();
    subscriptions_.clear();
    intro_->shutDown();
    hyperSetup_->shutDown();
    if (shortcutPractice_) shortcutPractice_->shutDown();
    updateWindowPractice();
}

// Makes the practice exist just while the welcome is running, shown, on the windows page and
// granted the permission. Calls that change nothing fall through both branches, so it can be
// called after any change. For example, losing the permission on that page removes the practice,
// and regaining it builds a new one that takes its completion from the journey.
void WelcomeOnboardingModel::updateWindowPractice() {
    const bool shows = !isShutDown_ && !hasEnded_ && isShown_ && journey_.page == WelcomeOnboardingPage::windows &&
                       permission_->isAccessibilityGranted();
    auto& services = dependencies_.windowPractice;
    if (shows && !windowPractice_) {
        // A new practice each time: it starts where the journey says, done or from the left half.
        windowPractice_ = new WelcomeQuickLayoutPracticePageModel(
            WelcomeQuickLayoutPracticePageModel::Dependencies{
                .clock = dependencies_.clock,
                .services = services.practice,
                .onCompletionChange = [this](bool completed) { reportWindowPractice(completed); },
            },
            journey_.completedWindowPractice, this);
        // The new model missed earlier changes of this preference, so it's handed the present
        // value before the page is shown.
        windowPractice_->setReducesMotion(appearance_->reducesMotion());
        if (services.setPracticeShown) services.setPracticeShown(true);
        windowPractice_->pageShown(true);
        // Only the practice itself changed: the sections stay as they are (and the Hyper key,
        // perhaps going away with the stop, is not asked again).
        Q_EMIT changed();
    } else if (!shows && windowPractice_) {
        // The views let go of it first; it goes once the views are done with it.
        auto* leaving = std::exchange(windowPractice_, nullptr);
        Q_EMIT changed();
        // windowPractice_ is already null here, so a report arriving during these calls can't
        // begin a second teardown. The steps mirror the set-up in reverse: the page leaves before
        // the practice is marked as not shown.
        leaving->pageDisappeared();
        if (services.setPracticeShown) services.setPracticeShown(false);
        leaving->deleteLater();
    }
}

// Settles the first-shortcut practice as well, so callers need only this one call after a change
// of page or visibility.
void WelcomeOnboardingModel::updateIntro() {
    intro_->setActive(!isShutDown_ && isShown_ && journey_.page == WelcomeOnboardingPage::intro);
    updateShortcutPractice();
}

void WelcomeOnboardingModel::updateShortcutPractice() {
    if (!shortcutPractice_) return;
    const bool isActive = !isShutDown_ && isShown_ && journey_.page == WelcomeOnboardingPage::firstShortcut;
    // Compared first, so the practice hears only of real changes and not of every action on its
    // page.
    if (shortcutPractice_->isActive() != isActive) shortcutPractice_->setActive(isActive);
}

// One run per page view: it records the view, refreshes at once and, on pages that ask for it,
// sets the timer for the next refresh.
void WelcomeOnboardingModel::startPageRun() {
    // A new page (or the view coming back) restarts the run; the previous one ends here.
    stopPageRun();
    if (isShutDown_) return;
    record({welcomeOnboardingStep("viewed", journey_.page)});
    // The Hyper page looks for other keyboard tools first, then at the key.
    if (journey_.page == WelcomeOnboardingPage::hyperSetup && dependencies_.refreshExternalShortcutTools) {
        dependencies_.refreshExternalShortcutTools();
    }
    refreshKeyAndPermission();
    if (refreshesWhileShown(journey_.page)) {
        timer_ = dependencies_.clock.scheduleAfter(std::chrono::seconds(1), [this] { tick(); });
    }
}

// Does nothing without a pending timer, so it can be called on any path; the timer's callback
// captures this, so the destructor relies on it too.
void WelcomeOnboardingModel::stopPageRun() {
    if (!timer_) return;
    dependencies_.clock.cancelTimer(*timer_);
    timer_.reset();
}

// Sets the next timer only after its own refresh, so ticks don't overlap: a page opened at 0 s
// refreshes then, at about 1 s, at about 2 s and so on. Leaving such a page breaks the chain,
// because the check returns before a new timer is set.
void WelcomeOnboardingModel::tick() {
    timer_.reset();
    if (!isShown_ || !refreshesWhileShown(journey_.page)) return;
    refreshKeyAndPermission();
    timer_ = dependencies_.clock.scheduleAfter(std::chrono::seconds(1), [this] { tick(); });
}

// Returns nothing to its callers: what changed comes back through the key's observer and the
// permission's signal, and both lead to publish.
void WelcomeOnboardingModel::refreshKeyAndPermission() {
    if (isShutDown_) return;
    if (dependencies_.refreshHyperKey) dependencies_.refreshHyperKey();
    permission_->readStatus();
}

}  // namespace torvane
