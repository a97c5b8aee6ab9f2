/*
 * Joins several inputs into one change signal and derives the health issues from them on demand.
 * An input's subscription emits `changed_` without data; a listener then asks issues(), which
 * reads the inputs afresh through currentState(). The Accessibility status is the one outside
 * input held as a copy here, so it is read again at start, at wake and after repairs.
 */
#include "App/AppHealthCenter.hpp"

#include <algorithm>

#include "Settings/SettingsStore.hpp"

namespace torvane {

AppHealthCenter::AppHealthCenter(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), accessibilityStatus_(dependencies_.accessibilityPermission.status()) {
    // Each subscription holds a copy of this callback and with it `this`. The subscriptions are
    // declared after `changed_`, so they are destroyed before the signal they emit.
    const auto notify = [this] { changed_.emit(); };
    inputSubscriptions_.push_back(accessibilityStatus_.subscribe([notify](const PermissionStatus&) { notify(); }));
    inputSubscriptions_.push_back(isStarted_.subscribe([notify](const bool&) { notify(); }));
    inputSubscriptions_.push_back(dependencies_.settingsStore.observeSettings([this, notify](const AppSettings&) {
        // Only the Hyper key switch and the conflicts (which follow the shortcuts) are read.
        notify();
    }));
    inputSubscriptions_.push_back(
        dependencies_.hyperKeyController.observeStatus([notify](const CapsLockHyperKeyStatus&) { notify(); }));
    // Optional: without it a new refusal raises no signal here, though currentState() can still
    // read the failures when asked.
    if (dependencies_.observeRegistrationFailures) {
        inputSubscriptions_.push_back(dependencies_.observeRegistrationFailures(notify));
    }
}

AppHealthCenter::~AppHealthCenter() {
    // Retry tasks hold `this` and refresh the status as they end, so they are finished here, while
    // the members still exist.
    for (auto& task : tasks_) task.cancelAndFinish();
}

void AppHealthCenter::start() {
    // Read before `isStarted_` is set, so a listener told of the start finds the current
    // permission and not the one from construction.
    refreshAccessibilityStatus();
    isStarted_.set(true);
    // A second start() refreshes the status but adds no second wake observer. stop() clears the
    // flag, so a later start() observes again.
    if (dependencies_.isRunningForPreviews || hasWakeObserver_) return;
    hasWakeObserver_ = true;
    wakeObserver_ = dependencies_.workspace.observe(os::WorkspaceNotificationName::didWake, [this](const os::WorkspaceNotification&) {
        refreshAccessibilityStatus();
    });
}

void AppHealthCenter::stop() {
    isStarted_.set(false);
    if (hasWakeObserver_) {
        wakeObserver_.reset();
        hasWakeObserver_ = false;
    }
}

void AppHealthCenter::refreshAccessibilityStatus() {
    accessibilityStatus_.set(dependencies_.accessibilityPermission.status());
}

// The failures are filtered against the store's present conflicts, so a settings change alone can
// add or remove a reported refusal, without a new registration pass.
AppHealthState AppHealthCenter::currentState() const {
    const auto& store = dependencies_.settingsStore;
    return AppHealthState{
        .accessibilityStatus = accessibilityStatus_.value(),
        .isBuiltInHyperKeyEnabled = store.settings().usesInternalHyperKey,
        .hyperKeyStatus = dependencies_.hyperKeyController.status(),
        .registrationFailures = reportableRegistrationFailures(
            dependencies_.registrationFailures ? dependencies_.registrationFailures()
                                               : std::vector<ShortcutRegistrationFailure>{},
            store.shortcuts().shortcutConflicts()),
    };
}

std::vector<AppHealthIssue> AppHealthCenter::issues() const {
    // An empty list means either no issue or not started; isStarted() tells the two apart.
    if (!isStarted()) return {};
    return makeAppHealthIssues(currentState());
}

Subscription AppHealthCenter::observeChanges(std::function<void()> handler) {
    return changed_.subscribe([handler = std::move(handler)] { handler(); });
}

void AppHealthCenter::performRepair(AppHealthRepair repair) {
    const auto show = [this](SettingsSection section) {
        if (dependencies_.showSettings) dependencies_.showSettings(section);
    };
    switch (repair) {
        case AppHealthRepair::openAccessibilitySettings:
            dependencies_.accessibilityPermission.requestPrompt();
            dependencies_.accessibilityPermission.openSystemSettings();
            break;
        case AppHealthRepair::reviewHyperKeySettings: show(SettingsSection::general); break;
        case AppHealthRepair::reviewAppShortcuts: show(SettingsSection::apps); break;
        case AppHealthRepair::reviewShortcuts: show(SettingsSection::shortcuts); break;
        case AppHealthRepair::reviewLayoutShortcuts: show(SettingsSection::layout); break;
        case AppHealthRepair::retryHyperKey: {
            // Handles of ended retries are dropped first, so the list does not grow with each
            // retry.
            std::erase_if(tasks_, [](const TaskHandle<void>& task) { return task.isDone(); });
            tasks_.push_back(spawn(dependencies_.context, [this]() -> Task<void> {
                co_await dependencies_.recoverHyperKey();
                // The refresh at the end of performRepair does not wait for the recovery, so the
                // status is read again here.
                refreshAccessibilityStatus();
            }));
            break;
        }
        case AppHealthRepair::retryShortcutRegistration:
            if (dependencies_.registerHotkeys) dependencies_.registerHotkeys();
            break;
    }
    refreshAccessibilityStatus();
}

}  // namespace torvane
