/*
 * Runs an export into a kept document and later writes that document where the user chose, turning
 * failures into alerts.
 */
#include "Features/Settings/DiagnosticLogsSection.hpp"

#include "Foundation/AtomicFile.hpp"
#include "Foundation/RegularFile.hpp"

namespace torvane {

void DiagnosticLogsSection::exportPressed() {
    try {
        // A throwing export leaves the previous document in place and the dialog flag untouched.
        document_ = export_(lookbackSeconds);
    } catch (const std::exception& error) {
        alert_ = DiagnosticLogExportAlert{"Export Failed", error.what()};
        logger_.error("Diagnostic log export failed: {}", error.what());
        return;
    }
    isExportingLogs_ = true;
    logger_.info("Diagnostic log export started");
}

void DiagnosticLogsSection::save(const std::filesystem::path& destination) {
    isExportingLogs_ = false;
    try {
        // Only a FileWriteError becomes an alert.
        writeFileAtomically(destination, document_);
    } catch (const FileWriteError& error) {
        alert_ = DiagnosticLogExportAlert{"Export Failed", error.what()};
    }
}

}  // namespace torvane
