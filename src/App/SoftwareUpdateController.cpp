/*
 * Owns the optional updater and carries its readiness to the main thread as an observable value.
 * Construction decides once whether there is an updater; without one, readiness keeps its initial
 * false. Reports pass through the executor and a weak pointer, so one that arrives after the
 * controller is gone has no effect.
 */
#include "App/SoftwareUpdateController.hpp"

#include "Foundation/Text.hpp"
#include "OS/MainBundle.hpp"
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

SoftwareUpdateController::SoftwareUpdateController(const os::BundleInfo& bundle, const os::ProcessInfo& processInfo,
                                                   TelemetryRecorder& telemetry, MainExecutor& executor,
                                                   const SoftwareUpdaterFactory& makeUpdater)
    : telemetry_(telemetry), self_(std::make_shared<SoftwareUpdateController*>(this)) {
    if (isRunningForPreviews(processInfo) || !hasUpdateConfiguration(bundle) || !makeUpdater) return;
    updater_ = makeUpdater(bundle);
    if (!updater_) return;
    if (updater_->automaticallyChecksForUpdates()) updater_->checkForUpdatesInBackground();
    std::weak_ptr<SoftwareUpdateController*> weakSelf = self_;
    // The updater may call this from any thread, so the value is only posted here. The pointer is
    // locked inside the posted work, because the controller may be destroyed between posting and
    // running.
    updater_->observeCanCheckForUpdates([weakSelf, &executor](bool canCheck) {
        executor.post([weakSelf, canCheck] {
            if (const auto self = weakSelf.lock()) (*self)->canCheckForUpdates_.set(canCheck);
        });
    });
}

SoftwareUpdateController::~SoftwareUpdateController() {
    // Released first, so that readiness still waiting in the executor, or reported while the
    // updater is being destroyed, finds no controller to change.
    self_.reset();
    updater_.reset();
}

Subscription SoftwareUpdateController::observeCanCheckForUpdates(std::function<void(bool)> handler) {
    return canCheckForUpdates_.subscribe([handler = std::move(handler)](const bool& canCheck) { handler(canCheck); });
}

bool SoftwareUpdateController::hasUpdateConfiguration(const os::BundleInfo& bundle) {
    const auto key = bundle.text(os::updatePublicKeyInfoKey);
    return key && trimmedNonEmpty(*key);
}

void SoftwareUpdateController::checkForUpdates() {
    if (updater_) updater_->checkForUpdates();
    telemetry_.recordTelemetrySignal("updates.checkRequested");
}

}  // namespace torvane
