#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Foundation/Completion.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/EventTaps.hpp"
#include "OS/KeyEvents.hpp"
#include "Platform/Hotkeys/HyperKeyDebugState.hpp"
#include "Platform/Hotkeys/HyperKeyDeferredRelease.hpp"
#include "Platform/Hotkeys/HyperKeyEventTapping.hpp"
#include "Platform/Hotkeys/HyperKeyHoldEngine.hpp"
#include "Platform/Hotkeys/HyperKeyModifierPoster.hpp"
#include "Platform/Hotkeys/HyperKeyPhysicalShiftTracker.hpp"
#include "Platform/Hotkeys/HyperKeyTriggerEvent.hpp"

namespace torvane {

// The upper layer of the built-in Hyper key. With the key remapped to F18, an active tap at the
// head of the session swallows every F18 event and turns its presses and releases into the
// synthetic Hyper modifiers (through `HyperKeyHoldEngine`), adds the Hyper flags to every other
// key while Hyper is held, tracks the physical Shift keys, and reports each Hyper down, up and
// cancellation to its trigger handler.
//
// Threads: the tap callback, `start`, `stop` and `releaseSyntheticModifiersAndStop` run on the
// main thread; deferred releases expire on a background thread. One lock guards the state and is
// never held while calling out. The engine's effects are queued and carried out by one thread at
// a time, in the order they were queued, so synthetic events are posted in order whichever thread
// produced them.
//
// Built through `create` and held by `shared_ptr`: deferred releases and the tap callback hold
// it weakly, and do nothing once it is gone.
class HyperKeyEventTap final : public HyperKeyEventTapping, public std::enable_shared_from_this<HyperKeyEventTap> {
public:
    // Called with the lock released, from the thread that saw the event; must not block.
    using TriggerEventHandler = std::function<void(const HyperKeyTriggerEvent&)>;

    struct Services {
        os::EventTapService& eventTaps;
        os::KeyEventService& keyEvents;
        Logger logger;  // "Hotkeys"
    };

    static std::shared_ptr<HyperKeyEventTap> create(HyperKeyDebugState& debugState, TriggerEventHandler triggerEventHandler,
                                                    HyperKeyModifierPoster modifierPoster,
                                                    HyperKeyDeferredReleaseScheduler deferredReleaseScheduler,
                                                    Services services);
    // Removes the tap and drops a pending release, without posting anything.
    ~HyperKeyEventTap() override;
    HyperKeyEventTap(const HyperKeyEventTap&) = delete;
    HyperKeyEventTap& operator=(const HyperKeyEventTap&) = delete;

    // Installs the tap. When it is installed already, this is a check of it: a hold whose key is
    // up (its key-up went unheard, say while Accessibility was withdrawn and the tap heard
    // nothing) is cancelled and its synthetic modifiers released.
    bool start() override;
    void stop() override;
    Task<bool> releaseSyntheticModifiersAndStop() override;
    void setModifiers(const ShortcutModifierSet& modifiers) override;
    ShortcutModifierSet modifiers() const;

    // Any thread: which physical Shift keys are down; the hot-key engine's Shift reader.
    HyperKeyPhysicalShiftSnapshot physicalShiftSnapshot() const;
    // The installed tap, if any.
    std::optional<os::EventTapID> installedTap() const;

    // The tap's callback: what passes on (changed or not), or nothing to drop the event. Runs on
    // the main thread; it is safe from any thread, which the stress tests rely on.
    std::optional<os::KeyEvent> handleTapEvent(const os::KeyEvent& event);

private:
    struct PendingRelease {
        std::int64_t id = 0;
        std::shared_ptr<HyperKeyDeferredRelease> release;
    };

    HyperKeyEventTap(HyperKeyDebugState& debugState, TriggerEventHandler triggerEventHandler,
                     HyperKeyModifierPoster modifierPoster, HyperKeyDeferredReleaseScheduler deferredReleaseScheduler,
                     Services services);

    std::optional<os::KeyEvent> handleKey(os::KeyEvent event, bool isDown);
    std::optional<os::KeyEvent> addHyperFlagsWhileHeld(os::KeyEvent event);
    // Cancels the hold and carries out the releases, unless another thread is already at it.
    void cancelHold();
    void releaseHoldWhoseKeyIsUp();

    // Appends effects; true when the calling thread must carry out the queue (after unlocking).
    bool enqueueLocked(const HyperKeyHoldEngine::Effects& effects);
    void drainHoldEffects();
    void perform(const HyperKeyHoldEngine::Effect& effect);
    void scheduleDeferredRelease(std::int64_t id);
    void cancelDeferredRelease(std::int64_t id);
    void expireDeferredRelease(std::int64_t id);
    void pressHyperModifiers();
    void releaseHyperModifiers();
    void post(const HyperKeySyntheticModifierEvent& event);
    void removeTap();

    HyperKeyDebugState& debugState_;
    const TriggerEventHandler triggerEventHandler_;
    const HyperKeyModifierPoster modifierPoster_;
    const HyperKeyDeferredReleaseScheduler deferredReleaseScheduler_;
    os::EventTapService& eventTaps_;
    os::KeyEventService& keyEvents_;
    const Logger logger_;

    mutable std::mutex mutex_;
    std::optional<os::EventTapID> eventTap_;
    HyperKeyHoldEngine holdEngine_;
    HyperKeyPhysicalShiftTracker physicalShiftTracker_;
    std::optional<PendingRelease> pendingRelease_;
    std::deque<HyperKeyHoldEngine::Effect> queuedHoldEffects_;
    std::vector<Completion<void>> quiescenceWaiters_;
    bool isDrainingHoldEffects_ = false;
    // Between the first step of a stop and the removal of the tap: F18 is swallowed, all else passes.
    bool isSuspendedForRecovery_ = false;
    ShortcutModifierSet modifiers_{.command = true, .control = true, .option = true, .shift = false};
    // Fixed when the synthetic keys went down, so a release lifts exactly those keys.
    std::optional<ShortcutModifierSet> pressedModifiers_;
};

}  // namespace torvane
