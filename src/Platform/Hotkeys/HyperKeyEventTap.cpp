/*
 * Turns F18 into a held set of Hyper modifiers. The tap callback swallows F18, reports its presses
 * to the trigger handler and feeds them to the hold engine, while other key events pass on with
 * the Hyper flags added during a hold. The engine's effects are queued under the mutex and carried
 * out without it, by one thread at a time, so modifier presses and releases are posted in the
 * engine's order. Stopping the tap, or the system disabling it, cancels the hold. The handler, the
 * poster and release cancellations are called without the lock.
 */
#include "Platform/Hotkeys/HyperKeyEventTap.hpp"

#include <chrono>
#include <utility>

#include "Platform/Hotkeys/HyperKeyEventMarker.hpp"

namespace torvane {

namespace {

bool isTapDisabledNotification(os::EventType type) {
    return type == os::EventType::tapDisabledByTimeout || type == os::EventType::tapDisabledByUserInput;
}

// Converts to fractional seconds for the trigger events: 1500 milliseconds become 1.5.
double seconds(Duration timestamp) {
    return std::chrono::duration<double>(timestamp).count();
}

}  // namespace

std::shared_ptr<HyperKeyEventTap> HyperKeyEventTap::create(HyperKeyDebugState& debugState,
                                                           TriggerEventHandler triggerEventHandler,
                                                           HyperKeyModifierPoster modifierPoster,
                                                           HyperKeyDeferredReleaseScheduler deferredReleaseScheduler,
                                                           Services services) {
    // The object must be owned by a shared_ptr: the tap callback and the deferred releases use
    // weak_from_this, which would lock to nothing without an owner.
    return std::shared_ptr<HyperKeyEventTap>(new HyperKeyEventTap(debugState, std::move(triggerEventHandler),
                                                                  std::move(modifierPoster),
                                                                  std::move(deferredReleaseScheduler), std::move(services)));
}

HyperKeyEventTap::HyperKeyEventTap(HyperKeyDebugState& debugState, TriggerEventHandler triggerEventHandler,
                                   HyperKeyModifierPoster modifierPoster,
                                   HyperKeyDeferredReleaseScheduler deferredReleaseScheduler, Services services)
    : debugState_(debugState),
      triggerEventHandler_(std::move(triggerEventHandler)),
      modifierPoster_(std::move(modifierPoster)),
      deferredReleaseScheduler_(std::move(deferredReleaseScheduler)),
      eventTaps_(services.eventTaps),
      keyEvents_(services.keyEvents),
      logger_(std::move(services.logger)) {}

// Both members are taken out under the lock, and the calls on them follow once it is free.
HyperKeyEventTap::~HyperKeyEventTap() {
    std::optional<os::EventTapID> tap;
    std::optional<PendingRelease> pending;
    {
        std::lock_guard lock(mutex_);
        tap = std::exchange(eventTap_, std::nullopt);
        pending = std::exchange(pendingRelease_, std::nullopt);
    }
    if (tap) eventTaps_.invalidate(*tap);
    if (pending && pending->release) pending->release->cancel();
}

// MARK: Installing and removing

bool HyperKeyEventTap::start() {
    bool isInstalled = false;
    {
        std::lock_guard lock(mutex_);
        isInstalled = eventTap_.has_value();
    }
    // A second start installs no second tap; it only ends a hold whose key is no longer down.
    if (isInstalled) {
        releaseHoldWhoseKeyIsUp();
        return true;
    }
    // The callback holds a weak pointer, so the tap does not keep this object alive, and events
    // that come after its end pass through unchanged.
    auto tap = eventTaps_.createSessionEventTap(
        os::EventTapPlacement::headInsert, os::EventTapOptions::active, os::keyboardEventMask,
        [weak = weak_from_this()](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
            const auto self = weak.lock();
            if (!self) return event;
            return self->handleTapEvent(event);
        });
    if (!tap) {
        logger_.error("Caps Lock Hyper event tap could not be installed");
        return false;
    }
    // The tap has seen no events yet, so the physical Shift tracking is seeded from the current
    // keyboard state.
    const bool isShiftDown = (keyEvents_.flagsState(os::EventSourceStateID::hidSystemState) & os::EventFlag::shift) != 0;
    {
        std::lock_guard lock(mutex_);
        eventTap_ = tap;
        // Lifts the suspension that an earlier stop left behind; otherwise F18 would be swallowed
        // without effect.
        isSuspendedForRecovery_ = false;
        physicalShiftTracker_.snapshot = HyperKeyPhysicalShiftTracker::initialSnapshot(isShiftDown);
    }
    debugState_.onMainThread([](HyperKeyDebugState& state) { state.setEventTapInstalled(true); });
    logger_.info("Caps Lock Hyper event tap installed");
    return true;
}

// Repairs a hold whose key-up never reached the tap. If F18 is still physically down the hold is
// real and stays.
void HyperKeyEventTap::releaseHoldWhoseKeyIsUp() {
    // Read before taking the lock: the keyboard's state has a lock of its own.
    if (keyEvents_.keyState(os::EventSourceStateID::hidSystemState, os::vk::f18)) return;
    {
        std::lock_guard lock(mutex_);
        // Released and waiting out the delay, or not held: nothing was lost.
        if (!holdEngine_.isHyperDown || holdEngine_.pendingReleaseID || isSuspendedForRecovery_) return;
    }
    triggerEventHandler_(HyperKeyTriggerEvent::cancelled());
    cancelHold();
}

// Suspending comes first, so F18 events arriving from then on are swallowed without reaching the
// hold engine. The tap goes last, after the cancellation has been queued.
void HyperKeyEventTap::stop() {
    {
        std::lock_guard lock(mutex_);
        isSuspendedForRecovery_ = true;
    }
    triggerEventHandler_(HyperKeyTriggerEvent::cancelled());
    cancelHold();
    removeTap();
}

// Unlike stop, which may return while another thread is still carrying out effects, this goes on
// only when the queue has run empty. The result tells whether Hyper was held beforehand.
Task<bool> HyperKeyEventTap::releaseSyntheticModifiersAndStop() {
    // Keeps the object alive while the coroutine is suspended.
    const auto self = shared_from_this();
    triggerEventHandler_(HyperKeyTriggerEvent::cancelled());
    bool wasHeld = false;
    {
        std::lock_guard lock(mutex_);
        isSuspendedForRecovery_ = true;
        // Read before the cancellation. The pressed set counts too, because the engine may already
        // be up while the release is still queued.
        wasHeld = pressedModifiers_.has_value() || holdEngine_.isHyperDown;
    }
    co_await withCompletion<void>([this](Completion<void> quiescent) {
        std::unique_lock lock(mutex_);
        // Three cases follow: nothing queued and nobody at work completes at once, a thread at
        // work is waited for, and otherwise this thread drains the queue itself.
        for (const auto& effect : holdEngine_.cancel()) queuedHoldEffects_.push_back(effect);
        if (queuedHoldEffects_.empty() && !isDrainingHoldEffects_) {
            lock.unlock();
            quiescent();
            return;
        }
        // Registered under the same lock that guards the draining flag, so the thread at work
        // cannot finish between the test and the registration and miss this waiter.
        quiescenceWaiters_.push_back(std::move(quiescent));
        if (isDrainingHoldEffects_) return;  // the thread at work resumes us when it is done
        isDrainingHoldEffects_ = true;
        lock.unlock();
        drainHoldEffects();
    });
    removeTap();
    co_return wasHeld;
}

void HyperKeyEventTap::removeTap() {
    std::optional<os::EventTapID> tap;
    {
        std::lock_guard lock(mutex_);
        // The exchange lets only one caller invalidate the tap, even if removal is asked for
        // twice.
        tap = std::exchange(eventTap_, std::nullopt);
        physicalShiftTracker_.snapshot = HyperKeyPhysicalShiftSnapshot{false, false, false};
    }
    if (tap) {
        eventTaps_.invalidate(*tap);
        logger_.info("Caps Lock Hyper event tap removed");
    }
    debugState_.onMainThread([](HyperKeyDebugState& state) { state.setEventTapInstalled(false); });
    debugState_.onMainThread([](HyperKeyDebugState& state) { state.resetLiveState(); });
}

// A hold in progress keeps the set it was pressed with. If command is held and the set changes to
// control, the release still lets go of command, and control applies from the next press.
void HyperKeyEventTap::setModifiers(const ShortcutModifierSet& modifiers) {
    std::lock_guard lock(mutex_);
    modifiers_ = modifiers;
}

ShortcutModifierSet HyperKeyEventTap::modifiers() const {
    std::lock_guard lock(mutex_);
    return modifiers_;
}

HyperKeyPhysicalShiftSnapshot HyperKeyEventTap::physicalShiftSnapshot() const {
    std::lock_guard lock(mutex_);
    return physicalShiftTracker_.snapshot;
}

std::optional<os::EventTapID> HyperKeyEventTap::installedTap() const {
    std::lock_guard lock(mutex_);
    return eventTap_;
}

// MARK: The callback

std::optional<os::KeyEvent> HyperKeyEventTap::handleTapEvent(const os::KeyEvent& event) {
    const os::EventType type = event.type;
    const bool isDisabledNotification = isTapDisabledNotification(type);
    // Read before taking the lock: the keyboard's state has a lock of its own.
    const bool isShiftDown = isDisabledNotification &&
                             (keyEvents_.flagsState(os::EventSourceStateID::hidSystemState) & os::EventFlag::shift) != 0;

    HyperKeyPhysicalShiftSnapshot snapshot;
    bool isSuspended = false;
    {
        std::lock_guard lock(mutex_);
        isSuspended = isSuspendedForRecovery_;
        // The tracker is left alone while suspended, since the next installation seeds it anew.
        if (isSuspended) {
            snapshot = physicalShiftTracker_.snapshot;
        } else if (isDisabledNotification) {
            // Shift may have changed while the tap was off, so tracking starts again from the
            // state just read.
            physicalShiftTracker_.snapshot = HyperKeyPhysicalShiftTracker::initialSnapshot(isShiftDown);
            snapshot = physicalShiftTracker_.snapshot;
        } else if (event.sourceUserData == hyperKeyEventMarker) {
            // Our own synthetic modifiers say nothing about the physical Shift keys.
            snapshot = physicalShiftTracker_.snapshot;
        } else {
            // Tells the tracker whether Hyper itself holds Shift, in which case a shift flag need
            // not come from a physical key.
            snapshot = physicalShiftTracker_.update(event, pressedModifiers_ && pressedModifiers_->shift);
        }
    }
    debugState_.recordTapEvent(type, event, snapshot, "");

    // F18 stays swallowed during the shutdown so that other programs do not see it; the other
    // events pass without Hyper flags.
    if (isSuspended) {
        if (event.keyCode == os::vk::f18) return std::nullopt;
        return event;
    }
    if (isDisabledNotification) {
        // No modifier may stay stuck while the tap was off: release them, then listen again.
        triggerEventHandler_(HyperKeyTriggerEvent::cancelled());
        cancelHold();
        std::optional<os::EventTapID> tap;
        {
            std::lock_guard lock(mutex_);
            tap = eventTap_;
        }
        // The tap is read again under the lock because a stop may have removed it meanwhile.
        if (tap) eventTaps_.setEnabled(*tap, true);
        return event;
    }
    if (type == os::EventType::keyDown || type == os::EventType::keyUp) {
        return handleKey(event, type == os::EventType::keyDown);
    }
    return addHyperFlagsWhileHeld(event);
}

std::optional<os::KeyEvent> HyperKeyEventTap::handleKey(os::KeyEvent event, bool isDown) {
    if (event.keyCode != os::vk::f18) return addHyperFlagsWhileHeld(std::move(event));

    // Auto-repeats are not reported to the trigger handler, but they still reach the hold engine
    // below and are swallowed.
    if (!event.isAutorepeat) {
        const double timestamp = seconds(event.timestamp);
        if (isDown) {
            HyperKeyPhysicalShiftSnapshot snapshot;
            {
                std::lock_guard lock(mutex_);
                snapshot = physicalShiftTracker_.snapshot;
            }
            triggerEventHandler_(HyperKeyTriggerEvent::down(timestamp, snapshot));
        } else {
            triggerEventHandler_(HyperKeyTriggerEvent::up(timestamp));
        }
    }
    bool mustDrain = false;
    {
        std::lock_guard lock(mutex_);
        // The engine step and the queueing share one lock, so the queue's order matches the order
        // of the engine's steps even when threads compete.
        mustDrain = enqueueLocked(isDown ? holdEngine_.press() : holdEngine_.release());
    }
    if (mustDrain) drainHoldEffects();
    return std::nullopt;
}

std::optional<os::KeyEvent> HyperKeyEventTap::addHyperFlagsWhileHeld(os::KeyEvent event) {
    ShortcutModifierSet modifiers;
    bool isHeld = false;
    {
        std::lock_guard lock(mutex_);
        // Between the engine going down and the press being carried out there is no pressed set
        // yet, so the configured one is used.
        modifiers = pressedModifiers_.value_or(modifiers_);
        isHeld = holdEngine_.isHyperDown;
    }
    if (isHeld) event.flags |= hyperFlags(modifiers);
    return event;
}

void HyperKeyEventTap::cancelHold() {
    bool mustDrain = false;
    {
        std::lock_guard lock(mutex_);
        mustDrain = enqueueLocked(holdEngine_.cancel());
    }
    if (mustDrain) drainHoldEffects();
}

// MARK: The effect queue

bool HyperKeyEventTap::enqueueLocked(const HyperKeyHoldEngine::Effects& effects) {
    for (const auto& effect : effects) queuedHoldEffects_.push_back(effect);
    if (queuedHoldEffects_.empty() || isDrainingHoldEffects_) return false;
    isDrainingHoldEffects_ = true;
    return true;
}

// Finding the queue empty and clearing the flag happen under one lock, so an effect queued later
// sees the flag down and starts a new drain instead of being stranded.
void HyperKeyEventTap::drainHoldEffects() {
    for (;;) {
        std::optional<HyperKeyHoldEngine::Effect> effect;
        std::vector<Completion<void>> waiters;
        {
            std::lock_guard lock(mutex_);
            if (queuedHoldEffects_.empty()) {
                isDrainingHoldEffects_ = false;
                waiters = std::exchange(quiescenceWaiters_, {});
            } else {
                effect = queuedHoldEffects_.front();
                queuedHoldEffects_.pop_front();
            }
        }
        if (!effect) {
            // Called without the lock because a resumed waiter may go straight on to removeTap,
            // which takes it.
            for (const auto& waiter : waiters) waiter();
            return;
        }
        perform(*effect);
    }
}

void HyperKeyEventTap::perform(const HyperKeyHoldEngine::Effect& effect) {
    using Kind = HyperKeyHoldEngine::Effect::Kind;
    switch (effect.kind) {
        case Kind::scheduleDeferredRelease:
            scheduleDeferredRelease(effect.releaseID);
            break;
        case Kind::cancelDeferredRelease:
            cancelDeferredRelease(effect.releaseID);
            break;
        case Kind::pressHyperModifiers:
            pressHyperModifiers();
            break;
        case Kind::releaseHyperModifiers:
            releaseHyperModifiers();
            break;
    }
}

// MARK: Deferred releases

void HyperKeyEventTap::scheduleDeferredRelease(std::int64_t id) {
    std::optional<PendingRelease> replaced;
    {
        std::lock_guard lock(mutex_);
        // The entry is stored before the scheduler is called, so an action that runs very early
        // already finds its id. Its handle stays null until the scheduler returns.
        replaced = std::exchange(pendingRelease_, PendingRelease{id, nullptr});
    }
    if (replaced && replaced->release) replaced->release->cancel();

    auto release = deferredReleaseScheduler_(id, [weak = weak_from_this(), id] {
        if (const auto self = weak.lock()) self->expireDeferredRelease(id);
    });
    {
        std::lock_guard lock(mutex_);
        // The id is compared because another thread may have taken or replaced the entry in the
        // meantime.
        if (pendingRelease_ && pendingRelease_->id == id) {
            pendingRelease_->release = std::move(release);
            return;
        }
    }
    // Cancelled, replaced or expired while the scheduler was at work.
    if (release) release->cancel();
}

void HyperKeyEventTap::cancelDeferredRelease(std::int64_t id) {
    std::optional<PendingRelease> cancelled;
    {
        std::lock_guard lock(mutex_);
        // An id that no longer matches belongs to a release that has expired or been replaced, so
        // there is nothing to cancel.
        if (!pendingRelease_ || pendingRelease_->id != id) return;
        cancelled = std::exchange(pendingRelease_, std::nullopt);
    }
    // A null handle means the scheduler is still at work; scheduleDeferredRelease then finds its
    // entry gone and cancels the handle itself.
    if (cancelled->release) cancelled->release->cancel();
}

// Cancelling and expiring both remove the entry under the lock, so whichever comes first wins and
// the other returns without effect.
void HyperKeyEventTap::expireDeferredRelease(std::int64_t id) {
    bool mustDrain = false;
    {
        std::lock_guard lock(mutex_);
        if (!pendingRelease_ || pendingRelease_->id != id) return;
        pendingRelease_.reset();
        mustDrain = enqueueLocked(holdEngine_.expire(id));
    }
    if (mustDrain) drainHoldEffects();
}

// MARK: Synthetic modifiers

void HyperKeyEventTap::pressHyperModifiers() {
    debugState_.onMainThread([](HyperKeyDebugState& state) { state.setHyperDown(true); });
    ShortcutModifierSet modifiers;
    {
        std::lock_guard lock(mutex_);
        // Remembers the set in use so that the release matches it; a set already pressed is not
        // replaced.
        if (!pressedModifiers_) pressedModifiers_ = modifiers_;
        modifiers = *pressedModifiers_;
    }
    for (const auto& event : hyperPressSequence(modifiers)) post(event);
}

void HyperKeyEventTap::releaseHyperModifiers() {
    debugState_.onMainThread([](HyperKeyDebugState& state) { state.setHyperDown(false); });
    std::optional<ShortcutModifierSet> modifiers;
    {
        std::lock_guard lock(mutex_);
        // Taking the set out means a second release finds nothing and posts no events.
        modifiers = std::exchange(pressedModifiers_, std::nullopt);
    }
    if (!modifiers) return;
    for (const auto& event : hyperReleaseSequence(*modifiers)) post(event);
}

void HyperKeyEventTap::post(const HyperKeySyntheticModifierEvent& event) {
    // The number is drawn before posting, so the synthetic event is numbered ahead of the tap's
    // own record of it. With recording off the event is posted all the same.
    if (const auto sequence = debugState_.recordingGate().nextSequenceIfEnabled()) {
        debugState_.recordPostedEventLater(*sequence, event.isDown, event.keyCode, event.flags);
    }
    modifierPoster_(event);
}

}  // namespace torvane
