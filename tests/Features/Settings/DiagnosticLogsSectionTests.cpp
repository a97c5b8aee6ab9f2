/*
 * Tests a settings section that exports diagnostic logs in two steps: a press calls the injected
 * exporter and keeps its text, and a later save writes that text to the chosen path. A counting
 * exporter and an in-memory log store let the tests see how often an export ran and what was
 * logged. A failure in either step ends in an alert.
 */
#include <gtest/gtest.h>

#include "Features/Settings/DiagnosticLogsSection.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/RegularFile.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::diagnostic_logs_section_tests {
namespace {

TEST(DiagnosticLogsSectionTests, ExportsAFreshTextAndSavesItWhereTheUserChose) {
    auto logs = std::make_shared<MemoryLogStore>();
    int exports = 0;
    std::vector<double> lookbacks;
    DiagnosticLogsSection section(
        [&](double lookback) {
            lookbacks.push_back(lookback);
            return "export " + std::to_string(++exports) + "\n";
        },
        Logger("App", logs, [] { return WallTime{}; }));
    // Closing the dialog drops the first text, so the second press must call the exporter again;
    // "export 2" in the file proves that.
    section.exportPressed();
    EXPECT_TRUE(section.isExportingLogs());
    section.dialogClosed();
    section.exportPressed();

    testing::TemporaryDirectory folder;
    const auto destination = folder.path() / "Torvane Diagnostics.txt";
    section.save(destination);
    EXPECT_FALSE(section.isExportingLogs());
    EXPECT_EQ(readFile(destination), "export 2\n");
    EXPECT_EQ(lookbacks, (std::vector<double>{1800, 1800}));
    EXPECT_EQ(section.alert(), std::nullopt);
    EXPECT_EQ(logs->messages(), (std::vector<std::string>{"Diagnostic log export started", "Diagnostic log export started"}));
}

TEST(DiagnosticLogsSectionTests, AFailedExportOrSaveShowsTheAlert) {
    auto logs = std::make_shared<MemoryLogStore>();
    // The return type is spelled out because a body that just throws would be deduced as void.
    DiagnosticLogsSection section([](double) -> std::string { throw LogStoreError("The log file cannot be read."); },
                                  Logger("App", logs, [] { return WallTime{}; }));
    section.exportPressed();
    EXPECT_FALSE(section.isExportingLogs());
    EXPECT_EQ(section.alert(), (DiagnosticLogExportAlert{"Export Failed", "The log file cannot be read."}));
    EXPECT_EQ(logs->messages(), std::vector<std::string>{"Diagnostic log export failed: The log file cannot be read."});
    // Dismissed here so that the alert checked below can come from the save alone.
    section.dismissAlert();
    EXPECT_EQ(section.alert(), std::nullopt);

    testing::TemporaryDirectory folder;
    section.save(folder.path());  // a folder is no place for the file
    ASSERT_TRUE(section.alert());
    EXPECT_EQ(section.alert()->title, "Export Failed");
}

}  // namespace
}  // namespace torvane::diagnostic_logs_section_tests
