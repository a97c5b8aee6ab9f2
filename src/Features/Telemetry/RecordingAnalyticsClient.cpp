/*
 * Turns each client call into a `Call` value and keeps it in one list under a lock. The four
 * interface methods all go through `append`, so order and limit are handled in one place, and the
 * readers hand out copies. `PrintTo` renders a call as readable text.
 */
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"

#include <ostream>

#include "Foundation/BoundedRecords.hpp"

namespace torvane {

void RecordingAnalyticsClient::record(const std::string& name, const TelemetryParameters& parameters) {
    append(Call::record(name, parameters));
}

void RecordingAnalyticsClient::updateSettingsSnapshot(const TelemetryParameters& properties) {
    append(Call::updateSettingsSnapshot(properties));
}

void RecordingAnalyticsClient::setTelemetryEnabled(bool enabled) { append(Call::setTelemetryEnabled(enabled)); }

void RecordingAnalyticsClient::appLaunched(const TelemetryParameters& parameters) {
    append(Call::appLaunched(parameters));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<RecordingAnalyticsClient::Call> RecordingAnalyticsClient::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Filters the same bounded list, so calls of other kinds also push older signals out.
std::vector<TelemetrySignal> RecordingAnalyticsClient::recordedSignals() const {
    std::lock_guard lock(mutex_);
    std::vector<TelemetrySignal> signals;
    for (const auto& call : calls_) {
        if (call.kind == Call::Kind::record) signals.push_back({call.name, call.parameters});
    }
    return signals;
}

void RecordingAnalyticsClient::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// The program runs with this client while no analytics service is configured, so it keeps only the
// newest calls.
void RecordingAnalyticsClient::append(Call call) {
    std::lock_guard lock(mutex_);
    appendBounded(calls_, std::move(call));
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of `RecordingAnalyticsClient`.
void PrintTo(const RecordingAnalyticsClient::Call& call, std::ostream* stream) {
    using Kind = RecordingAnalyticsClient::Call::Kind;
    // Without a default case, a compiler that checks enum switches can point out a newly added
    // kind.
    switch (call.kind) {
    case Kind::record:
        *stream << "record(";
        PrintTo(TelemetrySignal{call.name, call.parameters}, stream);
        *stream << ")";
        return;
    case Kind::updateSettingsSnapshot:
        *stream << "updateSettingsSnapshot(";
        // These calls carry no name; an empty one lets the signal printer be reused for the
        // parameters.
        PrintTo(TelemetrySignal{"", call.parameters}, stream);
        *stream << ")";
        return;
    case Kind::setTelemetryEnabled:
        *stream << "setTelemetryEnabled(" << (call.enabled ? "true" : "false") << ")";
        return;
    case Kind::appLaunched:
        *stream << "appLaunched(";
        PrintTo(TelemetrySignal{"", call.parameters}, stream);
        *stream << ")";
        return;
    }
}

}  // namespace torvane
