/*
 * Keeps a running count of key events and two sets of key codes that do not count. Readers compare
 * two values of the count taken at different times; an equal value means no counted key came
 * between.
 */
#include "Platform/Hotkeys/EventTapKeyEventRecorder.hpp"

#include <utility>

namespace torvane {

void EventTapKeyEventRecorder::recordKeyEvent(os::KeyCode keyCode) {
    std::lock_guard lock(lock_);
    // One lock covers both lookups and the increment, so a set cannot be replaced halfway through.
    if (additionalIgnoredKeyCodes_.contains(keyCode) || continuationIgnoredKeyCodes_.contains(keyCode)) return;
    ++keyEventSequence_;
}

std::uint64_t EventTapKeyEventRecorder::keyEventSequence() const {
    std::lock_guard lock(lock_);
    return keyEventSequence_;
}

void EventTapKeyEventRecorder::setAdditionalIgnoredKeyCodes(std::set<os::KeyCode> keyCodes) {
    std::lock_guard lock(lock_);
    // Replaces the whole set, adding nothing to the old one; events already counted stay counted.
    additionalIgnoredKeyCodes_ = std::move(keyCodes);
}

std::set<os::KeyCode> EventTapKeyEventRecorder::additionalIgnoredKeyCodes() const {
    std::lock_guard lock(lock_);
    return additionalIgnoredKeyCodes_;
}

void EventTapKeyEventRecorder::setContinuationIgnoredKeyCodes(std::set<os::KeyCode> keyCodes) {
    std::lock_guard lock(lock_);
    continuationIgnoredKeyCodes_ = std::move(keyCodes);
}

std::set<os::KeyCode> EventTapKeyEventRecorder::continuationIgnoredKeyCodes() const {
    std::lock_guard lock(lock_);
    return continuationIgnoredKeyCodes_;
}

}  // namespace torvane
