#pragma once

#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "Features/Telemetry/AnalyticsClient.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// An analytics client that keeps every call, in order, and sends nothing. Safe to call from any
// thread; used by tests and by builds that have no analytics service configured.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Call {
        enum class Kind { record, updateSettingsSnapshot, setTelemetryEnabled, appLaunched };

        Kind kind;
        std::string name;                // record only
        TelemetryParameters parameters;  // record, appLaunched; the properties for updateSettingsSnapshot
        bool enabled = false;            // setTelemetryEnabled only

        static Call record(std::string name, TelemetryParameters parameters = {}) {
            return {Kind::record, std::move(name), std::move(parameters), false};
        }
        static Call updateSettingsSnapshot(TelemetryParameters properties) {
            return {Kind::updateSettingsSnapshot, {}, std::move(properties), false};
        }
        static Call setTelemetryEnabled(bool enabled) { return {Kind::setTelemetryEnabled, {}, {}, enabled}; }
        static Call appLaunched(TelemetryParameters parameters) {
            return {Kind::appLaunched, {}, std::move(parameters), false};
        }

        bool operator==(const Call&) const = default;
    };

    void record(const std::string& name, const TelemetryParameters& parameters) override;
    void updateSettingsSnapshot(const TelemetryParameters& properties) override;
    void setTelemetryEnabled(bool enabled) override;
    void appLaunched(const TelemetryParameters& parameters) override;

    std::vector<Call> calls() const;
    // The signals handed to `record`, in order.
    std::vector<TelemetrySignal> recordedSignals() const;
    void clear();

private:
    void append(Call call);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

void PrintTo(const RecordingAnalyticsClient::Call& call, std::ostream* stream);

}  // namespace torvane
