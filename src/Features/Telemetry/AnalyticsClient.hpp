#pragma once

#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// The analytics client as the record path sees it. The recorder calls it only from tasks on its
// work queue, never from a caller's thread; each task makes its calls in order, one after another.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // One recorded signal; the client applies its effects.
    virtual void record(const std::string& name, const TelemetryParameters& parameters) = 0;
    // Merges allow-listed settings properties into the client's context.
    virtual void updateSettingsSnapshot(const TelemetryParameters& properties) = 0;
    virtual void setTelemetryEnabled(bool enabled) = 0;
    // The launch record: the settings context plus a few launch facts.
    virtual void appLaunched(const TelemetryParameters& parameters) = 0;
};

}  // namespace torvane
