/*
 * Builds the Hyper key's parts from the environment's services and joins them, mostly by
 * reference, so construction follows member order: the debug state and release queue come before
 * the event tap, and the tap and remapping before the controller. Trigger events leave the tap,
 * cross to the main executor and reach whichever handler is installed when the job runs. The
 * recovery is built on demand from a switching callback, which must be set before the first
 * request for it.
 */
#include "App/HyperKeyServices.hpp"

#include <stdexcept>

#include "Platform/Hotkeys/HyperKeyModifierPoster.hpp"

namespace torvane {

HyperKeyServices::HyperKeyServices(const Environment& environment)
    : mainExecutor_(environment.mainExecutor),
      loggers_(environment.loggers),
      triggerEventHandler_(std::make_shared<std::function<void(const HyperKeyTriggerEvent&)>>()),
      debugState_(environment.mainExecutor, environment.clock),
      releaseQueue_("dev.brandvik.Torvane.hyper-key-release"),
      eventTap_(HyperKeyEventTap::create(
          debugState_,
          // The tap reports from its callback; the engine takes each event as a main-thread job.
          [&executor = environment.mainExecutor, weak = std::weak_ptr(triggerEventHandler_)](const HyperKeyTriggerEvent& event) {
              // The job carries its own copy of the event and only a weak pointer to the handler
              // slot, so a job that runs after the services are gone finds nothing to lock and
              // drops the event.
              executor.post([weak, event] {
                  const auto handler = weak.lock();
                  // The slot exists from construction but holds an empty function until a handler
                  // is set; events that arrive before then are dropped, not kept for later.
                  if (handler && *handler) (*handler)(event);
              });
          },
          makeHyperKeyModifierPoster(environment.keyEvents),
          makeHyperKeyDeferredReleaseScheduler(environment.clock, releaseQueue_),
          {environment.eventTaps, environment.keyEvents, environment.loggers.hotkeys})),
      mappingStore_(environment.hidEventSystem),
      remapping_(mappingStore_, environment.hidEventSystem, environment.userDefaults),
      controller_(CapsLockHyperKeyController::Dependencies{
          .hidRemappingClient = remapping_,
          .eventTap = *eventTap_,
          .hasAccessibilityPermission = environment.hasAccessibilityPermission,
          .isPhysicalKeyDown = [&keys = environment.keyEvents](os::KeyCode key) {
              return keys.keyState(os::EventSourceStateID::hidSystemState, key);
          },
          .workspace = environment.workspace,
          .context = TaskContext{environment.mainExecutor, environment.clock},
          .isRunningForPreviews = environment.isRunningForPreviews}),
      detector_(environment.applicationProvider),
      diagnosticStateReporter_(environment.diagnosticStateReporter),
      noticePresenter_(environment.transientNoticePresenter) {}

// Members go in reverse order: the tap before the release queue, whose last releases then find it
// gone and do nothing, and both before the debug state they report to.
HyperKeyServices::~HyperKeyServices() = default;

void HyperKeyServices::start(const AppSettings& settings) {
    detector_.refresh();
    controller_.start(settings.usesInternalHyperKey, settings.builtInHyperKeySource, settings.appShortcutModifiers);
}

void HyperKeyServices::stopRecovery() {
    // Tests the pointer instead of calling `recoveryCoordinator()`, which would build a recovery
    // just to stop it, or throw if no switching had been set.
    if (recoveryCoordinator_) recoveryCoordinator_->stop();
}

void HyperKeyServices::stopHyperKey() {
    controller_.stop();
}

// Replaces the function inside the shared slot, not the slot itself, so the tap's weak pointer
// stays good and jobs posted but not yet run go to the new handler.
void HyperKeyServices::setTriggerEventHandler(std::function<void(const HyperKeyTriggerEvent&)> handler) {
    *triggerEventHandler_ = std::move(handler);
}

void HyperKeyServices::setSwitching(std::function<Switching()> switching) {
    switching_ = std::move(switching);
}

HyperKeyRecoveryCoordinator& HyperKeyServices::recoveryCoordinator() {
    if (!recoveryCoordinator_) {
        // Without switching a reset could neither close Quick Layout nor end the hold it began.
        if (!switching_) throw std::logic_error("The Hyper key recovery is built before the switching it resets.");
        const Switching switching = switching_();
        // The recovery is handed the object behind this pointer, so it is made first. It is also
        // declared before the recovery in the class, and therefore destroyed after it.
        switchCoordinator_ = std::make_unique<AppSwitchHyperKeyRecoverySwitching>(switching.coordinator, switching.quickLayout,
                                                                                 switching.hotkeyEngine);
        recoveryCoordinator_ = std::make_unique<HyperKeyRecoveryCoordinator>(HyperKeyRecoveryCoordinator::Dependencies{
            controller_, *switchCoordinator_, noticePresenter_, diagnosticStateReporter_, loggers_.hotkeys});
    }
    return *recoveryCoordinator_;
}

}  // namespace torvane
