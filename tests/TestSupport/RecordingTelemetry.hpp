#pragma once

#include <memory>
#include <vector>

#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "OS/FakeProcessInfo.hpp"

namespace torvane::testing {

// A telemetry recorder whose tasks wait on a manual queue and reach a recording analytics client.
// Telemetry is allowed in this process unless a test sets a variable of the process gate in
// `processInfo` (previews, the test runner).
struct RecordingTelemetry {
    // Runs the pending telemetry tasks and returns the signals recorded so far, in order.
    std::vector<TelemetrySignal> signals() {
        queue.runAll();
        return client->recordedSignals();
    }

    os::FakeProcessInfo processInfo;
    ManualWorkQueue queue;
    std::shared_ptr<RecordingAnalyticsClient> client = std::make_shared<RecordingAnalyticsClient>();
    TelemetryRecorder recorder{processInfo, queue, [client = client](auto) { return client; }};
};

}  // namespace torvane::testing
