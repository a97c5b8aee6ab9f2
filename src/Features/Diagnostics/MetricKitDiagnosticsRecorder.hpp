#pragma once

#include <mutex>

#include "Features/Diagnostics/DiagnosticStateReporter.hpp"

namespace torvane {

// Collects the system's diagnostic reports while the program runs and owns the program's one
// diagnostic state reporter. No report source exists on this platform yet, so starting and
// stopping only mark the lifecycle; stopping still closes every open diagnostic state. Its marks
// are guarded by a lock because a report source delivers from its own queue.
class MetricKitDiagnosticsRecorder {
public:
    explicit MetricKitDiagnosticsRecorder(DiagnosticStateReporter& stateReporter) : stateReporter_(stateReporter) {}

    DiagnosticStateReporter& stateReporter() { return stateReporter_; }

    // Once only, and never after `stop`.
    void start();
    // Ends every open diagnostic state; once only, and only after `start`.
    void stop();
    bool isStarted() const;
    bool hasStopped() const;

private:
    DiagnosticStateReporter& stateReporter_;
    mutable std::mutex lifecycleLock_;
    bool isStarted_ = false;
    bool hasStopped_ = false;
};

}  // namespace torvane
