/*
 * Sets up the diagnostic recorder at construction and, on request, joins the logs and the
 * recorder's store into one export text. The recorder gets an inert backend and a store in a
 * directory derived from the support folder.
 */
#include "App/AppDiagnostics.hpp"

#include "Features/Diagnostics/DiagnosticLogExporter.hpp"

namespace torvane {

// The store's time callback captures the clock itself and not `environment`, which may be gone
// once the constructor returns.
AppDiagnostics::AppDiagnostics(const Environment& environment)
    : logStore_(environment.logStore),
      processLog_(environment.processLog),
      processInfo_(environment.processInfo),
      mainBundle_(environment.mainBundle),
      clock_(environment.clock),
      recorder_(std::make_unique<MetricKitDiagnosticsRecorder>(
          environment.stateReporter,
          std::make_shared<MetricKitDiagnosticStore>(MetricKitDiagnosticStore::directoryIn(environment.supportFolder),
                                                     environment.appLog,
                                                     [&clock = environment.clock] { return clock.wallNow(); }),
          std::make_unique<InertMetricKitDiagnosticsBackend>(environment.appLog))) {}

std::string AppDiagnostics::exportLog(double lookbackSeconds) const {
    // Built anew at each call, so the context carries the time of this export.
    const DiagnosticLogExporter::Context context{clock_.wallNow(), mainBundle_,
                                                 DiagnosticLogRedaction(processInfo_.homeDirectory().string())};
    return DiagnosticLogExporter::exportText({{"system", logStore_.get()}, {"current-process", processLog_.get()}},
                                             *recorder_->store(), lookbackSeconds, context);
}

}  // namespace torvane
