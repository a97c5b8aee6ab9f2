/*
 * Turns key downs and ups into events and keeps track of what the replay holds. keyDown and keyUp
 * filter their lists against pressedKeys_ and pass the remaining keys one by one to post, which
 * offers them to the hot-key engine first and then builds and sends an event if the engine does
 * not take them. post also keeps the modifier flags, the Hyper state and the list of claimed keys,
 * so that an up follows the route of its down. releaseAll goes through keyUp and then clears what
 * is left.
 */
#include "Features/ShortcutReplay/ShortcutReplayEventPoster.hpp"

#include <algorithm>
#include <chrono>

namespace torvane {
namespace {

// Command, Option and Control: what the Hyper key adds to the keys pressed with it. Shift is
// left to the Shift keys themselves.
constexpr os::EventFlags heldHyperFlags = os::EventFlag::command | os::EventFlag::option | os::EventFlag::control;

bool isModifier(const ShortcutReplayPhysicalKey& key) { return key.flag.has_value(); }

}  // namespace

Task<void> sleepReplayMilliseconds(std::int64_t milliseconds) {
    if (milliseconds < 1) co_return;
    co_await sleepFor(std::chrono::milliseconds(milliseconds));
}

ShortcutReplayEventPoster::ShortcutReplayEventPoster(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {
    source_ = dependencies_.keyEvents.createEventSource(os::EventSourceStateID::hidSystemState);
    // The marker is what isReplayPosterEvent looks for. If no source could be made, the poster
    // keeps an empty one and still passes it on when creating events.
    if (source_) source_->userData = replayEventMarker;
}

// Gives the Shift state as it is after this key's change. keyUp takes a key out of pressedKeys_
// only after posting it, so it has to be removed from the copy here: releasing code 56 with 60
// still held gives left up, right down.
HyperKeyPhysicalShiftSnapshot ShortcutReplayEventPoster::physicalShiftSnapshot(const ShortcutReplayPhysicalKey& key,
                                                                               bool isDown) const {
    std::vector<ShortcutReplayPhysicalKey> keys = pressedKeys_;
    if (isDown) {
        keys.push_back(key);
    } else {
        std::erase(keys, key);
    }
    const auto holds = [&](std::uint16_t code) {
        return std::ranges::any_of(keys, [&](const auto& held) { return held.keyCode == code; });
    };
    return {.isLeftShiftDown = holds(56), .isRightShiftDown = holds(60), .isResolved = true};
}

void ShortcutReplayEventPoster::post(const ShortcutReplayPhysicalKey& key, bool isDown) {
    HotkeyInputDriving* driver = dependencies_.hotkeyDriver;
    if (key.isHyper()) {
        // Only real changes reach the engine, so a repeated down or up of Hyper is dropped. Hyper
        // itself never becomes an event.
        if (isDown && !isHyperDown_) {
            isHyperDown_ = true;
            if (driver) driver->injectHyperKeyDown();
        } else if (!isDown && isHyperDown_) {
            if (driver) driver->injectHyperKeyUp();
            isHyperDown_ = false;
        }
        return;
    }
    if (isModifier(key)) {
        if (isDown) {
            // The flags change before the event is built: a modifier's down already carries its
            // own flag, and its up no longer does.
            activeFlags_ |= *key.flag;
        } else if ((activeFlags_ & *key.flag) != 0) {
            activeFlags_ &= ~*key.flag;
        }
    }
    const os::EventFlags flags = activeFlags_ | (isHyperDown_ ? heldHyperFlags : 0);
    const auto shifts = physicalShiftSnapshot(key, isDown);

    if (isDown) {
        if (driver && driver->handleKeyDown(key.keyCode, flags, shifts, true)) {
            // Remembered so that the matching up goes to the engine as well and not to an app that
            // never saw the down.
            driverConsumedDownKeys_.insert(key);
            return;
        }
    } else if (driverConsumedDownKeys_.erase(key) > 0) {
        // A key whose down the engine took never has its up posted.
        if (driver) driver->consumeInjectedKey(key.keyCode, flags, shifts);
        return;
    } else if (driver && driver->consumeInjectedKey(key.keyCode, flags, shifts)) {
        return;
    }

    std::optional<os::ProcessID> target;
    if (regressionAllowedProcessIdentifiers_) {
        if (isDown) {
            // In regression mode a down under Hyper that the engine did not claim is dropped
            // rather than posted. No process is recorded for it, so its up finds no entry below
            // and is dropped too.
            if (isHyperDown_) return;
            const auto front =
                dependencies_.frontmostProcessIdentifier ? dependencies_.frontmostProcessIdentifier() : std::nullopt;
            if (!front || !regressionAllowedProcessIdentifiers_->contains(*front)) return;
            // Keeps one entry per key, so the up can't find a process left from an earlier down.
            std::erase_if(regressionTargetProcessIdentifiers_, [&](const auto& entry) { return entry.first == key; });
            regressionTargetProcessIdentifiers_.emplace_back(key, *front);
            target = front;
        } else {
            const auto entry = std::ranges::find_if(regressionTargetProcessIdentifiers_,
                                                    [&](const auto& recorded) { return recorded.first == key; });
            if (entry == regressionTargetProcessIdentifiers_.end()) return;
            // The recorded process gets the up even if another one has come to the front since the
            // down.
            target = entry->second;
            regressionTargetProcessIdentifiers_.erase(entry);
        }
    }

    auto event = dependencies_.keyEvents.createKeyboardEvent(source_, key.keyCode, isDown);
    if (!event) return;
    event->flags = flags;
    // Modifiers are sent as a change of flags, for down and up alike; the flags tell which it was.
    if (isModifier(key)) event->type = os::EventType::flagsChanged;
    if (dependencies_.eventPostHandler) {
        dependencies_.eventPostHandler(*event);
    } else if (target) {
        dependencies_.keyEvents.postToProcess(*target, *event);
    } else {
        dependencies_.keyEvents.post(*event);
    }
}

void ShortcutReplayEventPoster::keyDown(const std::vector<ShortcutReplayPhysicalKey>& keys,
                                        ShortcutReplayKeystrokeKind kind) {
    // Keys already held, or named twice in the list, are left out, so a held key gets a single
    // down. With a held, a list of a, b, b posts just b.
    std::vector<ShortcutReplayPhysicalKey> fresh;
    for (const auto& key : keys) {
        if (std::ranges::find(pressedKeys_, key) == pressedKeys_.end() && std::ranges::find(fresh, key) == fresh.end()) {
            fresh.push_back(key);
        }
    }
    if (fresh.empty()) return;
    // Recorded before posting, so the Shift snapshot for the first key already counts the keys
    // pressed together with it.
    pressedKeys_.insert(pressedKeys_.end(), fresh.begin(), fresh.end());
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->keyDown(fresh, kind);
    for (const auto& key : fresh) post(key, true);
}

// Goes from last to first, so keys listed after their modifiers come up while those are still
// down. Keys that aren't held are skipped, and a key named twice is released once.
void ShortcutReplayEventPoster::keyUp(const std::vector<ShortcutReplayPhysicalKey>& keys) {
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        if (std::ranges::find(pressedKeys_, *key) == pressedKeys_.end()) continue;
        post(*key, false);
        std::erase(pressedKeys_, *key);
        if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->keyUp({*key});
    }
}

Task<void> ShortcutReplayEventPoster::press(std::vector<std::string> tokens, std::int64_t holdMs) {
    std::vector<ShortcutReplayPhysicalKey> keys;
    for (const auto& token : tokens) {
        for (auto& key : ShortcutReplayPhysicalKey::keys(token)) keys.push_back(std::move(key));
    }
    keyDown(keys, ShortcutReplayKeystrokeKind::transient);
    co_await sleepReplayMilliseconds(holdMs);
    keyUp(keys);
}

void ShortcutReplayEventPoster::releaseAll() {
    // A copy, because keyUp erases from pressedKeys_ while it walks the list it was given.
    const auto held = pressedKeys_;
    keyUp(held);
    // keyUp has normally undone all this key by key; clearing it again makes sure the next replay
    // starts with no flags, Hyper or claimed keys left over.
    activeFlags_ = 0;
    isHyperDown_ = false;
    pressedKeys_.clear();
    driverConsumedDownKeys_.clear();
    if (auto* overlay = dependencies_.keystrokeVisualizer) overlay->clearKeys();
}

void ShortcutReplayEventPoster::setRegressionAllowedProcessIdentifiers(
    std::optional<std::set<os::ProcessID>> identifiers) {
    regressionAllowedProcessIdentifiers_ = std::move(identifiers);
    // Recorded processes belong to one regression run and are not carried over when the allowed
    // set changes.
    regressionTargetProcessIdentifiers_.clear();
}

}  // namespace torvane
