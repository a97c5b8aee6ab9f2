#pragma once

#include <functional>
#include <utility>

#include "Settings/Telemetry/TelemetryRecording.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

// Where a service records its signals. The composition root binds it to the recorder; a test
// binds it to a list, which also sees signals that the recorder keeps inside the process (those
// without an analytics effect).
using TelemetrySignalSink = std::function<void(TelemetrySignal)>;

// Records through `recorder`, which must outlive the sink.
inline TelemetrySignalSink telemetrySignalSink(TelemetryRecording& recorder) {
    return [&recorder](TelemetrySignal signal) { recorder.recordTelemetrySignal(std::move(signal)); };
}

}  // namespace torvane
