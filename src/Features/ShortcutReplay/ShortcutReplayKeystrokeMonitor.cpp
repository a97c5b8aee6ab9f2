/*
 * Turns keyboard events from a listen-only tap into key-down and key-up calls on the keystroke
 * overlay. Ordinary keys are passed on as short presses, while modifiers go through a remembered
 * list of pressed keys, and only the difference between the old and the new list is reported.
 * Overlay calls are posted to the executor, so they run after the tap callback has returned. Two
 * shared pointers guard late arrivals: one cuts the tap off from the monitor, the other drops
 * posted calls once the monitor is destroyed.
 */
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeMonitor.hpp"

#include <algorithm>

#include "Features/ShortcutReplay/ShortcutReplayEventPosting.hpp"
#include "Features/ShortcutReplay/ShortcutReplayKeystrokeDisplayState.hpp"

namespace torvane {
namespace {

using Key = ShortcutReplayPhysicalKey;

const Key& hyperKey() {
    // Has no flag of its own: this key is made up from three flags in `modifierKeys`, not looked
    // up by key code.
    static const Key key{Key::hyperKeyCode, std::nullopt, "Hyper"};
    return key;
}
const Key& controlKey() {
    static const Key key{59, replayKeyFlag::control, "Control"};
    return key;
}
const Key& optionKey() {
    static const Key key{58, replayKeyFlag::alternate, "Option"};
    return key;
}
const Key& commandKey() {
    static const Key key{55, replayKeyFlag::command, "Command"};
    return key;
}
const Key& shiftKey() {
    // Relies on `fromKeyCode` knowing this code, since the result is dereferenced directly.
    static const Key key = *Key::fromKeyCode(56);
    return key;
}
const Key& capsLockKey() {
    static const Key key = *Key::fromKeyCode(57);
    return key;
}

// The order modifier changes are reported in; keys outside it are not reported.
std::vector<Key> ordered(const std::vector<Key>& keys) {
    std::vector<Key> result;
    for (const Key* key : {&hyperKey(), &controlKey(), &optionKey(), &commandKey(), &shiftKey(), &capsLockKey()}) {
        if (std::ranges::find(keys, *key) != keys.end()) result.push_back(*key);
    }
    return result;
}

bool contains(const std::vector<Key>& keys, const Key& key) { return std::ranges::find(keys, key) != keys.end(); }

// Keeps the order of `left`; callers that need the fixed reporting order pass the result through
// `ordered`.
std::vector<Key> minus(const std::vector<Key>& left, const std::vector<Key>& right) {
    std::vector<Key> result;
    for (const auto& key : left) {
        if (!contains(right, key)) result.push_back(key);
    }
    return result;
}

// The modifier keys flags stand for: Command, Option and Control together are the Hyper key,
// which stays while any of the three does.
std::vector<Key> modifierKeys(os::EventFlags flags, const std::vector<Key>& previous) {
    const bool hasCommand = (flags & replayKeyFlag::command) != 0;
    const bool hasOption = (flags & replayKeyFlag::alternate) != 0;
    const bool hasControl = (flags & replayKeyFlag::control) != 0;
    std::vector<Key> keys;
    // The previous list matters here. Command and Option give two keys, adding Control turns them
    // into Hyper alone, and letting go of Control still gives Hyper because it was there before.
    // It ends only when all three flags are off.
    if ((hasCommand && hasOption && hasControl) ||
        (contains(previous, hyperKey()) && (hasCommand || hasOption || hasControl))) {
        keys.push_back(hyperKey());
    } else {
        if (hasCommand) keys.push_back(commandKey());
        if (hasOption) keys.push_back(optionKey());
        if (hasControl) keys.push_back(controlKey());
    }
    // Shift and Caps Lock are never folded into Hyper and can stand beside it.
    if ((flags & replayKeyFlag::shift) != 0) keys.push_back(shiftKey());
    if ((flags & replayKeyFlag::alphaShift) != 0) keys.push_back(capsLockKey());
    return keys;
}

}  // namespace

ShortcutReplayKeystrokeMonitor::ShortcutReplayKeystrokeMonitor(os::EventTapService& taps, MainExecutor& executor,
                                                               ShortcutReplayKeystrokeVisualizing* keystrokeVisualizer,
                                                               Logger logger)
    : taps_(taps), executor_(executor), keystrokeVisualizer_(keystrokeVisualizer), logger_(std::move(logger)) {}

ShortcutReplayKeystrokeMonitor::~ShortcutReplayKeystrokeMonitor() {
    // Cuts the callback's way back first, so that an event arriving during or after invalidation
    // finds no monitor.
    if (self_) *self_ = nullptr;
    if (tap_) taps_.invalidate(*tap_);
}

bool ShortcutReplayKeystrokeMonitor::start() {
    if (tap_) return true;
    // The callback gets only a weak reference to this holder, and the monitor keeps the strong
    // one. `stop` and the destructor also null the pointer inside, which covers a callback that
    // has already locked the holder.
    auto self = std::make_shared<ShortcutReplayKeystrokeMonitor*>(this);
    const auto tap = taps_.createSessionEventTap(
        os::EventTapPlacement::tailAppend, os::EventTapOptions::listenOnly, os::keyboardEventMask,
        [weak = std::weak_ptr(self)](const os::KeyEvent& event) -> std::optional<os::KeyEvent> {
            if (const auto self = weak.lock(); self && *self) (*self)->handle(event);
            return event;
        });
    // Neither `tap_` nor `self_` is set yet, so after a failure the monitor counts as not running
    // and `start` can be tried again.
    if (!tap) {
        logger_.error("Shortcut replay keystroke monitor could not be installed");
        return false;
    }
    tap_ = tap;
    self_ = std::move(self);
    logger_.info("Shortcut replay keystroke monitor installed");
    return true;
}

void ShortcutReplayKeystrokeMonitor::stop() {
    // Emptying `tap_` first makes a second `stop` harmless and lets `start` install a new tap.
    const auto tap = std::exchange(tap_, std::nullopt);
    // Read before the list is cleared, because it helps decide below whether the overlay needs
    // clearing.
    const bool heldModifiers = !pressedModifierKeys_.empty();
    pressedModifierKeys_.clear();
    if (tap) {
        taps_.invalidate(*tap);
        logger_.info("Shortcut replay keystroke monitor removed");
    }
    if (tap || heldModifiers) later([](ShortcutReplayKeystrokeVisualizing& overlay) { overlay.clearKeys(); });
    // Events the old tap had on their way find nobody.
    if (self_) *std::exchange(self_, nullptr) = nullptr;
}

void ShortcutReplayKeystrokeMonitor::later(std::function<void(ShortcutReplayKeystrokeVisualizing&)> call) {
    if (!keystrokeVisualizer_) return;
    // The lifetime is tested when the call runs, not when it is posted. Stopping does not end it,
    // so the `clearKeys` posted by `stop` still reaches the overlay.
    executor_.post([overlay = keystrokeVisualizer_, call = std::move(call), alive = std::weak_ptr(lifetime_)] {
        if (!alive.expired()) call(*overlay);
    });
}

void ShortcutReplayKeystrokeMonitor::handle(const os::KeyEvent& event) {
    // The replay's own keys reach the overlay from the poster already.
    if (isReplayPosterEvent(event)) return;
    switch (event.type) {
    case os::EventType::tapDisabledByTimeout:
    case os::EventType::tapDisabledByUserInput:
        // Key changes can go unseen while the tap is disabled, so the remembered modifiers and the
        // overlay's keys are dropped before listening resumes. The next flags change builds the
        // modifier list again from its flags.
        pressedModifierKeys_.clear();
        later([](ShortcutReplayKeystrokeVisualizing& overlay) { overlay.clearKeys(); });
        if (tap_) taps_.setEnabled(*tap_, true);
        return;
    case os::EventType::keyDown:
        handleKey(event, true);
        return;
    case os::EventType::keyUp:
        handleKey(event, false);
        return;
    case os::EventType::flagsChanged:
        // The flags describe the whole modifier state, not one change, so the list is rebuilt each
        // time; the old one is passed along for the Hyper rule.
        updatePressedModifiers(modifierKeys(event.flags, pressedModifierKeys_));
        return;
    default:
        return;
    }
}

void ShortcutReplayKeystrokeMonitor::handleKey(const os::KeyEvent& event, bool isDown) {
    if (isDown && event.isAutorepeat) return;
    const auto key = Key::fromKeyCode(event.keyCode);
    if (!key) return;
    if (!isModifierLikeReplayKey(*key)) {
        if (isDown) {
            later([key = *key](ShortcutReplayKeystrokeVisualizing& overlay) {
                // Sent as a short press even though the key may stay down; the overlay's minimum
                // display time keeps a quick tap visible.
                overlay.keyDown({key}, ShortcutReplayKeystrokeKind::transient);
            });
        } else {
            later([key = *key](ShortcutReplayKeystrokeVisualizing& overlay) { overlay.keyUp({key}); });
        }
        return;
    }
    // Works on a copy, since `updatePressedModifiers` needs the old member value to find the
    // difference. A repeated key-down leaves the copy equal to it, and nothing is posted.
    auto pressed = pressedModifierKeys_;
    if (isDown) {
        if (!contains(pressed, *key)) pressed.push_back(*key);
    } else {
        std::erase(pressed, *key);
    }
    updatePressedModifiers(std::move(pressed));
}

void ShortcutReplayKeystrokeMonitor::updatePressedModifiers(std::vector<Key> pressed) {
    // Both differences must be taken before the member is replaced. Going from Command and Option
    // to Hyper gives released Option, Command and added Hyper.
    const auto released = ordered(minus(pressedModifierKeys_, pressed));
    const auto added = ordered(minus(pressed, pressedModifierKeys_));
    pressedModifierKeys_ = std::move(pressed);
    // Releases are posted before additions, so the single modifiers are taken away before the
    // Hyper key that replaces them is added. The lists are captured by copy because the calls run
    // after this method returns.
    if (!released.empty()) {
        later([released](ShortcutReplayKeystrokeVisualizing& overlay) { overlay.keyUp(released); });
    }
    if (!added.empty()) {
        later([added](ShortcutReplayKeystrokeVisualizing& overlay) {
            overlay.keyDown(added, ShortcutReplayKeystrokeKind::held);
        });
    }
}

}  // namespace torvane
