#pragma once

#include <string>
#include <utility>

#include "Settings/Telemetry/TelemetrySignal.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// What a service that records telemetry calls: the settings store, launch at login and, through
// `TelemetrySignalSink`, every service that reports signals. It sits below all of them so that
// none depends on the recorder's pipeline; `TelemetryRecorder` is the one implementation. Every
// operation is cheap, may be called from any thread and never fails.
class TelemetryRecording {
public:
    virtual ~TelemetryRecording() = default;

    // False in preview processes and under the test runner.
    virtual bool isTelemetryAllowedInProcess() const = 0;
    // Follows the user's setting; the switch changes even where telemetry is not allowed.
    virtual void setAnonymousTelemetryEnabled(bool enabled) = 0;

    // Dropped unless telemetry is allowed, switched on and the signal has an effect in analytics.
    virtual void recordTelemetrySignal(TelemetrySignal signal) = 0;
    void recordTelemetrySignal(std::string name, TelemetryParameters parameters = {}) {
        recordTelemetrySignal(TelemetrySignal{std::move(name), std::move(parameters)});
    }

    // Merges already allow-listed properties into the settings context and, when telemetry is on,
    // hands exactly these properties to the analytics client.
    virtual void syncTelemetrySettingsSnapshot(TelemetryParameters properties) = 0;
    // Merges into the settings context only.
    virtual void mergeSettingsSnapshot(const TelemetryParameters& properties) = 0;

protected:
    TelemetryRecording() = default;
    TelemetryRecording(const TelemetryRecording&) = default;
    TelemetryRecording& operator=(const TelemetryRecording&) = default;
};

}  // namespace torvane
