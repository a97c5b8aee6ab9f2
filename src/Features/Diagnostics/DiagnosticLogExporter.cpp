/*
 * Builds the diagnostic text in two stages: exportText() gathers log entries and stored reports,
 * then renderText() lays them out under a header. Log messages go through redaction as they are
 * read, so renderText() prints entries as given, while report bytes stay raw until payloadText()
 * parses and redacts them. The functions are static and take the time, bundle details and
 * redaction rules through Context.
 */
#include "Features/Diagnostics/DiagnosticLogExporter.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"

namespace torvane {
namespace {

constexpr std::string_view unreadablePayload = "<unreadable MetricKit payload omitted>";

// Walks the JSON tree in place and replaces string values; object keys, numbers, booleans and
// nulls stay as they are. The new text is built before the assignment, so the reference into the
// old string is not used once it is overwritten.
void redactStrings(nlohmann::json& value, const DiagnosticLogRedaction& redaction) {
    if (value.is_string()) {
        value = redaction.redactPayloadText(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (auto& element : value) redactStrings(element, redaction);
    }
}

}  // namespace

const std::set<std::string>& DiagnosticLogExporter::exportedCategories() {
    static const std::set<std::string> categories{"Accessibility", "App", "Hotkeys", "SpaceDiagnostics", "Switching"};
    return categories;
}

std::vector<DiagnosticLogEntry> DiagnosticLogExporter::readEntries(const LogStore& store, double lookbackSeconds,
                                                                   const Context& context) {
    const WallTime since =
        context.now - std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(lookbackSeconds));
    std::vector<DiagnosticLogEntry> entries;
    for (const auto& entry : store.entries(since, exportedCategories())) {
        // The query names no subsystem, so lines of other subsystems are dropped here. The
        // category is checked again, so the export does not depend on the store's own filtering.
        if (entry.subsystem != loggingSubsystem || !exportedCategories().contains(entry.category)) continue;
        entries.push_back({entry.time, entry.category, std::string(rawValue(entry.level)),
                           context.redaction.redactMessage(entry.message)});
    }
    return entries;
}

std::string DiagnosticLogExporter::exportText(const std::vector<DiagnosticLogScope>& scopes,
                                              const MetricKitDiagnosticStore& store, double lookbackSeconds,
                                              const Context& context) {
    std::optional<std::vector<DiagnosticLogEntry>> entries;
    std::string label;
    std::exception_ptr lastError;
    for (const auto& scope : scopes) {
        if (!scope.store) continue;
        // The first store that reads without a LogStoreError wins, even with no entries: an empty
        // result is an answer, and later scopes are not tried. Other exceptions end the export at
        // once.
        try {
            entries = readEntries(*scope.store, lookbackSeconds, context);
            label = scope.label;
            break;
        } catch (const LogStoreError&) {
            lastError = std::current_exception();
        }
    }
    if (!entries) {
        // With two failing stores the second one's error is rethrown; the general error below is
        // for a list that is empty or holds only null stores.
        if (lastError) std::rethrow_exception(lastError);
        throw LogStoreError("No log store can be read.");
    }
    const auto contents = store.readStoredPayloads();
    return renderText(*entries, label, contents.payloads, contents.unreadableCount, lookbackSeconds, context);
}

std::string DiagnosticLogExporter::payloadText(std::string_view bytes, const DiagnosticLogRedaction& redaction) {
    try {
        auto value = parseJson(bytes);
        // A bare string or number is valid JSON but is not accepted as a report, so it gets the
        // same mark as bytes that do not parse.
        if (!value.is_structured()) return std::string(unreadablePayload);
        redactStrings(value, redaction);
        return encodeJson(value, JsonStyle::prettySortedKeys);
    } catch (const CodecError&) {
        // None of the raw bytes are returned, so one unreadable report costs its own block and not
        // the whole export.
        return std::string(unreadablePayload);
    } catch (const nlohmann::json::exception&) {
        return std::string(unreadablePayload);
    }
}

std::vector<std::string> DiagnosticLogExporter::metricKitSection(const std::vector<StoredMetricKitDiagnostic>& payloads,
                                                                 int unreadableCount, const DiagnosticLogRedaction& redaction) {
    std::vector<std::string> lines{"MetricKit Reports", fmt::format("Stored reports: {}", payloads.size())};
    // Added before the empty check, so with no readable payload and 2 unreadable ones the section
    // still says that 2 were omitted.
    if (unreadableCount >= 1) lines.push_back(fmt::format("Unreadable stored payloads omitted: {}", unreadableCount));
    if (payloads.empty()) {
        lines.emplace_back("No stored MetricKit reports found.");
        return lines;
    }
    for (const auto& payload : payloads) {
        lines.emplace_back();
        lines.push_back(fmt::format("--- {} [{}] ---", payload.fileName, rawValue(payload.kind)));
        lines.push_back(payloadText(payload.data, redaction));
    }
    return lines;
}

// Version 1.4 with build 52 gives "1.4 (52)"; if only one of them is present, it stands alone.
std::string DiagnosticLogExporter::versionText(const os::BundleInfo& bundle) {
    const auto version = bundle.text(os::BundleInfoKey::shortVersion);
    const auto build = bundle.text(os::BundleInfoKey::version);
    if (version && build) return fmt::format("{} ({})", *version, *build);
    if (version) return *version;
    if (build) return *build;
    return "unknown";
}

std::string DiagnosticLogExporter::renderText(const std::vector<DiagnosticLogEntry>& entries, std::string_view scopeLabel,
                                               const std::vector<StoredMetricKitDiagnostic>& payloads, int unreadableCount,
                                               double lookbackSeconds, const Context& context) {
    std::string text;
    const auto line = [&text](std::string_view content) {
        text += content;
        text += '\n';
    };
    line("Torvane Diagnostic Logs");
    line("Generated: " + logTimestampText(context.now));
    line("Bundle: " + context.bundle.bundleIdentifier.value_or(std::string(loggingSubsystem)));
    line("Version: " + versionText(context.bundle));
    line(fmt::format("Scope: {}", scopeLabel));
    // The cast drops the fraction: 5430 seconds are 90.5 minutes and print as 90.
    line(fmt::format("Lookback: {} minutes", static_cast<long long>(lookbackSeconds / 60)));
    line("Privacy: app names, window names, file paths, candidate lists, and user-home paths are redacted.");
    line("");
    if (entries.empty()) line("No matching log entries found.");
    for (const auto& entry : entries) {
        line(fmt::format("{} {} [{}] {}", logTimestampText(entry.date), entry.level, entry.category, entry.message));
    }
    line("");
    for (const auto& sectionLine : metricKitSection(payloads, unreadableCount, context.redaction)) line(sectionLine);
    // The rendered lines end with an empty one, so the text ends with a line feed.
    return text;
}

}  // namespace torvane
