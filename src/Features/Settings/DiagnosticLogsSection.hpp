#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/Logger.hpp"

namespace torvane {

// The alert the section shows when an export or its saving fails.
struct DiagnosticLogExportAlert {
    std::string title;
    std::string message;

    bool operator==(const DiagnosticLogExportAlert&) const = default;
};

// The Advanced page's diagnostic logs section without its view: runs the export, hands the text
// to the save dialog and reports a failure of either step in an alert. Main thread.
class DiagnosticLogsSection {
public:
    static constexpr double lookbackSeconds = 1800;
    static constexpr std::string_view proposedFileName = "Torvane Diagnostics";

    // Produces the export text, or throws with a sentence that says why it cannot.
    using Export = std::function<std::string(double lookbackSeconds)>;

    // `logger` is "App".
    DiagnosticLogsSection(Export exportLog, Logger logger) : export_(std::move(exportLog)), logger_(std::move(logger)) {}

    // "Export...": a fresh export; on success the save dialog is to be shown.
    void exportPressed();
    // The user chose where to save: the exported text is written there (through a temporary file).
    void save(const std::filesystem::path& destination);
    // The dialog was closed without saving.
    void dialogClosed() { isExportingLogs_ = false; }
    void dismissAlert() { alert_.reset(); }

    bool isExportingLogs() const { return isExportingLogs_; }
    const std::string& exportDocument() const { return document_; }
    const std::optional<DiagnosticLogExportAlert>& alert() const { return alert_; }

private:
    Export export_;
    Logger logger_;
    std::string document_;
    bool isExportingLogs_ = false;
    std::optional<DiagnosticLogExportAlert> alert_;
};

}  // namespace torvane
