/*
 * Runs the first-shortcut practice: app choices, recorded keys, chosen tiles, switching activities
 * and rebuilt app lists go to the practice state, and the effects it returns go through apply.
 * That publishes the new state, reports completion and, after a practice switch, schedules the
 * settings window's return. Facts about the chosen app are not stored here but derived afresh from
 * the practice, the store and the services on each read. While the page is inactive, activities,
 * recorded keys and catalog changes are ignored, and activation rebuilds the lists to catch up.
 */
#include "Features/Onboarding/Views/WelcomeShortcutPracticePageModel.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Features/Shared/Views/ShortcutRecorderValues.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

using PracticeStep = WelcomeShortcutPracticeStep;

// The settings window comes back this long after the practice switch ended, once the user has
// seen the app come forward.
constexpr auto settingsReturnDelay = std::chrono::milliseconds(650);

}  // namespace

// The picker takes its services from dependencies_, not from the parameter, which has been moved
// from by then. This relies on dependencies_ being declared before picker_. The three part models
// are children of this object, so Qt deletes them with it.
WelcomeShortcutPracticePageModel::WelcomeShortcutPracticePageModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      picker_(new WelcomeAppPickerModel(
          WelcomeAppPickerModel::Services{.installedApps = dependencies_.services.installedApps,
                                          .isRescanningInstalledApps = dependencies_.services.isRescanningInstalledApps,
                                          .runningApps = dependencies_.services.runningApps,
                                          .refreshInstalledApplications = dependencies_.services.refreshInstalledApplications,
                                          .appIconSource = dependencies_.services.appIconSource},
          this)),
      recorder_(new WelcomeShortcutRecorderModel(this)),
      indicator_(new WelcomePracticeIndicatorModel(this)) {
    auto& services = dependencies_.services;
    // A service may be left empty, and calling an empty std::function throws, so each one is
    // tested before use.
    if (services.observeActivity) {
        subscriptions_.push_back(services.observeActivity([this](const AppSwitchCoordinatorActivity& activity) { handle(activity); }));
    }
    // Serves both the app list and the rescan state. An inactive page can skip the change because
    // setActive(true) rebuilds the lists anyway.
    const auto installedAppsChanged = [this] {
        if (!isActive_) return;
        if (picker_->catalogDiffersFromLists()) {
            rebuildAppChoices();
        } else {
            // A rescan starting or ending changes the picker's loading state only.
            picker_->catalogStateChanged();
            publish();
        }
    };
    if (services.observeInstalledApps) subscriptions_.push_back(services.observeInstalledApps(installedAppsChanged));
    if (services.observeRescan) subscriptions_.push_back(services.observeRescan(installedAppsChanged));
    if (services.observeRegistrationOutcome) {
        subscriptions_.push_back(services.observeRegistrationOutcome([this] { publish(); }));
    }
    // The modifiers, conflicts and bindings shown all come from the settings store, so a change
    // made elsewhere must be published too.
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { publish(); }));
    // Fills the recorder and the indicator before the page first reads them.
    publish();
}

// The timer callbacks capture this object, so one still pending must not outlive it.
WelcomeShortcutPracticePageModel::~WelcomeShortcutPracticePageModel() {
    // A page that went away brings nothing back.
    for (const auto timer : settingsReturns_) dependencies_.clock.cancelTimer(timer);
}

QString WelcomeShortcutPracticePageModel::title() const { return qText(localized("Make your first jump")); }
QString WelcomeShortcutPracticePageModel::subtitle() const {
    return qText(localized("Pick an app you use often. You\u2019ll keep the shortcut you make here."));
}

QStringList WelcomeShortcutPracticePageModel::progressTitles() const {
    QStringList titles;
    for (const auto& item : WelcomeShortcutPracticeModel::progressItems()) titles << qText(localized(item.title));
    return titles;
}

QString WelcomeShortcutPracticePageModel::step() const {
    switch (practice_.step) {
        case PracticeStep::chooseApp: return QStringLiteral("chooseApp");
        case PracticeStep::recordKey: return QStringLiteral("recordKey");
        case PracticeStep::pressShortcut: return QStringLiteral("pressShortcut");
        case PracticeStep::complete: break;
    }
    return QStringLiteral("complete");
}

