/*
 * Turns simulated key, button and scroll input and the program's posted events into one stream,
 * run later on the main executor. The input and posting methods change the held-key state under
 * `mutex_` at once, build or journal an event, release the lock and queue a task. That task ends
 * in `dispatch`, which walks the event through taps, hot keys and monitors to the delivery hook,
 * or in `deliverToProcess`, which goes straight to one process's journal and hook. State queries
 * therefore see a press before its event is delivered. Methods ending in `Locked` expect the
 * caller to hold `mutex_`.
 */
#include "OS/Simulated/SimulatedKeyboard.hpp"
#include "Foundation/BoundedRecords.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace torvane::os {

namespace {

// `flag` is the bit shared by both sides of a modifier, `deviceFlag` the bit of this particular
// key. Physical keys set both; posted keys set only `flag`.
struct ModifierKey {
    KeyCode keyCode;
    EventFlags flag;
    EventFlags deviceFlag;
};

// Caps Lock is absent because it latches: its flag comes from the HID system's state and not from
// a held key. The function key has a device flag of 0, so OR-ing it in adds nothing.
constexpr std::array modifierKeys{
    ModifierKey{vk::command, EventFlag::command, EventFlag::leftCommand},
    ModifierKey{vk::rightCommand, EventFlag::command, EventFlag::rightCommand},
    ModifierKey{vk::shift, EventFlag::shift, EventFlag::leftShift},
    ModifierKey{vk::rightShift, EventFlag::shift, EventFlag::rightShift},
    ModifierKey{vk::option, EventFlag::option, EventFlag::leftOption},
    ModifierKey{vk::rightOption, EventFlag::option, EventFlag::rightOption},
    ModifierKey{vk::control, EventFlag::control, EventFlag::leftControl},
    ModifierKey{vk::rightControl, EventFlag::control, EventFlag::rightControl},
    ModifierKey{vk::function, EventFlag::function, 0},
};

// The pointer refers to the constant table, so it stays valid after the call; null means the key
// is not a held modifier, which includes Caps Lock.
const ModifierKey* modifierKey(KeyCode keyCode) {
    const auto found = std::ranges::find(modifierKeys, keyCode, &ModifierKey::keyCode);
    return found == modifierKeys.end() ? nullptr : &*found;
}

// Such keys report `flagsChanged` both ways instead of `keyDown` and `keyUp`, and they do not
// auto-repeat. Caps Lock needs its own test because `modifierKey` does not know it.
bool producesFlagsChange(KeyCode keyCode) {
    return keyCode == vk::capsLock || modifierKey(keyCode) != nullptr;
}

// Buttons from 2 up share one type, so the caller also stores the number in `mouseButton` to tell
// them apart.
EventType mouseDownType(MouseButton button) {
    switch (button) {
        case 0:
            return EventType::leftMouseDown;
        case 1:
            return EventType::rightMouseDown;
        default:
            return EventType::otherMouseDown;
    }
}

EventType mouseUpType(MouseButton button) {
    switch (button) {
        case 0:
            return EventType::leftMouseUp;
        case 1:
            return EventType::rightMouseUp;
        default:
            return EventType::otherMouseUp;
    }
}

// Selects the events for which `dispatch` fills in a missing location.
bool isPointerEvent(EventType type) {
    switch (type) {
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
        case EventType::mouseMoved:
        case EventType::leftMouseDragged:
        case EventType::rightMouseDragged:
        case EventType::scrollWheel:
        case EventType::otherMouseDown:
        case EventType::otherMouseUp:
        case EventType::otherMouseDragged:
            return true;
        default:
            return false;
    }
}

}  // namespace

// `taps_` copies the check before `isInputMonitoringGranted_` moves it away, which holds because
// `taps_` is declared earlier in the class. Keep that member order, or the taps would get a
// moved-from function.
SimulatedKeyboard::SimulatedKeyboard(const Clock& clock, MainExecutor& executor,
                                     std::function<bool()> isInputMonitoringGranted)
    : clock_(clock),
      executor_(executor),
      taps_(clock, executor, isInputMonitoringGranted),
      hotKeys_(clock),
      isInputMonitoringGranted_(std::move(isInputMonitoringGranted)) {
    // Uses the member, since the parameter has been moved from. The null second check stands until
    // `setAccessibilityTrustCheck` supplies one.
    monitors_.setPermissionChecks(isInputMonitoringGranted_, nullptr);
}

SimulatedKeyboard::~SimulatedKeyboard() = default;

