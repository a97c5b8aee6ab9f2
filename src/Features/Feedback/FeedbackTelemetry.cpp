/*
 * Defines the details that can go with a feedback message and collects their current values. A
 * snapshot holds one row per field, pairing the value to send with the text to show, so the page
 * and the request draw on the same data. payload then narrows the rows to the chosen fields and
 * keys them by raw value.
 */
#include "Features/Feedback/FeedbackTelemetry.hpp"

#include <nlohmann/json.hpp>

#include "OS/MainBundle.hpp"

namespace torvane {

// These names are the payload's keys and are also what feedbackTelemetryFieldFromRawValue accepts,
// so renaming one changes the request as well as the parsing.
std::string_view rawValue(FeedbackTelemetryField field) {
    switch (field) {
        case FeedbackTelemetryField::appVersion: return "appVersion";
        case FeedbackTelemetryField::buildNumber: return "buildNumber";
        case FeedbackTelemetryField::osVersion: return "osVersion";
        case FeedbackTelemetryField::appVariant: return "appVariant";
        case FeedbackTelemetryField::diagnosticsEnabled: return "diagnosticsEnabled";
    }
    return "";
}

// Searches by comparing with rawValue, so the two directions cannot drift apart. A field must be
// listed in allFeedbackTelemetryFields to be found, and the match is exact: "appversion" gives
// nothing.
std::optional<FeedbackTelemetryField> feedbackTelemetryFieldFromRawValue(std::string_view text) {
    for (const auto field : allFeedbackTelemetryFields) {
        if (rawValue(field) == text) return field;
    }
    return std::nullopt;
}

std::string_view title(FeedbackTelemetryField field) {
    switch (field) {
        case FeedbackTelemetryField::appVersion: return "App version";
        case FeedbackTelemetryField::buildNumber: return "Build number";
        case FeedbackTelemetryField::osVersion: return "System version";
        case FeedbackTelemetryField::appVariant: return "App variant";
        case FeedbackTelemetryField::diagnosticsEnabled: return "Anonymous diagnostics";
    }
    return "";
}

std::string_view explanation(FeedbackTelemetryField field) {
    switch (field) {
        case FeedbackTelemetryField::appVersion:
        case FeedbackTelemetryField::buildNumber: return "Helps match your report to the exact app build.";
        case FeedbackTelemetryField::osVersion: return "Helps spot OS-specific behavior.";
        case FeedbackTelemetryField::appVariant: return "Shows whether this came from Debug, Release, or the public app.";
        case FeedbackTelemetryField::diagnosticsEnabled:
            return "Shows whether Torvane anonymous diagnostics are active for this build.";
    }
    return "";
}

nlohmann::json toJson(const FeedbackTelemetryValue& value) {
    // The visitor receives the held alternative itself, so a string becomes a JSON string and a
    // bool a JSON Boolean, with no trace of the variant.
    return std::visit([](const auto& payload) { return nlohmann::json(payload); }, value);
}

namespace {

// These are string table keys for display; the value that is sent comes from the variant's
// rawValue instead.
std::string_view variantDisplayKey(AppVariant variant) {
    switch (variant) {
        case AppVariant::debug: return "Debug";
        case AppVariant::visualInspection: return "Visual Inspection";
        case AppVariant::release: return "Release";
        case AppVariant::unknown: return "Unknown";
    }
    return "Unknown";
}

FeedbackTelemetryRow verbatimRow(std::string text) {
    // The same text is both sent and shown. It is copied into each member, because moving it into
    // the first would leave the second with nothing dependable to read.
    return {FeedbackTelemetryValue(text), LocalizedDisplayText::verbatimText(text)};
}

}  // namespace

// Fills a row for every field, so a snapshot made here has no gaps; a field added to the enum
// needs its row here, or it shows as "Unavailable" and is left out of payloads.
FeedbackTelemetrySnapshot FeedbackTelemetrySnapshot::make(const os::BundleInfo& bundle,
                                                          const os::OperatingSystemRelease& system, AppVariant variant) {
    FeedbackTelemetrySnapshot snapshot;
    snapshot.rows[FeedbackTelemetryField::appVersion] =
        verbatimRow(bundle.text(os::BundleInfoKey::shortVersion).value_or("unknown"));
    snapshot.rows[FeedbackTelemetryField::buildNumber] =
        verbatimRow(bundle.text(os::BundleInfoKey::version).value_or("unknown"));
    snapshot.rows[FeedbackTelemetryField::osVersion] = verbatimRow(system.displayText());
    // Value and display differ here: the raw value sent stays the same in every language, while
    // the shown name is translated.
    snapshot.rows[FeedbackTelemetryField::appVariant] = {
        FeedbackTelemetryValue(std::string(rawValue(variant))),
        LocalizedDisplayText::localizedText(std::string(variantDisplayKey(variant)))};
    // Diagnostics are always active in this build.
    snapshot.rows[FeedbackTelemetryField::diagnosticsEnabled] = {FeedbackTelemetryValue(true),
                                                                 LocalizedDisplayText::localizedText("On")};
    return snapshot;
}

FeedbackTelemetrySnapshot FeedbackTelemetrySnapshot::current() {
    return make(os::mainBundleInfo(), os::currentOperatingSystemRelease(), currentAppVariant());
}

LocalizedDisplayText FeedbackTelemetrySnapshot::displayText(FeedbackTelemetryField field) const {
    const auto found = rows.find(field);
    return found == rows.end() ? LocalizedDisplayText::localizedText("Unavailable") : found->second.displayText;
}

FeedbackTelemetryPayload FeedbackTelemetrySnapshot::payload(const std::set<FeedbackTelemetryField>& includedFields) const {
    FeedbackTelemetryPayload payload;
    // Walks the chosen fields rather than the rows, so a detail that is switched off never enters
    // the payload. Choosing appVersion and osVersion from a full snapshot gives exactly two
    // entries.
    for (const auto field : includedFields) {
        // A chosen field without a row is left out instead of being sent with a placeholder.
        if (const auto found = rows.find(field); found != rows.end()) payload.emplace(rawValue(field), found->second.value);
    }
    return payload;
}

}  // namespace torvane
