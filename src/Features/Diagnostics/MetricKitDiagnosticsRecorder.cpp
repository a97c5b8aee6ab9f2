/*
 * Runs the report backend through a one-way life: not started, started, stopped. Both flags change
 * under one lock, which is also held while the backend starts and stops, so a backend must not
 * call back into the recorder from there on the same thread.
 */
#include "Features/Diagnostics/MetricKitDiagnosticsRecorder.hpp"

namespace torvane {

void InertMetricKitDiagnosticsBackend::start() {
    logger_.info("This system delivers no diagnostic reports; only stored reports are exported");
}

MetricKitDiagnosticsRecorder::MetricKitDiagnosticsRecorder(DiagnosticStateReporter& stateReporter,
                                                           std::shared_ptr<MetricKitDiagnosticStore> store,
                                                           std::unique_ptr<MetricKitDiagnosticsBackend> backend)
    : stateReporter_(stateReporter), store_(std::move(store)), backend_(std::move(backend)) {}

MetricKitDiagnosticsRecorder::~MetricKitDiagnosticsRecorder() { stop(); }

void MetricKitDiagnosticsRecorder::start() {
    std::lock_guard lock(lifecycleLock_);
    if (isStarted_ || hasStopped_) return;
    isStarted_ = true;
    if (backend_) backend_->start();
}

void MetricKitDiagnosticsRecorder::stop() {
    std::lock_guard lock(lifecycleLock_);
    // Stopping before any start leaves `hasStopped_` false, so a later start still works. After a
    // real stop, the destructor's call ends here.
    if (!isStarted_) return;
    stateReporter_.endAll();
    if (backend_) backend_->stop();
    isStarted_ = false;
    hasStopped_ = true;
}

bool MetricKitDiagnosticsRecorder::isStarted() const {
    std::lock_guard lock(lifecycleLock_);
    return isStarted_;
}

bool MetricKitDiagnosticsRecorder::hasStopped() const {
    std::lock_guard lock(lifecycleLock_);
    return hasStopped_;
}

}  // namespace torvane
