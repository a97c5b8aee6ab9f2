/*
 * Guards the process's telemetry state with one mutex, so that the recorder's callers and its
 * posted tasks can share it. Getters return copies, which stay valid after the lock is released.
 */
#include "Features/Telemetry/TelemetryRuntimeState.hpp"

namespace torvane {

bool TelemetryRuntimeState::isAnonymousTelemetryEnabled() const {
    std::lock_guard guard(lock_);
    return isAnonymousTelemetryEnabled_;
}

void TelemetryRuntimeState::setAnonymousTelemetryEnabled(bool enabled) {
    std::lock_guard guard(lock_);
    isAnonymousTelemetryEnabled_ = enabled;
}

std::optional<TelemetrySignal> TelemetryRuntimeState::appLaunched() const {
    std::lock_guard guard(lock_);
    return appLaunched_;
}

void TelemetryRuntimeState::setAppLaunched(TelemetrySignal record) {
    std::lock_guard guard(lock_);
    appLaunched_ = std::move(record);
}

TelemetrySettingsSnapshot TelemetryRuntimeState::settingsSnapshot() const {
    std::lock_guard guard(lock_);
    return settingsSnapshot_;
}

void TelemetryRuntimeState::mergeSettingsSnapshot(const TelemetryParameters& properties) {
    std::lock_guard guard(lock_);
    // The lock covers the whole loop, so a reader sees all of a merge or none of it.
    for (const auto& [key, value] : properties) settingsSnapshot_.properties.insert_or_assign(key, value);
}

}  // namespace torvane
