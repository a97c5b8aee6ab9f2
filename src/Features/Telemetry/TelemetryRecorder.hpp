#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Features/Telemetry/AnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRuntimeState.hpp"
#include "Settings/Telemetry/TelemetryRecording.hpp"
#include "Settings/Telemetry/TelemetryScreen.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

class WorkQueue;
namespace os {
class ProcessInfo;
}

// The one road from every feature to analytics. Built once by the composition root and handed to
// the services that record signals. Every operation is cheap enough for the main thread on each
// key press, may be called from any thread, never blocks on the analytics client and never fails:
// work for the client is posted to the work queue and never awaited.
//
// The analytics client is created on first use, inside a task, so a process where telemetry is
// not allowed (previews, the test runner) never creates one.
class TelemetryRecorder final : public TelemetryRecording {
public:
    // What the client reads to learn whether the user has telemetry on.
    using IsTelemetryEnabled = std::function<bool()>;
    // Creates the client; called at most once, from a task on the work queue. May return null
    // when no analytics service is configured, and then every task does nothing.
    using ClientProvider = std::function<std::shared_ptr<AnalyticsClient>(IsTelemetryEnabled isTelemetryEnabled)>;

    // `processInfo` and `workQueue` must outlive the recorder; tasks already posted keep what
    // they need alive on their own.
    TelemetryRecorder(const os::ProcessInfo& processInfo, WorkQueue& workQueue, ClientProvider clientProvider);

    TelemetryRecorder(const TelemetryRecorder&) = delete;
    TelemetryRecorder& operator=(const TelemetryRecorder&) = delete;

    // False in preview processes and under the test runner; read anew on every call.
    bool isTelemetryAllowedInProcess() const override;
    bool isAnonymousTelemetryEnabled() const;

    // Drops the signal unless telemetry is allowed, switched on and the signal has an effect in
    // analytics; otherwise hands it to the client's `record` in a new task.
    using TelemetryRecording::recordTelemetrySignal;
    void recordTelemetrySignal(TelemetrySignal signal) override;

    // Follows the user's setting. The switch changes even where telemetry is not allowed. Turning
    // telemetry on delivers the pending launch record and the current settings context; otherwise
    // the client is told the switch as it reads it when the task runs.
    void setAnonymousTelemetryEnabled(bool enabled) override;

    // Stores the launch record (kept for a later switch-on), merges its snapshot properties into
    // the settings context and, when telemetry is on, delivers it.
    void recordTelemetryAppLaunch(TelemetryParameters parameters);

    // Merges already allow-listed properties into the settings context and, when telemetry is on,
    // hands exactly these properties (not the merged context) to the client.
    void syncTelemetrySettingsSnapshot(TelemetryParameters properties) override;

    void mergeSettingsSnapshot(const TelemetryParameters& properties) override;

    // Screen views have no analytics effect, so they stop at the mapping and never reach the client.
    void recordTelemetryScreenView(const TelemetryScreen& screen);

    const TelemetryRuntimeState& runtimeState() const { return *state_; }

private:
    struct ClientCell;

    void recordIfItHasEffects(TelemetrySignal signal);
    void startTelemetryClientTask(std::function<void(AnalyticsClient&)> operation);

    const os::ProcessInfo& processInfo_;
    WorkQueue& workQueue_;
    std::shared_ptr<TelemetryRuntimeState> state_;
    std::shared_ptr<ClientCell> clientCell_;
};

}  // namespace torvane