// MARK: Creating, posting and reading state

std::optional<EventSource> SimulatedKeyboard::createEventSource(EventSourceStateID stateID) {
    std::lock_guard lock(mutex_);
    if (refusesEventSources_) return std::nullopt;
    return EventSource{stateID, 0};
}

// The event is only built here: nothing is journaled and no key counts as down until it is posted.
// The flags of held keys are not filled in, and a modifier key code also gets `keyDown` or
// `keyUp`, not `flagsChanged`.
std::optional<KeyEvent> SimulatedKeyboard::createKeyboardEvent(
    const std::optional<EventSource>& source, KeyCode keyCode, bool isDown) {
    std::lock_guard lock(mutex_);
    if (refusesKeyboardEvents_) return std::nullopt;
    return KeyEvent{.type = isDown ? EventType::keyDown : EventType::keyUp,
                    .timestamp = clock_.systemUptime(),
                    .keyCode = keyCode,
                    .sourceUserData = source ? source->userData : 0};
}

void SimulatedKeyboard::post(const KeyEvent& event) {
    {
        std::lock_guard lock(mutex_);
        appendBounded(posted_, PostedKeyEvent{event, std::nullopt});
        // Done now and not on delivery, so `keyState` for the combined session answers true right
        // after a key down is posted, even if a tap later drops the event.
        updatePostedStateLocked(event);
    }
    dispatchLater(event);
}

// Leaves `postedKeys_` alone, so a modifier sent to one process does not show up in the session's
// flags or key state.
void SimulatedKeyboard::postToProcess(ProcessID processIdentifier, const KeyEvent& event) {
    {
        std::lock_guard lock(mutex_);
        appendBounded(posted_, PostedKeyEvent{event, processIdentifier});
    }
    // The weak token expires with the keyboard, so a task run after its destruction returns
    // without using `this`.
    executor_.post([weak = std::weak_ptr<int>(alive_), this, processIdentifier, event] {
        if (!weak.expired()) deliverToProcess(processIdentifier, event);
    });
}

// Key codes here are those produced after the remap. If physical key A was remapped to B when
// pressed, B is down here and A is not, while `isPhysicallyDown` says the reverse.
bool SimulatedKeyboard::keyState(EventSourceStateID stateID, KeyCode keyCode) const {
    std::lock_guard lock(mutex_);
    switch (stateID) {
        case EventSourceStateID::hidSystemState:
            return hardwareKeysLocked().contains(keyCode);
        case EventSourceStateID::combinedSessionState:
            return sessionKeysLocked().contains(keyCode);
        case EventSourceStateID::privateState:
            return false;
    }
    return false;
}

EventFlags SimulatedKeyboard::flagsState(EventSourceStateID stateID) const {
    std::lock_guard lock(mutex_);
    switch (stateID) {
        case EventSourceStateID::hidSystemState:
            return flagsLocked(false);
        case EventSourceStateID::combinedSessionState:
            return flagsLocked(true);
        case EventSourceStateID::privateState:
            return 0;
    }
    return 0;
}

// Only physical presses fill `mouseButtons_`, so the hardware and session states give the same
// answer; posted mouse events do not count.
bool SimulatedKeyboard::buttonState(EventSourceStateID stateID, MouseButton button) const {
    std::lock_guard lock(mutex_);
    return stateID != EventSourceStateID::privateState && mouseButtons_.contains(button);
}

// MARK: Wiring

void SimulatedKeyboard::setOwnProcessFrontmost(std::function<bool()> isOwnProcessFrontmost) {
    std::lock_guard lock(mutex_);
    isOwnProcessFrontmost_ = std::move(isOwnProcessFrontmost);
}

// `dispatch` copies the hook under the lock just before calling it, so a replacement also applies
// to events already queued.
void SimulatedKeyboard::setFrontmostDeliveryHook(std::function<void(const KeyEvent&)> hook) {
    std::lock_guard lock(mutex_);
    frontmostDeliveryHook_ = std::move(hook);
}

void SimulatedKeyboard::setProcessDeliveryHook(
    std::function<void(ProcessID, const KeyEvent&)> hook) {
    std::lock_guard lock(mutex_);
    processDeliveryHook_ = std::move(hook);
}

// The taps take a copy first and the monitors then take the original. The monitors' setter
// replaces both checks, so the Input Monitoring check is passed again.
void SimulatedKeyboard::setAccessibilityTrustCheck(std::function<bool()> isAccessibilityTrusted) {
    taps_.setAccessibilityTrustCheck(isAccessibilityTrusted);
    monitors_.setPermissionChecks(isInputMonitoringGranted_, std::move(isAccessibilityTrusted));
}