QString WelcomeShortcutPracticePageModel::navigationDirection() const {
    return practice_.navigationDirection == WelcomePracticeNavigationDirection::backward ? QStringLiteral("backward")
                                                                                         : QStringLiteral("forward");
}

QString WelcomeShortcutPracticePageModel::cardTitle() const { return qText(card().title); }
QString WelcomeShortcutPracticePageModel::cardText() const { return qText(card().text); }

// The parts are set before the signal so that whoever reads them in answer to `changed` finds them
// in line with the practice. One set of facts serves the card and the recorder, which keeps the
// two consistent.
void WelcomeShortcutPracticePageModel::publish() {
    const auto current = facts();
    auto content = welcomeShortcutPracticeCard(practice_, current);
    // The indicator listens only on the active page and pauses while the result of a switch is
    // awaited.
    indicator_->show(WelcomePracticeIndicatorModel::Content{.label = std::move(content.indicatorLabel),
                                                            .emphasis = std::move(content.indicatorEmphasis),
                                                            .symbol = std::move(content.indicatorSymbol),
                                                            .isActive = isActive_ && !practice_.isAwaitingSwitchResult,
                                                            .switchAttemptFailed = practice_.switchAttemptFailed});
    recorder_->show(current, std::move(content.recordKeyNotice), dependencies_.store.settings().appShortcutModifiers);
    Q_EMIT changed();
}

// The id comes from the practice itself, whereas the name and the icon need the app as found in
// the facts. Without a choice it is empty.
QString WelcomeShortcutPracticePageModel::selectedAppId() const { return qText(practice_.selectedAppID.value_or("")); }

QString WelcomeShortcutPracticePageModel::selectedAppName() const {
    const auto current = facts();
    return current.selectedApp ? qText(current.selectedApp->localizedName) : QString();
}

QString WelcomeShortcutPracticePageModel::selectedAppIcon() const {
    const auto current = facts();
    if (!current.selectedApp || !dependencies_.services.appIconSource) return {};
    return dependencies_.services.appIconSource(current.selectedApp->identity());
}

void WelcomeShortcutPracticePageModel::setReducesMotion(bool reducesMotion) {
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    Q_EMIT changed();
}

// Gathers one snapshot for a decision. A missing service leaves its field at the default: without
// installedApps the list is empty, and chooseApp then finds no app.
WelcomeShortcutPracticeSources WelcomeShortcutPracticePageModel::sources() const {
    const auto& services = dependencies_.services;
    WelcomeShortcutPracticeSources result;
    if (services.installedApps) result.installedApps = services.installedApps();
    result.settings = dependencies_.store.settings();
    result.conflicts = dependencies_.store.shortcuts().shortcutConflicts();
    if (services.registrationOutcome) result.registrationFailures = services.registrationOutcome().failures;
    result.naming = services.naming;
    return result;
}

WelcomeShortcutPracticeFacts WelcomeShortcutPracticePageModel::facts() const {
    return WelcomeShortcutPracticeFacts::of(practice_, sources());
}

// Goes straight to publish rather than through apply, so starting from an earlier summary neither
// reports completion again nor emits `succeeded`.
void WelcomeShortcutPracticePageModel::begin(const std::optional<WelcomeAppShortcutSummary>& initialSummary) {
    practice_ = WelcomeShortcutPracticeModel::starting(initialSummary);
    picker_->setPresented(false);
    publish();
}

void WelcomeShortcutPracticePageModel::setActive(bool isActive) {
    // Set before the refreshes, since the catalog observers drop changes while the page is
    // inactive.
    isActive_ = isActive;
    if (!isActive) {
        picker_->setPresented(false);
        publish();
        return;
    }
    const auto& services = dependencies_.services;
    if (services.refreshRunningApps) services.refreshRunningApps();
    // The refreshes are requested before the lists are rebuilt; catalog changes that arrive later
    // come in through the observers.
    if (services.refreshInstalledApplications) services.refreshInstalledApplications(false);
    rebuildAppChoices();
}

