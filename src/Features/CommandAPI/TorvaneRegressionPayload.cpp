/*
 * Converts regression catalogue entries, case results and run reports between settings values and
 * plain structs. The outermost payload has optional parts alone, so one type can carry a list of
 * categories, a list of cases, a report or the running flag. A report holds case results, and a
 * case result may hold the evidence tree, which has its own coding. As decoding fills fields by
 * position and encoding repeats the same keys, the two halves of each type must change together.
 */
#include "Features/CommandAPI/TorvaneRegressionPayload.hpp"

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

TorvaneRegressionCategoryPayload TorvaneRegressionCategoryPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<std::string>(value, "name")};
}

nlohmann::ordered_json TorvaneRegressionCategoryPayload::encoded() const { return {{"id", id}, {"name", name}}; }

// Four strings in a row are filled by position, so a swapped pair would compile unnoticed.
TorvaneRegressionCasePayload TorvaneRegressionCasePayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<std::string>(value, "name"),
            decodeRequired<std::string>(value, "categoryID"), decodeRequired<std::string>(value, "replayFile")};
}

nlohmann::ordered_json TorvaneRegressionCasePayload::encoded() const {
    return {{"id", id}, {"name", name}, {"categoryID", categoryID}, {"replayFile", replayFile}};
}

TorvaneRegressionCaseResultPayload TorvaneRegressionCaseResultPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "caseID"), decodeRequired<bool>(value, "passed"),
            decodeRequired<std::string>(value, "message"), decodeRequired<std::int64_t>(value, "durationMilliseconds"),
            decodeOptional<TorvaneRegressionEvidencePayload>(value, "evidence")};
}

nlohmann::ordered_json TorvaneRegressionCaseResultPayload::encoded() const {
    nlohmann::ordered_json object = {
        {"caseID", caseID}, {"passed", passed}, {"message", message}, {"durationMilliseconds", durationMilliseconds}};
    // Appended after the required keys; a result without evidence is still complete.
    putOptional(object, "evidence", evidence);
    return object;
}

std::string_view rawValue(TorvaneRegressionOutcome outcome) {
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // added without its text.
    switch (outcome) {
    case TorvaneRegressionOutcome::passed: return "passed";
    case TorvaneRegressionOutcome::failed: return "failed";
    case TorvaneRegressionOutcome::cancelled: return "cancelled";
    }
    return "passed";
}

// The total is read by itself and not compared with the results: a report with a total of 10 and 3
// results decodes as it stands.
TorvaneRegressionReportPayload TorvaneRegressionReportPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeRequired<std::string>(value, "id"), decodeRequired<TorvaneRegressionOutcome>(value, "outcome"),
            decodeRequired<std::int64_t>(value, "totalCaseCount"),
            decodeRequired<std::vector<TorvaneRegressionCaseResultPayload>>(value, "results")};
}

nlohmann::ordered_json TorvaneRegressionReportPayload::encoded() const {
    return {{"id", id},
            {"outcome", encodeSettingsValue(outcome)},
            {"totalCaseCount", totalCaseCount},
            {"results", encodeSettingsValue(results)}};
}

// With four optional members, an empty object is valid input and gives a payload with nothing set.
TorvaneRegressionPayload TorvaneRegressionPayload::decode(const SettingsValue& value) {
    value.requireObject();
    return {decodeOptional<std::vector<TorvaneRegressionCategoryPayload>>(value, "categories"),
            decodeOptional<std::vector<TorvaneRegressionCasePayload>>(value, "cases"),
            decodeOptional<TorvaneRegressionReportPayload>(value, "report"), decodeOptional<bool>(value, "isRunning")};
}

nlohmann::ordered_json TorvaneRegressionPayload::encoded() const {
    // Started as an explicit object because a default-constructed value is null; with nothing set
    // the result is {} and decode, which requires an object, can read it back.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    putOptional(object, "categories", categories);
    putOptional(object, "cases", cases);
    putOptional(object, "report", report);
    putOptional(object, "isRunning", isRunning);
    return object;
}

}  // namespace torvane