void SimulatedKeyboard::setPointerLocator(std::function<PointerPosition()> locator) {
    std::lock_guard lock(mutex_);
    pointerLocator_ = std::move(locator);
}

// MARK: Physical input

void SimulatedKeyboard::pressKey(KeyCode key) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        if (physicalKeys_.contains(key)) {
            throw std::invalid_argument(fmt::format("Key {} is already down.", key));
        }
        // The result is stored with the key, so release and repeat use the same code even if the
        // remap changes while the key is held.
        const auto produced = hid_.remappedKeyCode(key);
        physicalKeys_.emplace(key, produced);
        // A silenced key still counts as physically down, so it must be released before it can be
        // pressed again; neither step makes an event.
        if (!produced) return;
        // Must come before `makeEventLocked`, so that the event's flags show the new latch: with
        // the latch off, this press reports Caps Lock on.
        if (*produced == vk::capsLock) hid_.toggleCapsLockState();
        event = makeEventLocked(
            producesFlagsChange(*produced) ? EventType::flagsChanged : EventType::keyDown,
            *produced);
    }
    // Called after the lock's scope ends, because `dispatchLater` locks `mutex_` again for
    // physical input and the mutex is not recursive.
    dispatchLater(event, true);
}

void SimulatedKeyboard::releaseKey(KeyCode key) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        const auto found = physicalKeys_.find(key);
        if (found == physicalKeys_.end()) {
            throw std::invalid_argument(fmt::format("Key {} is not down.", key));
        }
        const auto produced = found->second;
        // Erased before the event is made, so the `flagsChanged` of a released Shift no longer
        // carries that key's flags. `produced` is a copy because the erase invalidates `found`.
        physicalKeys_.erase(found);
        // Caps Lock reports its change when pressed; letting go of it changes nothing.
        if (!produced || *produced == vk::capsLock) return;
        event = makeEventLocked(
            producesFlagsChange(*produced) ? EventType::flagsChanged : EventType::keyUp, *produced);
    }
    dispatchLater(event, true);
}

void SimulatedKeyboard::repeatKey(KeyCode key) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        const auto found = physicalKeys_.find(key);
        if (found == physicalKeys_.end()) {
            throw std::invalid_argument(fmt::format("Key {} is not down.", key));
        }
        // Silenced keys, modifiers and Caps Lock are ignored without an error; only a key that is
        // not down throws.
        if (!found->second || producesFlagsChange(*found->second)) return;
        event = makeEventLocked(EventType::keyDown, *found->second);
        event.isAutorepeat = true;
    }
    dispatchLater(event, true);
}

void SimulatedKeyboard::tapKey(KeyCode key) {
    pressKey(key);
    releaseKey(key);
}

// With {command, shift} and an ordinary key, unremapped and nothing else held, six events follow:
// Command on, Shift on with both flags, key down, key up, Shift off with Command still set,
// Command off.
void SimulatedKeyboard::typeChord(std::initializer_list<KeyCode> modifiers, KeyCode key) {
    for (const auto modifier : modifiers) pressKey(modifier);
    tapKey(key);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        releaseKey(*modifier);
    }
}

void SimulatedKeyboard::pressMouseButton(MouseButton button) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        // `insert` reports whether the button was new, so the test and the state change are one
        // step; a duplicate press throws with the set unchanged.
        if (!mouseButtons_.insert(button).second) {
            throw std::invalid_argument(fmt::format("Mouse button {} is already down.", button));
        }
        event = makeEventLocked(mouseDownType(button), 0);
        event.mouseButton = button;
    }
    dispatchLater(event, true);
}

void SimulatedKeyboard::releaseMouseButton(MouseButton button) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        if (mouseButtons_.erase(button) == 0) {
            throw std::invalid_argument(fmt::format("Mouse button {} is not down.", button));
        }
        event = makeEventLocked(mouseUpType(button), 0);
        event.mouseButton = button;
    }
    dispatchLater(event, true);
}

void SimulatedKeyboard::scrollWheel(ScrollMomentumPhase momentumPhase) {
    KeyEvent event;
    {
        std::lock_guard lock(mutex_);
        event = makeEventLocked(EventType::scrollWheel, 0);
        event.momentumPhase = momentumPhase;
    }
    dispatchLater(event, true);
}

