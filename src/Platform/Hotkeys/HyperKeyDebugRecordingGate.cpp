/*
 * Guards the switch and the counter with one mutex. Switching recording off keeps the counter, so
 * numbers go on rising when it is on again.
 */
#include "Platform/Hotkeys/HyperKeyDebugRecordingGate.hpp"

namespace torvane {

std::optional<std::uint64_t> HyperKeyDebugRecordingGate::nextSequenceIfEnabled() {
    std::lock_guard lock(mutex_);
    if (!enabled_) return std::nullopt;
    return ++nextSequence_;
}

void HyperKeyDebugRecordingGate::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool HyperKeyDebugRecordingGate::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

}  // namespace torvane
