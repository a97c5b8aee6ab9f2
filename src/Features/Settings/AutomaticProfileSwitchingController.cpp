/*
 * Keeps the active profile matched to the connected displays. Starting, enabling and choosing a
 * profile call reconcile directly with force, while screen changes reach it unforced through a
 * delayed task that each new change replaces. The last seen set-up is the shared state that
 * decides whether an unforced look may switch.
 */
#include "Features/Settings/AutomaticProfileSwitchingController.hpp"

#include <algorithm>

#include "OS/Screens.hpp"
#include "OS/UserDefaults.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

// Members are initialized in the header's order, so userDefaults_ and displayEnvironment_ must
// stay declared before configuration_ and isPortableMac_, which read from them.
AutomaticProfileSwitchingController::AutomaticProfileSwitchingController(Dependencies dependencies)
    : settingsStore_(dependencies.settingsStore),
      userDefaults_(dependencies.userDefaults),
      displayEnvironment_(std::move(dependencies.displayEnvironment)),
      screens_(dependencies.screens),
      context_(dependencies.context),
      switchProfile_(std::move(dependencies.switchProfile)),
      recordEnabledChange_(std::move(dependencies.recordEnabledChange)),
      settleDelay_(dependencies.settleDelay),
      configuration_(AutomaticProfileSwitchingConfiguration::load(userDefaults_)),
      isPortableMac_(displayEnvironment_.isPortableMac()),
      alive_(std::make_shared<AutomaticProfileSwitchingController*>(this)) {}

AutomaticProfileSwitchingController::~AutomaticProfileSwitchingController() {
    // The token expires before the task is cancelled, so a look that resumes during the finish
    // leaves before reconcile.
    alive_.reset();
    reconciliationTask_.cancelAndFinish();
}

void AutomaticProfileSwitchingController::start() {
    if (displayObserver_.isActive()) return;
    isPortableMac_.set(displayEnvironment_.isPortableMac());
    if (!isPortableMac()) return;
    // Forced, because after a stop the remembered set-up may equal the current one and would not
    // count as a change.
    reconcile(true);
    displayObserver_ = screens_.observeScreenChanges([this, alive = std::weak_ptr(alive_)] {
        if (!alive.expired()) scheduleReconciliation();
    });
}

void AutomaticProfileSwitchingController::stop() {
    std::exchange(reconciliationTask_, {}).cancel();
    displayObserver_.reset();
}

void AutomaticProfileSwitchingController::scheduleReconciliation() {
    if (!isPortableMac()) return;
    // Restarting the delay merges a burst: with 750 ms, changes at 0, 300 and 500 ms give one look
    // at about 1250 ms.
    std::exchange(reconciliationTask_, {}).cancel();
    reconciliationTask_ = spawn(context_, delayedReconciliation(alive_));
}

Task<void> AutomaticProfileSwitchingController::delayedReconciliation(std::weak_ptr<AutomaticProfileSwitchingController*> alive) {
    try {
        co_await sleepFor(settleDelay_);
    } catch (const CancellationError&) {
        co_return;
    }
    // The token is tested first, since reconcile uses members that are gone once it has expired.
    if (alive.expired() || co_await isCancelled()) co_return;
    reconcile(false);
}

void AutomaticProfileSwitchingController::setEnabled(bool enabled) {
    if (enabled == configuration().isEnabled) return;
    configuration_.update([&](AutomaticProfileSwitchingConfiguration& configuration) { configuration.isEnabled = enabled; });
    saveConfiguration();
    if (recordEnabledChange_) recordEnabledChange_(enabled);
    if (enabled) reconcile(true);
}

void AutomaticProfileSwitchingController::setProfileID(const std::string& profileID, AutomaticProfileDisplaySetup setup) {
    if (configuration().profileID(setup) == profileID) return;
    configuration_.update([&](AutomaticProfileSwitchingConfiguration& configuration) { configuration.profileID(setup) = profileID; });
    saveConfiguration();
    // Before any set-up has been told, the current one is empty and matches neither choice, so the
    // id is only saved.
    if (configuration().isEnabled && currentDisplaySetup() == setup) reconcile(true);
}

void AutomaticProfileSwitchingController::saveConfiguration() { configuration().save(userDefaults_); }

void AutomaticProfileSwitchingController::reconcile(bool forced) {
    if (!isPortableMac()) return;
    const auto setup = displayEnvironment_.currentDisplaySetup();
    if (!setup) return;
    // Compared before the new value is stored; the first known set-up differs from the empty one
    // and counts as a change.
    const bool changed = currentDisplaySetup() != setup;
    currentDisplaySetup_.set(setup);
    // The set-up has been recorded even when switching is off, so it stays current for observers
    // and for setProfileID.
    if (!configuration().isEnabled || !(forced || changed)) return;
    const auto& target = configuration().profileID(*setup);
    if (!target || *target == settingsStore_.activeProfileID()) return;
    // A profile deleted since it was chosen is skipped; the picker shows the stale choice.
    const auto profiles = settingsStore_.profileSummaries();
    if (std::ranges::none_of(profiles, [&](const SettingsProfileSummary& profile) { return profile.id == *target; })) return;
    // The target refers into the configuration; the copy stays valid if the callback changes that
    // configuration.
    const std::string profileID = *target;
    if (switchProfile_) static_cast<void>(switchProfile_(profileID));
}

}  // namespace torvane
