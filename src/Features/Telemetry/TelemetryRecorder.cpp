#include "Features/Telemetry/TelemetryRecorder.hpp"

#include <mutex>

#include "Features/Telemetry/TelemetrySignalEffects.hpp"
#include "Foundation/WorkQueue.hpp"
#include "OS/ProcessInfo.hpp"
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

// Holds the client once it exists. Shared with posted tasks, so a task that runs after the
// recorder is gone still finds a valid cell.
struct TelemetryRecorder::ClientCell {
    std::mutex mutex;
    ClientProvider provider;
    std::shared_ptr<TelemetryRuntimeState> state;
    std::shared_ptr<AnalyticsClient> client;
    bool created = false;

    std::shared_ptr<AnalyticsClient> obtain() {
        std::lock_guard guard(mutex);
        if (!created) {
            created = true;
            // The client keeps only the state, never the cell, so nothing holds itself alive.
            client = provider([state = state] { return state->isAnonymousTelemetryEnabled(); });
            provider = nullptr;
        }
        return client;
    }
};

TelemetryRecorder::TelemetryRecorder(const os::ProcessInfo& processInfo, WorkQueue& workQueue,
                                     ClientProvider clientProvider)
    : processInfo_(processInfo),
      workQueue_(workQueue),
      state_(std::make_shared<TelemetryRuntimeState>()),
      clientCell_(std::make_shared<ClientCell>()) {
    clientCell_->provider = std::move(clientProvider);
    clientCell_->state = state_;
}

bool TelemetryRecorder::isTelemetryAllowedInProcess() const { return torvane::isTelemetryAllowedInProcess(processInfo_); }

bool TelemetryRecorder::isAnonymousTelemetryEnabled() const { return state_->isAnonymousTelemetryEnabled(); }

void TelemetryRecorder::recordTelemetrySignal(TelemetrySignal signal) {
    if (!isTelemetryAllowedInProcess()) return;
    if (!state_->isAnonymousTelemetryEnabled()) return;
    recordIfItHasEffects(std::move(signal));
}

void TelemetryRecorder::recordTelemetryScreenView(const TelemetryScreen& screen) {
    if (!isTelemetryAllowedInProcess()) return;
    if (!state_->isAnonymousTelemetryEnabled()) return;
    recordIfItHasEffects(TelemetrySignal::screenView(screen));
}

void TelemetryRecorder::recordIfItHasEffects(TelemetrySignal signal) {
    // The client maps the signal again when it applies it; here the mapping only spares a task.
    if (effects(signal).empty()) return;
    startTelemetryClientTask([signal = std::move(signal)](AnalyticsClient& client) {
        client.record(signal.name, signal.parameters);
    });
}

void TelemetryRecorder::setAnonymousTelemetryEnabled(bool enabled) {
    state_->setAnonymousTelemetryEnabled(enabled);
    if (!isTelemetryAllowedInProcess()) return;

    if (enabled) {
        if (auto launchRecord = state_->appLaunched()) {
            // The record stays pending: a later off-and-on delivers it again.
            auto snapshot = state_->settingsSnapshot();
            startTelemetryClientTask([launchParameters = std::move(launchRecord->parameters),
                                      properties = std::move(snapshot.properties)](AnalyticsClient& client) {
                client.appLaunched(launchParameters);
                client.updateSettingsSnapshot(properties);
            });
            return;
        }
    }
    // The switch is read when the task runs, so a quick off-on-off settles on the last value.
    startTelemetryClientTask([state = state_](AnalyticsClient& client) {
        client.setTelemetryEnabled(state->isAnonymousTelemetryEnabled());
    });
}

void TelemetryRecorder::recordTelemetryAppLaunch(TelemetryParameters parameters) {
    state_->setAppLaunched(TelemetrySignal{"app.launched", parameters});
    state_->mergeSettingsSnapshot(TelemetrySettingsSnapshot::filteredProperties(parameters));
    if (!state_->isAnonymousTelemetryEnabled()) return;
    // The start sequence asks the gate first; asking again keeps a stray call from creating a client.
    if (!isTelemetryAllowedInProcess()) return;
    startTelemetryClientTask(
        [parameters = std::move(parameters)](AnalyticsClient& client) { client.appLaunched(parameters); });
}

void TelemetryRecorder::syncTelemetrySettingsSnapshot(TelemetryParameters properties) {
    state_->mergeSettingsSnapshot(properties);
    if (!state_->isAnonymousTelemetryEnabled()) return;
    if (!isTelemetryAllowedInProcess()) return;
    startTelemetryClientTask(
        [properties = std::move(properties)](AnalyticsClient& client) { client.updateSettingsSnapshot(properties); });
}

void TelemetryRecorder::mergeSettingsSnapshot(const TelemetryParameters& properties) {
    state_->mergeSettingsSnapshot(properties);
}

void TelemetryRecorder::startTelemetryClientTask(std::function<void(AnalyticsClient&)> operation) {
    workQueue_.async([cell = clientCell_, operation = std::move(operation)] {
        if (const auto client = cell->obtain()) operation(*client);
    });
}

}  // namespace torvane
