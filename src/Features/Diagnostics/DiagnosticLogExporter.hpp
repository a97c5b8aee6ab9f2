#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Diagnostics/DiagnosticLogRedaction.hpp"
#include "Features/Diagnostics/MetricKitDiagnosticStore.hpp"
#include "Foundation/Logger.hpp"
#include "OS/BundleReader.hpp"

namespace torvane {

// One place log lines are read from, with the label the export's header shows for it.
struct DiagnosticLogScope {
    std::string label;  // "system", "current-process"
    const LogStore* store = nullptr;
};

// One exported log line: its message already redacted.
struct DiagnosticLogEntry {
    WallTime date;
    std::string category;
    std::string level;
    std::string message;

    bool operator==(const DiagnosticLogEntry&) const = default;
};

// The text a user saves from the settings window and sends with a support request: the
// program's own log lines of a recent period (all categories but "Telemetry"), redacted, then the
// stored diagnostic reports, redacted and pretty-printed with sorted keys.
//
// Each line is redacted by `DiagnosticLogRedaction` (the program's sentence-form lines, home paths
// up to a quote or the line's end, the key=value forms, values with line breaks whole). The reports
// are those `MetricKitDiagnosticStore` keeps (regular files of its own names only, each read within
// a size limit); Linux delivers no such reports, so the recorder's backend is inert.
class DiagnosticLogExporter {
public:
    struct Context {
        WallTime now;
        os::BundleInfo bundle;
        DiagnosticLogRedaction redaction;
    };

    static const std::set<std::string>& exportedCategories();

    // Reads the first scope that can be read; the error of the last scope when none can
    // (`LogStoreError`). Returns the UTF-8 text.
    static std::string exportText(const std::vector<DiagnosticLogScope>& scopes, const MetricKitDiagnosticStore& store,
                                  double lookbackSeconds, const Context& context);

    static std::vector<DiagnosticLogEntry> readEntries(const LogStore& store, double lookbackSeconds, const Context& context);
    static std::string renderText(const std::vector<DiagnosticLogEntry>& entries, std::string_view scopeLabel,
                                  const std::vector<StoredMetricKitDiagnostic>& payloads, int unreadableCount,
                                  double lookbackSeconds, const Context& context);
    static std::vector<std::string> metricKitSection(const std::vector<StoredMetricKitDiagnostic>& payloads,
                                                     int unreadableCount, const DiagnosticLogRedaction& redaction);
    static std::string payloadText(std::string_view bytes, const DiagnosticLogRedaction& redaction);
    static std::string versionText(const os::BundleInfo& bundle);
};

}  // namespace torvane
