/*
 * Switches the key remap and the event tap on and off together and publishes the outcome as one
 * status. `start`, `refresh`, `setSource` and the reconcile loop lead to `activate`, `deactivate`
 * or `removeRemapOrKeepTrying`, which touch the layers, set the status and decide whether the loop
 * goes on. `recover` suspends while the tap lets go of its modifiers; `isRecovering_` holds the
 * other paths back meanwhile, so they only record the wanted state. Work that runs later holds a
 * weak copy of `alive_` and checks it before using the controller.
 */
#include "Platform/Hotkeys/CapsLockHyperKeyController.hpp"

#include <utility>

#include "Foundation/CancellationError.hpp"
#include "Platform/Hotkeys/HyperKeySyntheticModifiers.hpp"

namespace torvane {

namespace {

os::KeyCode keyCode(BuiltInHyperKeySource source) {
    return source == BuiltInHyperKeySource::rightCommand ? os::vk::rightCommand : os::vk::capsLock;
}

HyperKeyRecoveryResult::Outcome outcome(CapsLockHyperKeyStatus status, BuiltInHyperKeySource source) {
    using Kind = HyperKeyRecoveryResult::Outcome::Kind;
    switch (status) {
        case CapsLockHyperKeyStatus::active: return HyperKeyRecoveryResult::Outcome::of(Kind::restored);
        case CapsLockHyperKeyStatus::disabled: return HyperKeyRecoveryResult::Outcome::of(Kind::disabled);
        case CapsLockHyperKeyStatus::permissionRequired: return HyperKeyRecoveryResult::Outcome::of(Kind::permissionRequired);
        case CapsLockHyperKeyStatus::conflictingRemap: return HyperKeyRecoveryResult::Outcome::of(Kind::conflictingRemap);
        case CapsLockHyperKeyStatus::noKeyboard: return HyperKeyRecoveryResult::Outcome::of(Kind::noKeyboard);
        case CapsLockHyperKeyStatus::physicalKeyHeld: return HyperKeyRecoveryResult::Outcome::physicalKeyHeld(source);
        case CapsLockHyperKeyStatus::unavailable: return HyperKeyRecoveryResult::Outcome::of(Kind::unavailable);
    }
    // Reached only by a value outside the enumerators; the cases above return.
    return HyperKeyRecoveryResult::Outcome::of(Kind::unavailable);
}

}  // namespace

CapsLockHyperKeyController::CapsLockHyperKeyController(Dependencies dependencies)
    : hidRemappingClient_(dependencies.hidRemappingClient),
      eventTap_(dependencies.eventTap),
      hasAccessibilityPermission_(std::move(dependencies.hasAccessibilityPermission)),
      isPhysicalKeyDown_(std::move(dependencies.isPhysicalKeyDown)),
      workspace_(dependencies.workspace),
      context_(dependencies.context),
      isRunningForPreviews_(dependencies.isRunningForPreviews),
      alive_(std::make_shared<CapsLockHyperKeyController*>(this)) {}

CapsLockHyperKeyController::~CapsLockHyperKeyController() {
    // Dropping the only owning pointer makes the weak copies expire, so a loop, recovery or posted
    // refresh that runs later sees that the controller is gone. This body turns neither layer off;
    // `stop` does.
    alive_.reset();
    reconcileTask_.cancel();
}

Subscription CapsLockHyperKeyController::observeStatus(std::function<void(const CapsLockHyperKeyStatus&)> handler) {
    return status_.subscribe(std::move(handler));
}

void CapsLockHyperKeyController::start(bool enabled, BuiltInHyperKeySource source, const ShortcutModifierSet& modifiers) {
    // The source and modifiers are stored before `activate`, which installs the remap for
    // `source_`. During a recovery the wish is only recorded, and `recover` reads it once its wait
    // is over.
    source_ = source;
    eventTap_.setModifiers(effectiveHyperModifierSet(modifiers));
    isEnabled_ = enabled;
    if (!isRecovering_) {
        if (enabled) {
            activate();
        } else {
            deactivate();
        }
    }
    if (!wakeObserver_.isActive()) {
        wakeObserver_ = workspace_.observe(
            os::WorkspaceNotificationName::didWake,
            [this, alive = std::weak_ptr(alive_)](const os::WorkspaceNotification&) {
                // The refresh is posted, not run inside the notification, so the controller may be
                // gone by the time it runs.
                context_.executor().post([this, alive] {
                    if (!alive.expired()) refresh();
                });
            });
    }
}

void CapsLockHyperKeyController::stop() {
    isEnabled_ = false;
    cancelReconcileTask();
    wakeObserver_.reset();
    deactivate();
    // At quit nothing tries again; the next run removes what is recorded as its own.
    cancelReconcileTask();
}

void CapsLockHyperKeyController::refresh() {
    if (isRecovering_) return;
    if (isEnabled_) {
        activate();
    } else if (isRemovalOutstanding_) {
        removeRemapOrKeepTrying();
    } else {
        setStatus(CapsLockHyperKeyStatus::disabled);
    }
}

void CapsLockHyperKeyController::setSource(BuiltInHyperKeySource source) {
    if (source == source_) return;
    if (isRecovering_) {
        source_ = source;
        return;
    }
    if (isEnabled_) {
        // `deactivate` runs while `source_` still names the old key; `activate` then installs the
        // new one.
        deactivate();
        source_ = source;
        activate();
    } else {
        source_ = source;
        refresh();
    }
}

void CapsLockHyperKeyController::activate() {
    isRemovalOutstanding_ = false;
    if (!hasAccessibilityPermission_()) {
        setStatus(CapsLockHyperKeyStatus::permissionRequired);
        eventTap_.stop();
        // The remap without its tap would leave the key typing F18: take ours away, and keep
        // re-checking so that both come back when permission does.
        hidRemappingClient_.remove();
        startReconcileTask();
        return;
    }
    if (isRunningForPreviews_) {
        setStatus(CapsLockHyperKeyStatus::active);
        return;
    }
    const auto result = hidRemappingClient_.install(source_);
    // One mapped keyboard is enough: with one installed and one conflicting, the key still counts
    // as on. A remap already in place counts too, which is the usual result when the loop calls
    // this again.
    if (result.installedCount > 0 || result.alreadyMappedCount > 0) {
        if (eventTap_.start()) {
            setStatus(CapsLockHyperKeyStatus::active);
            startReconcileTask();
            return;
        }
        // The tap did not start, so the remap must not stay without it.
        hidRemappingClient_.remove();
        setStatus(CapsLockHyperKeyStatus::unavailable);
    } else {
        // A conflict is reported ahead of a missing keyboard. With nothing mapped, 1 conflict
        // among 2 keyboards gives `conflictingRemap`; 0 conflicts and 0 keyboards give
        // `noKeyboard`.
        if (result.conflictingCount > 0) {
            setStatus(CapsLockHyperKeyStatus::conflictingRemap);
        } else if (result.keyboardServiceCount == 0) {
            setStatus(CapsLockHyperKeyStatus::noKeyboard);
        } else {
            setStatus(CapsLockHyperKeyStatus::unavailable);
        }
        eventTap_.stop();
    }
    // These failures end the periodic re-check, even when the loop itself made this call; the next
    // try comes from a wake, a `refresh` or another direct call. Missing permission returns
    // earlier and keeps the loop.
    cancelReconcileTask();
}

void CapsLockHyperKeyController::deactivate() {
    // Cancelling comes first because a refused removal below starts the loop anew; cancelling
    // afterwards would end those retries.
    cancelReconcileTask();
    if (isRunningForPreviews_) {
        setStatus(CapsLockHyperKeyStatus::disabled);
        return;
    }
    eventTap_.stop();
    removeRemapOrKeepTrying();
}

void CapsLockHyperKeyController::removeRemapOrKeepTrying() {
    if (hidRemappingClient_.remove()) {
        isRemovalOutstanding_ = false;
        cancelReconcileTask();
        setStatus(CapsLockHyperKeyStatus::disabled);
        return;
    }
    // Set before `startReconcileTask`, which starts nothing for a key that is turned off unless a
    // removal is outstanding.
    isRemovalOutstanding_ = true;
    setStatus(CapsLockHyperKeyStatus::unavailable);
    startReconcileTask();
}

Task<HyperKeyRecoveryResult> CapsLockHyperKeyController::recover() {
    // Copied into the coroutine before it suspends, so that after the wait the check needs no
    // member of a controller that may be gone.
    const std::weak_ptr<CapsLockHyperKeyController*> alive = alive_;
    isRecovering_ = true;
    cancelReconcileTask();
    bool released = false;
    try {
        released = co_await eventTap_.releaseSyntheticModifiersAndStop();
    } catch (...) {
        if (!alive.expired()) isRecovering_ = false;
        throw;
    }
    using Kind = HyperKeyRecoveryResult::Outcome::Kind;
    if (alive.expired()) co_return HyperKeyRecoveryResult{HyperKeyRecoveryResult::Outcome::of(Kind::unavailable), released};

    // `isEnabled_` and `source_` are read only now, so a change made during the wait decides what
    // happens. The held-key test asks for F18 as well as the source key, since a remapped key
    // shows as F18 in the hardware state.
    HyperKeyRecoveryResult::Outcome result;
    if (!isEnabled_) {
        // The tap is gone now: a remap of ours left in place would make the key type F18.
        removeRemapOrKeepTrying();
        result = HyperKeyRecoveryResult::Outcome::of(isRemovalOutstanding_ ? Kind::unavailable : Kind::disabled);
    } else if (isPhysicalKeyDown_(keyCode(source_)) || isPhysicalKeyDown_(os::vk::f18)) {
        // Reinstalling now would catch the key mid-press; the tap stays off until a later reset.
        setStatus(CapsLockHyperKeyStatus::physicalKeyHeld);
        result = HyperKeyRecoveryResult::Outcome::physicalKeyHeld(source_);
    } else if (!hidRemappingClient_.remove()) {
        setStatus(CapsLockHyperKeyStatus::unavailable);
        result = HyperKeyRecoveryResult::Outcome::of(Kind::unavailable);
    } else {
        // `activate` sets the status before it returns, so the outcome can be read straight from
        // it, including a missing permission or a conflict.
        activate();
        result = outcome(status(), source_);
    }
    isRecovering_ = false;
    co_return HyperKeyRecoveryResult{result, released};
}

void CapsLockHyperKeyController::startReconcileTask() {
    // `activate` calls this on passes of the loop too; the first test keeps a second loop from
    // starting beside the running one.
    if (isReconciling() || (!isEnabled_ && !isRemovalOutstanding_)) return;
    reconcileTask_ = spawn(context_, reconcile(alive_));
}

void CapsLockHyperKeyController::cancelReconcileTask() {
    // The handle is emptied before the cancel, so `isReconciling` is false at once and a new loop
    // can start while the old one is still ending.
    std::exchange(reconcileTask_, {}).cancel();
}

Task<void> CapsLockHyperKeyController::reconcile(std::weak_ptr<CapsLockHyperKeyController*> alive) {
    for (;;) {
        try {
            co_await sleepFor(reconcileInterval);
        } catch (const CancellationError&) {
            // Ended early: the checks below end the loop.
        }
        // The lifetime check stands first because the lines after it use members.
        if (alive.expired() || co_await isCancelled()) co_return;
        if (isRecovering_) continue;
        if (isEnabled_) {
            activate();
        } else if (isRemovalOutstanding_) {
            removeRemapOrKeepTrying();
        } else {
            // Wanted no more: whoever turned it off turns the layers off; nothing is left to check.
            co_return;
        }
    }
}

}  // namespace torvane
