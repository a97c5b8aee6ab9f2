#pragma once

#include <memory>
#include <mutex>

#include "Features/Diagnostics/MetricKitDiagnosticStore.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"

namespace torvane {

// Where the system's diagnostic reports come from. A backend hands each payload to the store on
// the recorder's persistence queue; `start` and `stop` are each called at most once.
class MetricKitDiagnosticsBackend {
public:
    virtual ~MetricKitDiagnosticsBackend() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The backend of a system that delivers no diagnostic reports to programs (Linux): it subscribes
// to nothing, so nothing is ever stored, and says so in the log once.
class InertMetricKitDiagnosticsBackend final : public MetricKitDiagnosticsBackend {
public:
    explicit InertMetricKitDiagnosticsBackend(Logger logger) : logger_(std::move(logger)) {}
    void start() override;
    void stop() override {}

private:
    Logger logger_;
};

// Collects the system's diagnostic reports while the program runs, through its backend into the
// store, and owns the program's diagnostic state reporting: stopping closes every open state.
class MetricKitDiagnosticsRecorder {
public:
    MetricKitDiagnosticsRecorder(DiagnosticStateReporter& stateReporter, std::shared_ptr<MetricKitDiagnosticStore> store,
                                 std::unique_ptr<MetricKitDiagnosticsBackend> backend);
    // Stops as `stop` does.
    ~MetricKitDiagnosticsRecorder();
    MetricKitDiagnosticsRecorder(const MetricKitDiagnosticsRecorder&) = delete;
    MetricKitDiagnosticsRecorder& operator=(const MetricKitDiagnosticsRecorder&) = delete;

    DiagnosticStateReporter& stateReporter() { return stateReporter_; }
    const std::shared_ptr<MetricKitDiagnosticStore>& store() const { return store_; }

    // Starts the backend once, and never after `stop`.
    void start();
    // Ends every open diagnostic state and stops the backend; only after `start`, once.
    void stop();
    bool isStarted() const;
    bool hasStopped() const;

private:
    DiagnosticStateReporter& stateReporter_;
    std::shared_ptr<MetricKitDiagnosticStore> store_;
    std::unique_ptr<MetricKitDiagnosticsBackend> backend_;
    mutable std::mutex lifecycleLock_;
    bool isStarted_ = false;
    bool hasStopped_ = false;
};

}  // namespace torvane