// Leaves the page inert but alive. The ids are cleared after cancelling, so the destructor has
// nothing left to cancel.
void WelcomeShortcutPracticePageModel::shutDown() {
    isActive_ = false;
    subscriptions_.clear();
    for (const auto timer : settingsReturns_) dependencies_.clock.cancelTimer(timer);
    settingsReturns_.clear();
}

void WelcomeShortcutPracticePageModel::rebuildAppChoices() {
    const auto installed = picker_->rebuild();
    // The practice gets the rescan state along with the list, so it can tell a list still being
    // rescanned from a settled one. apply publishes even if the choice stands.
    apply(practice_.validateSelection(installed, picker_->isRescanning()));
}

void WelcomeShortcutPracticePageModel::chooseApp(const QString& appId) {
    const auto current = sources();
    const auto id = appId.toStdString();
    const auto found = std::ranges::find_if(current.installedApps, [&](const InstalledAppSnapshot& app) { return app.id() == id; });
    // An id no longer in the catalog is ignored, and the picker stays as it is. The app found
    // points into `current`, which must live until the practice has taken it.
    if (found == current.installedApps.end()) return;
    picker_->setPresented(false);
    apply(practice_.selectApp(*found, welcomeShortcutPracticeNextStep(*found, current)));
}

void WelcomeShortcutPracticePageModel::recordShortcut(int keyCode, const QString& key, int layer) {
    const auto current = facts();
    // The code is cast to unsigned below, where -1 would become 4294967295, so negative codes are
    // turned away here.
    if (!isActive_ || !current.canRecordKey || keyCode < 0) return;
    const AppShortcutRecorderControl control(
        dependencies_.store, AppShortcutRecorderControl::CoordinatorActions{
                                 .clearPendingShortcutGroupSelection = dependencies_.services.clearPendingShortcutGroupSelection,
                                 .registerHotkeys = dependencies_.services.registerHotkeys});
    // Needs canRecordKey to be true only with a chosen app, since the optional is not tested
    // again.
    const auto& app = *current.selectedApp;
    control.record(app, current.selectedBinding, KeyBinding{.keyCode = static_cast<std::uint32_t>(keyCode), .key = key.toStdString()},
                   layerFromIndex(layer));
    // The sources are read again because recording has changed the store; `current` still
    // describes the time before the key.
    apply(practice_.keyRecorded(welcomeShortcutPracticeNextStep(app, sources())));
}

void WelcomeShortcutPracticePageModel::selectCompletedStep(int index) { apply(practice_.selectCompletedStep(index)); }

void WelcomeShortcutPracticePageModel::handle(const AppSwitchCoordinatorActivity& activity) {
    if (!isActive_) return;
    // Facts are taken at the moment of the activity, so it is judged against the present settings
    // and registrations.
    apply(practice_.handle(activity.kind, facts()));
}

// The report is an optional within an optional: an empty outer one means nothing to tell, an outer
// one holding none withdraws the completion, and one holding a summary completes the practice.
// Only the last emits `succeeded`. Publishing comes first so that both listeners find the new
// state.
void WelcomeShortcutPracticePageModel::apply(const WelcomeShortcutPracticeEffects& effects) {
    publish();
    if (effects.report && dependencies_.onCompletionChange) dependencies_.onCompletionChange(*effects.report);
    if (effects.report && effects.report->has_value()) Q_EMIT succeeded();
    if (effects.bringsSettingsBack && dependencies_.services.showWelcome) {
        // The id is known only once scheduleAfter has returned, so the callback reads it through
        // this shared holder.
        auto timer = std::make_shared<std::optional<TimerId>>();
        *timer = dependencies_.clock.scheduleAfter(settingsReturnDelay, [this, timer] {
            // Each return removes just its own id. With switches ending at 0 and 200 ms, the
            // returns come at 650 and 850 ms, and the second stays cancellable after the first has
            // run.
            if (*timer) std::erase(settingsReturns_, **timer);
            dependencies_.services.showWelcome();
        });
        settingsReturns_.push_back(**timer);
    }
}

}  // namespace torvane