// The hold is a flag and not a count: holding twice succeeds, and one release ends it. A refusal
// returns false and leaves a hold already in place as it was.
bool SimulatedKeyboard::holdPhysicalInput() {
    std::lock_guard lock(mutex_);
    if (refusesPhysicalInputHold_) return false;
    holdsPhysicalInput_ = true;
    return true;
}

void SimulatedKeyboard::releasePhysicalInput() {
    std::lock_guard lock(mutex_);
    holdsPhysicalInput_ = false;
}

bool SimulatedKeyboard::isHoldingPhysicalInput() const {
    std::lock_guard lock(mutex_);
    return holdsPhysicalInput_;
}

void SimulatedKeyboard::setRefusesPhysicalInputHold(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesPhysicalInputHold_ = refuses;
}

bool SimulatedKeyboard::isPhysicallyDown(KeyCode key) const {
    std::lock_guard lock(mutex_);
    return physicalKeys_.contains(key);
}

// MARK: Faults and journal

void SimulatedKeyboard::setRefusesEventSources(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesEventSources_ = refuses;
}

void SimulatedKeyboard::setRefusesKeyboardEvents(bool refuses) {
    std::lock_guard lock(mutex_);
    refusesKeyboardEvents_ = refuses;
}

std::vector<PostedKeyEvent> SimulatedKeyboard::postedEvents() const {
    std::lock_guard lock(mutex_);
    return posted_;
}

// Answers an empty list for a process that was not posted to, was forgotten, or was dropped to
// make room for another.
std::vector<KeyEvent> SimulatedKeyboard::eventsPostedToProcess(ProcessID processIdentifier) const {
    std::lock_guard lock(mutex_);
    const auto found = processJournal_.find(processIdentifier);
    return found == processJournal_.end() ? std::vector<KeyEvent>{} : found->second.events;
}

// Entries in `posted_` stay. An event still queued for the process starts a new record when it is
// delivered.
void SimulatedKeyboard::forgetProcess(ProcessID processIdentifier) {
    std::lock_guard lock(mutex_);
    processJournal_.erase(processIdentifier);
}

std::vector<KeyEvent> SimulatedKeyboard::deliveredEvents() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

// Clears records only: held keys, posted modifiers, the Caps Lock latch and queued events remain,
// so a modifier posted down still marks later events.
void SimulatedKeyboard::clearJournal() {
    {
        std::lock_guard lock(mutex_);
        posted_.clear();
        processJournal_.clear();
        delivered_.clear();
    }
    taps_.clearJournal();
    hotKeys_.clearJournal();
}

// MARK: Private

std::set<KeyCode> SimulatedKeyboard::hardwareKeysLocked() const {
    std::set<KeyCode> keys;
    for (const auto& [physical, produced] : physicalKeys_) {
        if (produced) keys.insert(*produced);
    }
    return keys;
}

// A key that is both held physically and posted down stays down for the session until both are
// undone.
std::set<KeyCode> SimulatedKeyboard::sessionKeysLocked() const {
    auto keys = hardwareKeysLocked();
    keys.insert(postedKeys_.begin(), postedKeys_.end());
    return keys;
}

// With the left Shift key held and Command posted down, the result is `shift | leftShift |
// command` with posted keys included, and `shift | leftShift` without them.
EventFlags SimulatedKeyboard::flagsLocked(bool includesPostedKeys) const {
    EventFlags flags = hid_.capsLockState() ? EventFlag::capsLock : 0;
    for (const auto key : hardwareKeysLocked()) {
        if (const auto* modifier = modifierKey(key)) flags |= modifier->flag | modifier->deviceFlag;
    }
    if (!includesPostedKeys) return flags;
    // A posted event carries the device-independent flags its poster gave it, never the flags of
    // a physical key, so the device-level flags keep telling the keys really held.
    for (const auto key : postedKeys_) {
        if (const auto* modifier = modifierKey(key)) flags |= modifier->flag;
    }
    return flags;
}

// Callers change the key or button state first, because the flags are read from it here. They
// include posted modifiers, so a posted Shift marks a physically typed key as shifted.
KeyEvent SimulatedKeyboard::makeEventLocked(EventType type, KeyCode keyCode) const {
    return KeyEvent{.type = type,
                    .timestamp = clock_.systemUptime(),
                    .flags = flagsLocked(true),
                    .keyCode = keyCode};
}

