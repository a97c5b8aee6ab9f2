#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "OS/KeyCodes.hpp"

namespace torvane {

// Counts the key events the modifier-only tap sees, so a hold timer can tell whether any key
// happened since its candidate started. The tap counts from its callback, which must not wait for
// the main thread; the engine reads and configures it on the main thread. Every access holds the
// lock.
class EventTapKeyEventRecorder {
public:
    EventTapKeyEventRecorder() = default;
    EventTapKeyEventRecorder(const EventTapKeyEventRecorder&) = delete;
    EventTapKeyEventRecorder& operator=(const EventTapKeyEventRecorder&) = delete;

    // Adds one to the sequence unless the key is in one of the two ignored sets.
    void recordKeyEvent(os::KeyCode keyCode);
    std::uint64_t keyEventSequence() const;

    // The Quick Layout Vim keys and custom action key, which never spoil a hold.
    void setAdditionalIgnoredKeyCodes(std::set<os::KeyCode> keyCodes);
    std::set<os::KeyCode> additionalIgnoredKeyCodes() const;
    // The keys of shortcuts that continue Quick Layout after they focus a window.
    void setContinuationIgnoredKeyCodes(std::set<os::KeyCode> keyCodes);
    std::set<os::KeyCode> continuationIgnoredKeyCodes() const;

private:
    mutable std::mutex lock_;
    std::uint64_t keyEventSequence_ = 0;
    std::set<os::KeyCode> additionalIgnoredKeyCodes_;
    std::set<os::KeyCode> continuationIgnoredKeyCodes_;
};

}  // namespace torvane
