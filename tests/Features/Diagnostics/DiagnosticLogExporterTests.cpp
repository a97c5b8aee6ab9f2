/*
 * Checks how a diagnostic export is put together and what is stripped from it. The redaction is
 * tested first on its own, against exact before-and-after pairs and then against the program's
 * message formats filled with telltale values. The export tests then run log entries and stored
 * report files through the same redaction and compare the resulting text. They use a fixed time,
 * one log store in memory and one that always throws, so both the output and the fallback between
 * stores can be predicted.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "Features/Diagnostics/DiagnosticLogExporter.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::diagnostic_log_exporter_tests {
namespace {

using namespace std::chrono_literals;

TEST(DiagnosticLogRedactionTests, RedactsKeysHomePathsAndMultiLineValues) {
    // /root lies under neither /home nor /Users, so it is passed in as the home folder to redact.
    // Paths under the other two are redacted whatever the user's name is.
    const DiagnosticLogRedaction redaction("/root");
    // A value runs on until a key that may stay in the clear, or to the end of the message, and
    // takes other text with it. In the first row the target's value swallows window=Untitled and
    // stops at active=, leaving one mark for both. In the second, count=2 goes along with the
    // window list before it, while in the windows=[A\nB] row count=2 comes before the list and is
    // kept.
    const std::vector<std::pair<std::string, std::string>> table{
        // The key forms.
        {"switch target=Notes window=Untitled active=true reason=hotkey", "switch target=<redacted> active=true reason=hotkey"},
        {"focus app=Safari title=Inbox - Mail windows=[a, b] count=2", "focus app=<redacted> windows=<redacted>"},
        {"workspace-placement app=Finder owner=123 count=3", "workspace-placement app=<redacted> count=3"},
        {"candidates=[Safari, Mail] active=1", "candidates=<redacted>"},
        // A home path runs to a quote or the end of its line, blanks and all.
        {"path [/Users/bob/x] end", "path [/Users/<redacted>"},
        {"settings file \"/home/alice/My Settings/settings.json\" loaded", "settings file \"/home/<redacted>\" loaded"},
        {"saved /root/.config/torvane/x", "saved /root/<redacted>"},
        {"two /home/a and '/home/b c' here", "two /home/<redacted>'/home/<redacted>' here"},
        // Values with line breaks are redacted whole.
        {"focus app=Mail title=Line one\nLine two active=true", "focus app=<redacted> active=true"},
        {"space-change-warm app=X count=2 windows=[A\nB]", "space-change-warm app=<redacted> count=2 windows=<redacted>"},
        {"switch target=Report\nDraft reason=hotkey", "switch target=<redacted> reason=hotkey"},
        // Nothing to redact.
        {"Command API listening for dev.brandvik.Torvane.debug", "Command API listening for dev.brandvik.Torvane.debug"},
    };
    for (const auto& [logged, exported] : table) EXPECT_EQ(redaction.redactMessage(logged), exported) << logged;

    // Payload text follows the same rule for home paths: with no closing quote the path runs to
    // the end, so the trailing "(deleted)" goes with it.
    EXPECT_EQ(redaction.redactPayloadText("file:///Users/alice/x (deleted)"), "file:///Users/<redacted>");
    EXPECT_EQ(redaction.redactPayloadText("/home/a/b"), "/home/<redacted>");
    EXPECT_EQ(redaction.redactPayloadText("window=Untitled"), "window=<redacted>");
}

// Every line the program writes with an app name, a window title, a path or a notice's text in
// it, filled with telltale values: none of them may be left in the export.
TEST(DiagnosticLogRedactionTests, NoLineTheProgramWritesLeaksANameTitleOrPath) {
    // The three values share the word "Secret", and the title also has a line break, so a
    // redaction that stopped at the end of the first line would leave "second line" behind.
    const std::string app = "Secret App";
    const std::string title = "Secret Title\nsecond line";
    const std::string path = "/home/alice/Secret Folder/file.txt";
    // The texts repeat the program's message formats by hand, so a new message that carries such a
    // value is covered here once its format is added to the list.
    const std::vector<std::string> lines{
        fmt::format("AX focus {} failed for {} window {}: {}", "raise", app, title, "kAXErrorCannotComplete"),
        fmt::format("Activation request failed for {}", app),
        fmt::format("Could not find running app for {}", app),
        fmt::format("Could not resolve app URL for destination open: {}", app),
        fmt::format("Could not resolve app URL for {}", app),
        fmt::format("Destination open failed for {}: {} {}", path, app, "error"),
        fmt::format("Focus fallback for {}: missing AX handle", app),
        fmt::format("Frontmost app is now {} ({}).", app, "com.example.secret"),
        fmt::format("Hotkey registration failed for {}: {}", app, "in use"),
        fmt::format("Process-manager activation failed for {}: {}", app, "refused"),
        fmt::format("Registered {} as {}", "app:name:" + app, "Hyper+S"),
        fmt::format("Received {} URL{} to open: {}.", 1, "", "torvane://focus/app?name=Secret%20App"),
        fmt::format("{} failed for {}: {}", "Launch", app, "not found"),
        fmt::format("Failed to save settings: The file \"{}\" could not be written.", path),
        fmt::format("Moved the unreadable settings file {} aside to {} before saving", path, path + ".bak"),
        fmt::format("Torvane {} started as the {} variant with the settings file \"{}\".", "0.1.0", "debug", path),
        fmt::format("Diagnostic log export failed: {}", path),
        fmt::format("SpaceCycleDiagnostics private-focus-succeeded app={} title=\"{}\"", app, title),
        fmt::format("SpaceCycleDiagnostics cache-restored app={} cgWindowID={} elementID={}", app, 4, 5),
        fmt::format("SpaceCycleDiagnostics single-ax-window app={} active={} window={}", app, true, title),
        fmt::format("workspace-focus transaction-complete workspace={} foregrounded={}/{} app={} window={}", 1, 1, 2, app, title),
        fmt::format("workspace-placement committed workspace={} operation={} placementCount={} app={}", 1, "show", 2, app),
        "Notice: Opened " + title,
        "Launching " + app,
        "Focused " + title,
        "Opened " + title,
        "Activated " + app + "; window switching needs Accessibility permission",
    };
    // No home folder is given this time, and the paths under /home/alice must still be hidden.
    const DiagnosticLogRedaction redaction;
    for (const auto& line : lines) {
        const auto exported = redaction.redactMessage(line);
        // The values are searched for in pieces, because a redaction that removes just part of a
        // name or path would pass a search for the whole value.
        for (const std::string secret : {"Secret", "second line", "alice"}) {
            EXPECT_EQ(exported.find(secret), std::string::npos) << line << "\n-> " << exported;
        }
    }
    // The loop above would also pass if whole messages were blanked. These two exact results show
    // that the fixed words around a name remain, so an exported line still tells what happened.
    EXPECT_EQ(redaction.redactMessage("Focus fallback for Mail: missing AX handle"), "Focus fallback for <redacted>: missing AX handle");
    EXPECT_EQ(redaction.redactMessage("Registered app:name:Mail as Hyper+M"), "Registered <redacted> as Hyper+M");
}

// A log store that cannot be read.
class BrokenLogStore final : public LogStore {
public:
    // Entries are dropped, since this store exists for its failing read.
    void append(const LogEntry&) override {}
    std::vector<LogEntry> entries(WallTime, std::optional<std::set<std::string>>) const override {
        throw LogStoreError("The log file cannot be read.");
    }
};

class DiagnosticLogExporterTests : public ::testing::Test {
protected:
    void log(WallTime time, LogLevel level, std::string category, std::string message) {
        logs.append({time, level, std::string(loggingSubsystem), std::move(category), std::move(message)});
    }
    // The clock, the bundle details and the redaction are all fixed here, which lets a test
    // compare a complete export character by character.
    DiagnosticLogExporter::Context context() const {
        return {now, os::BundleInfo{"dev.brandvik.Torvane.debug", {{"CFBundleShortVersionString", "0.1.0"}, {"CFBundleVersion", "7"}}},
                DiagnosticLogRedaction()};
    }

    // Noon UTC on 10 March 2026, printed in the export as 2026-03-10T12:00:00.000Z. The tests
    // place their entries by subtracting from it.
    const WallTime now = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + 12h;
    MemoryLogStore logs;
    BrokenLogStore broken;
    testing::TemporaryDirectory temporary;
    // The store's path is taken from temporary, so that member has to be declared first.
    MetricKitDiagnosticStore store{temporary.path() / "MetricKit", Logger(), [] { return WallTime{}; }};
};

TEST_F(DiagnosticLogExporterTests, RendersTheRecentLinesOfExportedCategoriesAndTheStoredReports) {
    // The export looks back 1800 seconds from 12:00, so it begins at 11:30 and this entry of 11:29
    // is left out.
    log(now - 31min, LogLevel::info, "App", "too old");
    log(now - 10min, LogLevel::info, "Switching", "switch target=Notes reason=hotkey");
    // This entry lies well inside the lookback and is an error, yet it is missing from the
    // expected text: its category is not one of those exported.
    log(now - 9min, LogLevel::error, "Telemetry", "PostHog telemetry queued usage_daily");
    // Twelve o'clock less 8 minutes plus 250 ms gives 11:52:00.250, which checks that the
    // milliseconds are printed.
    log(now - 8min + 250ms, LogLevel::defaultLevel, "App", "Notice: Moved Mail");
    std::filesystem::create_directories(temporary.path() / "MetricKit");
    // The keys are written in the order z, path, a. The report comes out indented with its keys
    // sorted and its home path redacted, so it is parsed and printed again and not copied.
    std::ofstream(temporary.path() / "MetricKit" / "metric-kit-metric-5000-B.json") << R"({"z":1,"path":"/home/a/b","a":[true,null]})";
    // A report that is not JSON still counts among the stored reports and keeps its heading, but
    // its raw content is replaced by a fixed line, so no unparsed text gets out.
    std::ofstream(temporary.path() / "MetricKit" / "metric-kit-diagnostic-5000-A.json") << "not json";

    // The stores are tried in order. The first one throws, so the entries come from the second,
    // and the Scope line names the store that was actually read.
    const auto text = DiagnosticLogExporter::exportText({{"system", &broken}, {"current-process", &logs}}, store, 1800, context());
    // Both report names carry the time 5000, so the names decide the order: "metric-kit-metric" is
    // greater than "metric-kit-diagnostic" and is listed first.
    EXPECT_EQ(text,
              "Torvane Diagnostic Logs\n"
              "Generated: 2026-03-10T12:00:00.000Z\n"
              "Bundle: dev.brandvik.Torvane.debug\n"
              "Version: 0.1.0 (7)\n"
              "Scope: current-process\n"
              "Lookback: 30 minutes\n"
              "Privacy: app names, window names, file paths, candidate lists, and user-home paths are redacted.\n"
              "\n"
              "2026-03-10T11:50:00.000Z info [Switching] switch target=<redacted> reason=hotkey\n"
              "2026-03-10T11:52:00.250Z default [App] Notice: <redacted>\n"
              "\n"
              "MetricKit Reports\n"
              "Stored reports: 2\n"
              "\n"
              "--- metric-kit-metric-5000-B.json [metric] ---\n"
              "{\n  \"a\": [\n    true,\n    null\n  ],\n  \"path\": \"/home/<redacted>\",\n  \"z\": 1\n}\n"
              "\n"
              "--- metric-kit-diagnostic-5000-A.json [diagnostic] ---\n"
              "<unreadable MetricKit payload omitted>\n");
}

TEST_F(DiagnosticLogExporterTests, AnEmptyExportIsStillComplete) {
    // The arguments stand for no entries, no reports, two unreadable payloads and a lookback of 90
    // seconds. Whole minutes are printed, so 90 seconds reads as 1, and the unreadable payloads
    // are mentioned even though the report count is 0.
    const auto text = DiagnosticLogExporter::renderText({}, "system", {}, 2, 90, context());
    EXPECT_NE(text.find("Lookback: 1 minutes\n"), std::string::npos);
    EXPECT_NE(text.find("\nNo matching log entries found.\n\nMetricKit Reports\nStored reports: 0\n"
                        "Unreadable stored payloads omitted: 2\nNo stored MetricKit reports found.\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("found.\n"));
}

TEST_F(DiagnosticLogExporterTests, NoReadableStoreRaisesTheLastError) {
    // With no other store to turn to, the read error reaches the caller instead of becoming an
    // export that looks merely empty.
    EXPECT_THROW(DiagnosticLogExporter::exportText({{"system", &broken}}, store, 1800, context()), LogStoreError);
}

TEST_F(DiagnosticLogExporterTests, VersionTextTakesWhatTheBundleHas) {
    // With no short version the build number stands alone, without the parentheses it has in
    // "0.1.0 (7)".
    EXPECT_EQ(DiagnosticLogExporter::versionText(os::BundleInfo{std::nullopt, {{"CFBundleVersion", "7"}}}), "7");
    // The same key holding the number 7 instead of a string is treated as absent, which leaves
    // nothing to show.
    EXPECT_EQ(DiagnosticLogExporter::versionText(os::BundleInfo{std::nullopt, {{"CFBundleVersion", 7}}}), "unknown");
}

}  // namespace
}  // namespace torvane::diagnostic_log_exporter_tests