// Follows the event as posted, before the taps see it. A modifier posted as a plain `keyDown`
// counts as held too. A posted Caps Lock `flagsChanged` changes nothing, as the key is not in the
// modifier table.
void SimulatedKeyboard::updatePostedStateLocked(const KeyEvent& event) {
    switch (event.type) {
        case EventType::keyDown:
            postedKeys_.insert(event.keyCode);
            break;
        case EventType::keyUp:
            postedKeys_.erase(event.keyCode);
            break;
        case EventType::flagsChanged:
            // A synthetic modifier is down exactly when its flag is in the event's flags.
            if (const auto* modifier = modifierKey(event.keyCode)) {
                if (event.flags & modifier->flag) {
                    postedKeys_.insert(event.keyCode);
                } else {
                    postedKeys_.erase(event.keyCode);
                }
            }
            break;
        default:
            break;
    }
}

void SimulatedKeyboard::dispatchLater(KeyEvent event, bool isPhysical) {
    bool isHeld = false;
    if (isPhysical) {
        // Held or not when it happened, as a device grab decides.
        std::lock_guard lock(mutex_);
        isHeld = holdsPhysicalInput_;
    }
    // `isHeld` travels with the event: input made during a hold stays withheld even if the hold
    // ends before this task runs, and input made before a hold still goes through.
    executor_.post([weak = std::weak_ptr<int>(alive_), this, event, isHeld] {
        if (!weak.expired()) dispatch(event, isHeld);
    });
}

void SimulatedKeyboard::dispatch(KeyEvent event, bool isHeld) {
    // A location the event already carries is kept.
    if (isPointerEvent(event.type) && !event.location) {
        std::function<PointerPosition()> locator;
        {
            std::lock_guard lock(mutex_);
            // Copied so that the call happens outside the lock; a callback that asks the keyboard
            // for its state would otherwise lock `mutex_` twice.
            locator = pointerLocator_;
        }
        if (locator) {
            const PointerPosition position = locator();
            event.location = position.location;
            event.windowNumber = position.windowNumber;
        }
    }
    auto passed = taps_.runChain(event);
    // Tested after the chain, so the taps hear held input, while hot keys, monitors and the
    // frontmost app do not. From here on the event is the one the taps returned, not the one
    // queued.
    if (!passed || isHeld) return;
    if (hotKeys_.route(*passed)) return;

    std::function<bool()> isOwnProcessFrontmost;
    {
        std::lock_guard lock(mutex_);
        isOwnProcessFrontmost = isOwnProcessFrontmost_;
    }
    if (isOwnProcessFrontmost && isOwnProcessFrontmost()) {
        // Local monitors can replace the event or swallow it, in which case it is not journaled as
        // delivered. Global monitors, in the other branch, have no say in what is delivered.
        passed = monitors_.runLocalMonitors(*passed);
        if (!passed) return;
    } else {
        monitors_.runGlobalMonitors(*passed);
    }

    std::function<void(const KeyEvent&)> hook;
    {
        std::lock_guard lock(mutex_);
        appendBounded(delivered_, *passed);
        hook = frontmostDeliveryHook_;
    }
    if (hook) hook(*passed);
}

// Runs as a main executor task queued by `postToProcess`. The record is written before the hook is
// called, so the hook can already read this event from the journal.
void SimulatedKeyboard::deliverToProcess(ProcessID processIdentifier, const KeyEvent& event) {
    std::function<void(ProcessID, const KeyEvent&)> hook;
    {
        std::lock_guard lock(mutex_);
        auto found = processJournal_.find(processIdentifier);
        if (found == processJournal_.end()) {
            // A process that quit without the desktop saying so (the keyboard used on its own)
            // would keep its record for ever: the one posted to longest ago makes room.
            if (processJournal_.size() >= recordedProcessCapacity) {
                processJournal_.erase(std::min_element(processJournal_.begin(), processJournal_.end(),
                                                       [](const auto& left, const auto& right) {
                                                           return left.second.lastDelivery < right.second.lastDelivery;
                                                       }));
            }
            found = processJournal_.emplace(processIdentifier, ProcessJournal{}).first;
        }
        appendBounded(found->second.events, event);
        // A counter orders deliveries even when the clock does not advance between them. The first
        // delivery gets 1, and each later one a higher number, so a process posted to again
        // becomes the newest.
        found->second.lastDelivery = ++processDeliveries_;
        hook = processDeliveryHook_;
    }
    if (hook) hook(processIdentifier, event);
}

}  // namespace torvane::os
