#include "Features/Diagnostics/MetricKitDiagnosticsRecorder.hpp"

namespace torvane {

void MetricKitDiagnosticsRecorder::start() {
    std::lock_guard lock(lifecycleLock_);
    if (isStarted_ || hasStopped_) return;
    isStarted_ = true;
}

void MetricKitDiagnosticsRecorder::stop() {
    std::lock_guard lock(lifecycleLock_);
    if (!isStarted_) return;
    stateReporter_.endAll();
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
