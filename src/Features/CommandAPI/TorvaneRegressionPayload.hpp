#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/CommandAPI/TorvaneRegressionEvidencePayload.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

class SettingsValue;

// The `regression` member of a response in development builds: the catalog (list), the report of
// a run, and whether a run is active. Built by the regression harness; coded like every response.

struct TorvaneRegressionCategoryPayload {
    std::string id{};    // e.g. "app-switching"
    std::string name{};  // e.g. "App switching"

    bool operator==(const TorvaneRegressionCategoryPayload&) const = default;
    static TorvaneRegressionCategoryPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionCasePayload {
    std::string id{};  // the scenario file name without its extension
    std::string name{};
    std::string categoryID{};
    std::string replayFile{};  // the scenario file's name

    bool operator==(const TorvaneRegressionCasePayload&) const = default;
    static TorvaneRegressionCasePayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionCaseResultPayload {
    // A launch failure of the fixtures is the first case's ("fixture-startup" in a run of none).
    std::string caseID{};
    bool passed = false;
    std::string message{};
    std::int64_t durationMilliseconds = 0;
    // Present when the harness evaluated the case's expectations.
    std::optional<TorvaneRegressionEvidencePayload> evidence{};

    bool operator==(const TorvaneRegressionCaseResultPayload&) const = default;
    static TorvaneRegressionCaseResultPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

enum class TorvaneRegressionOutcome { passed, failed, cancelled };

std::string_view rawValue(TorvaneRegressionOutcome outcome);

template <>
struct EnumCases<TorvaneRegressionOutcome> {
    static constexpr std::array all{TorvaneRegressionOutcome::passed, TorvaneRegressionOutcome::failed,
                                    TorvaneRegressionOutcome::cancelled};
};

struct TorvaneRegressionReportPayload {
    std::string id{};  // a random UUID's text, made when the run started
    TorvaneRegressionOutcome outcome = TorvaneRegressionOutcome::passed;
    std::int64_t totalCaseCount = 0;
    // One per case carried out, in run order; fewer than `totalCaseCount` when the run ended early.
    std::vector<TorvaneRegressionCaseResultPayload> results{};

    bool operator==(const TorvaneRegressionReportPayload&) const = default;
    static TorvaneRegressionReportPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct TorvaneRegressionPayload {
    std::optional<std::vector<TorvaneRegressionCategoryPayload>> categories{};
    std::optional<std::vector<TorvaneRegressionCasePayload>> cases{};
    std::optional<TorvaneRegressionReportPayload> report{};
    std::optional<bool> isRunning{};

    bool operator==(const TorvaneRegressionPayload&) const = default;
    static TorvaneRegressionPayload decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
