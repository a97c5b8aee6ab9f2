#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"

namespace torvane {

enum class MetricKitReportKind { diagnostic, metric };

// "diagnostic", "metric".
std::string_view rawValue(MetricKitReportKind kind);
std::optional<MetricKitReportKind> metricKitReportKindFromRawValue(std::string_view text);

struct MetricKitDiagnosticRetentionPolicy {
    int maximumPayloadCount = 20;
    double maximumAge = 2'592'000;  // 30 days, in seconds

    bool operator==(const MetricKitDiagnosticRetentionPolicy&) const = default;
};

// One payload file found in the folder.
struct DiagnosticFileMetadata {
    std::filesystem::path url;
    WallTime receivedAt;
    MetricKitReportKind kind = MetricKitReportKind::diagnostic;
};

// One stored payload as the log export reads it back.
struct StoredMetricKitDiagnostic {
    std::string fileName;
    WallTime receivedAt;
    std::string data;
    MetricKitReportKind kind = MetricKitReportKind::diagnostic;

    bool operator==(const StoredMetricKitDiagnostic&) const = default;
};

// The time and kind written into a payload file's name ("metric-kit-<kind>-<ms>-<UUID>.json").
std::optional<WallTime> metricKitFileTime(const std::filesystem::path& url);
MetricKitReportKind metricKitFileKind(const std::filesystem::path& url);

// Keeps the system's diagnostic report payloads as JSON files, so they survive restarts and can
// go with a diagnostic log export: at most 20 files, none older than 30 days, pruned on every
// store. Only regular files of the expected names are listed, read or removed: links, pipes,
// folders and hidden files in the folder are left alone. One lock serialises the writers (on the
// persistence queue) and the export.
class MetricKitDiagnosticStore {
public:
    // A payload file larger than this is never read: no system report comes near it.
    static constexpr std::uintmax_t maximumPayloadSize = 8 * 1024 * 1024;

    // `directory` is created by the first store operation, not before. `logger` is "App".
    MetricKitDiagnosticStore(std::filesystem::path directory, Logger logger, std::function<WallTime()> now,
                             MetricKitDiagnosticRetentionPolicy retentionPolicy = {});

    // "<support folder>/Diagnostics/MetricKit".
    static std::filesystem::path directoryIn(const std::filesystem::path& supportFolder);

    const std::filesystem::path& directoryURL() const { return directoryURL_; }
    // A new file for a payload of `kind` stored at `date` (a new UUID on every call).
    std::filesystem::path fileURL(MetricKitReportKind kind, WallTime date) const;

    struct Listing {
        std::vector<DiagnosticFileMetadata> files;
        int failures = 0;
    };
    // Both expect `lock()` held.
    Listing listFiles() const;
    int prune(WallTime now);

    // Called on the persistence queue; failures are counted and logged, never raised.
    void storePayloads(const std::vector<std::string>& payloads, MetricKitReportKind kind);
    void storeReport(const std::string& data, MetricKitReportKind kind);

    struct Contents {
        // Newest first; equal times by file name, the greater first.
        std::vector<StoredMetricKitDiagnostic> payloads;
        int unreadableCount = 0;
    };
    // Lists and reads every payload under the lock; a file that cannot be read (or is too large)
    // only counts as unreadable.
    Contents readStoredPayloads() const;

    std::mutex& lock() const { return lock_; }

private:
    bool createDirectory() const;
    bool writePayload(const std::string& data, MetricKitReportKind kind, WallTime now) const;

    std::filesystem::path directoryURL_;
    Logger logger_;
    std::function<WallTime()> now_;
    MetricKitDiagnosticRetentionPolicy retentionPolicy_;
    mutable std::mutex lock_;
};

}  // namespace torvane
