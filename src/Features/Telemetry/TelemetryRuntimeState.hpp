#pragma once

#include <mutex>
#include <optional>

#include "Settings/Telemetry/TelemetrySettingsSnapshot.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// The telemetry state of one process: the user's opt-in, the pending launch record and the
// settings context known so far. Each accessor takes the lock for that one access only, so no
// caller ever holds it across a call into anything else.
class TelemetryRuntimeState {
public:
    // On until the settings store says otherwise.
    bool isAnonymousTelemetryEnabled() const;
    void setAnonymousTelemetryEnabled(bool enabled);

    // Kept for the life of the process so that switching telemetry on later can still deliver it.
    std::optional<TelemetrySignal> appLaunched() const;
    void setAppLaunched(TelemetrySignal record);

    TelemetrySettingsSnapshot settingsSnapshot() const;
    // The new value wins for a key present in both; properties are never removed.
    void mergeSettingsSnapshot(const TelemetryParameters& properties);

private:
    mutable std::mutex lock_;
    bool isAnonymousTelemetryEnabled_ = true;
    std::optional<TelemetrySignal> appLaunched_;
    TelemetrySettingsSnapshot settingsSnapshot_{TelemetrySettingsSnapshot::filteredProperties({})};
};

}  // namespace torvane
