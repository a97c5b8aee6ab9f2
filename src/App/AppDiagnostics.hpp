#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Features/Diagnostics/MetricKitDiagnosticsRecorder.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "OS/Linux/FileLogStore.hpp"
#include "OS/MainBundle.hpp"
#include "OS/ProcessInfo.hpp"
#include "Platform/Diagnostics/DiagnosticStateReporter.hpp"

namespace torvane {

// What the program keeps about its own health: the diagnostic report recorder (this desktop
// delivers no reports; the store keeps, and the export reads, any that earlier runs or other tools
// left in the support folder) and the redacted export of the log the settings window saves.
// Main thread; everything passed in must outlive it.
class AppDiagnostics {
public:
    struct Environment {
        DiagnosticStateReporter& stateReporter;
        std::shared_ptr<os::FileLogStore> logStore;
        // This run's own lines: what the export reads when the file store cannot be read.
        std::shared_ptr<const LogStore> processLog;
        const std::filesystem::path& supportFolder;
        const os::ProcessInfo& processInfo;
        const os::BundleInfo& mainBundle;
        const Clock& clock;
        Logger appLog;
    };

    explicit AppDiagnostics(const Environment& environment);
    AppDiagnostics(const AppDiagnostics&) = delete;
    AppDiagnostics& operator=(const AppDiagnostics&) = delete;

    MetricKitDiagnosticsRecorder& recorder() { return *recorder_; }
    // The diagnostic log of the last `lookbackSeconds`, redacted, with the stored reports: the
    // UTF-8 text the settings window saves. The log is read from the files ("system": every run's
    // lines) or, when one of them cannot be read, from this run's lines ("current-process").
    // Throws `LogStoreError` when neither can be read.
    std::string exportLog(double lookbackSeconds) const;

private:
    std::shared_ptr<os::FileLogStore> logStore_;
    std::shared_ptr<const LogStore> processLog_;
    const os::ProcessInfo& processInfo_;
    const os::BundleInfo& mainBundle_;
    const Clock& clock_;
    std::unique_ptr<MetricKitDiagnosticsRecorder> recorder_;
};

}  // namespace torvane
