#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "Features/Feedback/LocalizedDisplayText.hpp"
#include "OS/BundleReader.hpp"
#include "OS/OperatingSystemRelease.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

// The technical details that may travel with a feedback message, each one switchable by the user.
enum class FeedbackTelemetryField { appVersion, buildNumber, osVersion, appVariant, diagnosticsEnabled };

inline constexpr std::array allFeedbackTelemetryFields{
    FeedbackTelemetryField::appVersion, FeedbackTelemetryField::buildNumber, FeedbackTelemetryField::osVersion,
    FeedbackTelemetryField::appVariant, FeedbackTelemetryField::diagnosticsEnabled};

// The case name, also the key in the request: "appVersion", "buildNumber", "osVersion",
// "appVariant", "diagnosticsEnabled".
std::string_view rawValue(FeedbackTelemetryField field);
std::optional<FeedbackTelemetryField> feedbackTelemetryFieldFromRawValue(std::string_view rawValue);
// English titles and explanations; they are keys of the string table.
std::string_view title(FeedbackTelemetryField field);
std::string_view explanation(FeedbackTelemetryField field);

// A detail's value as sent: a bare JSON text or Boolean.
using FeedbackTelemetryValue = std::variant<std::string, bool>;
nlohmann::json toJson(const FeedbackTelemetryValue& value);

using FeedbackTelemetryPayload = std::map<std::string, FeedbackTelemetryValue>;

struct FeedbackTelemetryRow {
    FeedbackTelemetryValue value;
    LocalizedDisplayText displayText;

    bool operator==(const FeedbackTelemetryRow&) const = default;
};

// The details of this process as they stand now.
struct FeedbackTelemetrySnapshot {
    std::map<FeedbackTelemetryField, FeedbackTelemetryRow> rows;

    // Built from what the build and the system say; missing or non-text versions read "unknown".
    static FeedbackTelemetrySnapshot make(const os::BundleInfo& bundle, const os::OperatingSystemRelease& system,
                                          AppVariant variant);
    // The running program's details, read afresh on every call.
    static FeedbackTelemetrySnapshot current();

    // The row's text, or the localizable "Unavailable" when the snapshot has no row for the field.
    LocalizedDisplayText displayText(FeedbackTelemetryField field) const;
    // The included fields that have a row, by raw value; an empty set gives an empty payload.
    FeedbackTelemetryPayload payload(const std::set<FeedbackTelemetryField>& includedFields) const;
};

}  // namespace torvane
