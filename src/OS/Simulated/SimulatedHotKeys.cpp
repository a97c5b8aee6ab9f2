/*
 * Matches key events against registered hot keys and reports presses and releases to the installed
 * handlers. route() remembers which hot key a key down started, so that the key up finds it again,
 * and passes the resulting event to fire(), which journals it and asks the handlers in turn. One
 * mutex guards all this state and is released before handlers run, so they may register or remove
 * hot keys themselves. Tests can make registration, handler installation and handler removal fail
 * with a status of their choice.
 */
#include "OS/Simulated/SimulatedHotKeys.hpp"
#include "Foundation/BoundedRecords.hpp"

#include <algorithm>

namespace torvane::os {

namespace {

// A registration with any modifier bit outside these four is refused with paramErr.
constexpr CarbonModifiers knownModifiers = CarbonModifier::cmdKey | CarbonModifier::shiftKey |
                                           CarbonModifier::optionKey | CarbonModifier::controlKey;
constexpr std::uint32_t highestKeyCode = 127;

}  // namespace

SimulatedHotKeys::SimulatedHotKeys(const Clock& clock) : clock_(clock) {}

std::expected<HotKeyHandlerRef, OSStatus> SimulatedHotKeys::installHotKeyHandler(
    HotKeyHandler handler) {
    std::lock_guard lock(mutex_);
    // The injected failure applies to one call and is used up before the handler is looked at, so
    // even an empty handler consumes it.
    if (auto failure = std::exchange(nextInstallFailure_, std::nullopt)) {
        return std::unexpected(*failure);
    }
    if (!handler) return std::unexpected(paramErr);
    // Handlers and hot keys draw from the same counter, so no number is given out twice between
    // them.
    const HotKeyHandlerRef ref{nextRef_++};
    handlers_.emplace_back(ref, std::make_shared<const HotKeyHandler>(std::move(handler)));
    return ref;
}

OSStatus SimulatedHotKeys::removeHotKeyHandler(HotKeyHandlerRef handler) {
    std::lock_guard lock(mutex_);
    // An injected failure leaves the handler installed; a second call can still remove it.
    if (auto failure = std::exchange(nextRemovalFailure_, std::nullopt)) return *failure;
    const auto removed =
        std::erase_if(handlers_, [&](const auto& entry) { return entry.first == handler; });
    return removed > 0 ? noErr : paramErr;
}

// Checks run in a fixed order: invalid arguments, then an injected refusal, then a clash. A chord
// refused by a test therefore gives the test's status even when it is also taken.
std::expected<HotKeyRef, OSStatus> SimulatedHotKeys::registerHotKey(std::uint32_t keyCode,
                                                                    CarbonModifiers modifiers,
                                                                    HotKeyID hotKeyID) {
    std::lock_guard lock(mutex_);
    if (keyCode > highestKeyCode || (modifiers & ~knownModifiers) != 0) {
        return std::unexpected(paramErr);
    }
    if (const auto refused = refusedChords_.find({keyCode, modifiers});
        refused != refusedChords_.end()) {
        return std::unexpected(refused->second);
    }
    const bool taken = std::ranges::any_of(hotKeys_, [&](const RegisteredHotKey& hotKey) {
        // Key code and modifiers must both be equal, so Command-K and Command-Shift-K can coexist,
        // but a second Command-K is refused whatever its hotKeyID.
        return hotKey.keyCode == keyCode && hotKey.modifiers == modifiers;
    });
    if (taken) return std::unexpected(eventHotKeyExistsErr);
    const HotKeyRef ref{nextRef_++};
    hotKeys_.push_back({ref, keyCode, modifiers, hotKeyID});
    return ref;
}

OSStatus SimulatedHotKeys::unregisterHotKey(HotKeyRef hotKey) {
    std::lock_guard lock(mutex_);
    const auto removed =
        std::erase_if(hotKeys_, [&](const RegisteredHotKey& entry) { return entry.ref == hotKey; });
    return removed > 0 ? noErr : eventHotKeyInvalidErr;
}

// True means the event was taken and should not reach the apps, whether or not a handler dealt
// with it.
bool SimulatedHotKeys::route(const KeyEvent& event) {
    std::optional<HotKeyEventKind> kind;
    HotKeyID hotKeyID;
    {
        std::lock_guard lock(mutex_);
        if (event.type == EventType::keyDown) {
            const auto modifiers = carbonModifiers(event.flags);
            const auto match = std::ranges::find_if(hotKeys_, [&](const RegisteredHotKey& hotKey) {
                return hotKey.keyCode == event.keyCode && hotKey.modifiers == modifiers;
            });
            if (match == hotKeys_.end()) return false;
            // Stored by key code alone, so the release is recognised even if the modifiers were
            // let go first. A repeated key down overwrites the entry and reports another press.
            pressedByKeyCode_[event.keyCode] = match->ref;
            kind = HotKeyEventKind::pressed;
            hotKeyID = match->hotKeyID;
        } else if (event.type == EventType::keyUp) {
            const auto pressed = pressedByKeyCode_.find(event.keyCode);
            if (pressed == pressedByKeyCode_.end()) return false;
            const auto ref = pressed->second;
            // Removed at once, so a further key up without a new key down is passed on.
            pressedByKeyCode_.erase(pressed);
            // The apps never saw the key down, so the key up is taken even when the hot key
            // has been unregistered meanwhile; it is then reported to nobody.
            const auto match = std::ranges::find_if(
                hotKeys_, [&](const RegisteredHotKey& hotKey) { return hotKey.ref == ref; });
            if (match == hotKeys_.end()) return true;
            kind = HotKeyEventKind::released;
            hotKeyID = match->hotKeyID;
        } else {
            return false;
        }
    }
    // Must stay outside the block above, as fire() locks the same mutex.
    fire(HotKeyEvent{*kind, hotKeyID, clock_.systemUptime()});
    return true;
}

// Skips matching altogether and sends an event with a blank id and the given read status to the
// handlers.
OSStatus SimulatedHotKeys::sendEventWithUnreadableID(HotKeyEventKind kind, OSStatus readStatus) {
    return fire(HotKeyEvent{kind, HotKeyID{}, clock_.systemUptime(), readStatus});
}

// Handlers are asked newest first until one answers something other than eventNotHandledErr. With
// A installed before B, B is asked first, and A only if B declines; with no handlers that status
// is the answer.
OSStatus SimulatedHotKeys::fire(const HotKeyEvent& event) {
    std::vector<std::shared_ptr<const HotKeyHandler>> handlers;
    {
        std::lock_guard lock(mutex_);
        appendBounded(firings_, event);
        // Copies shared pointers, so a handler removed during the round stays valid and still gets
        // its turn.
        for (auto entry = handlers_.rbegin(); entry != handlers_.rend(); ++entry) {
            handlers.push_back(entry->second);
        }
    }
    OSStatus answer = eventNotHandledErr;
    for (const auto& handler : handlers) {
        answer = (*handler)(event);
        if (answer != eventNotHandledErr) break;
    }
    return answer;
}

void SimulatedHotKeys::refuseHotKey(std::uint32_t keyCode, CarbonModifiers modifiers,
                                    OSStatus status) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier status for the same chord and affects later registrations only; a hot
    // key already registered stays.
    refusedChords_.insert_or_assign(Chord{keyCode, modifiers}, status);
}

void SimulatedHotKeys::allowHotKey(std::uint32_t keyCode, CarbonModifiers modifiers) {
    std::lock_guard lock(mutex_);
    refusedChords_.erase(Chord{keyCode, modifiers});
}

void SimulatedHotKeys::failNextHandlerInstall(OSStatus status) {
    std::lock_guard lock(mutex_);
    // Stays armed until the next installation attempt; setting it again before then replaces the
    // status.
    nextInstallFailure_ = status;
}

void SimulatedHotKeys::failNextHandlerRemoval(OSStatus status) {
    std::lock_guard lock(mutex_);
    nextRemovalFailure_ = status;
}

std::vector<SimulatedHotKeys::RegisteredHotKey> SimulatedHotKeys::registeredHotKeys() const {
    std::lock_guard lock(mutex_);
    return hotKeys_;
}

std::size_t SimulatedHotKeys::handlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
}

std::vector<HotKeyEvent> SimulatedHotKeys::firings() const {
    std::lock_guard lock(mutex_);
    return firings_;
}

void SimulatedHotKeys::clearJournal() {
    std::lock_guard lock(mutex_);
    firings_.clear();
}

}  // namespace torvane::os
