#include "Features/Regression/Views/RegressionReportArchive.hpp"

#include <set>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>


namespace torvane {

namespace {

// The payloads encode in their declaration order (refusing numbers JSON cannot carry); the archive
// sorts every object's keys, by bytes, so "frameTolerance" comes before "frames".
nlohmann::json sortedArchiveValue(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        auto object = nlohmann::json::object();
        for (const auto& [key, member] : value.items()) object[key] = sortedArchiveValue(member);
        return object;
    }
    if (value.is_array()) {
        auto array = nlohmann::json::array();
        for (const auto& element : value) array.push_back(sortedArchiveValue(element));
        return array;
    }
    return nlohmann::json::parse(value.dump());
}

// The "Z" says UTC, so the fields are UTC's: fmt formats a time point in the machine's own time
// zone.
std::string iso8601(std::chrono::system_clock::time_point time) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(time)));
}

}  // namespace

RegressionReportArchive RegressionReportArchive::make(const TorvaneRegressionReportPayload& report,
                                                      const std::vector<RegressionCase>& cases,
                                                      std::chrono::system_clock::time_point now) {
    std::set<std::string, std::less<>> reported;
    for (const auto& result : report.results) reported.insert(result.caseID);
    RegressionReportArchive archive{.formatVersion = currentFormatVersion, .generatedAt = now, .cases = {}, .report = report};
    for (const auto& regressionCase : cases) {
        if (!reported.contains(regressionCase.id)) continue;
        archive.cases.push_back({.id = regressionCase.id,
                                 .title = regressionCase.title,
                                 .category = std::string(rawValue(regressionCase.category)),
                                 .replayFile = regressionCase.replayFileName()});
    }
    return archive;
}

std::string RegressionReportArchive::jsonData() const {
    auto root = nlohmann::json::object();
    auto caseList = nlohmann::json::array();
    for (const auto& entry : cases) {
        caseList.push_back(
            {{"category", entry.category}, {"id", entry.id}, {"replayFile", entry.replayFile}, {"title", entry.title}});
    }
    root["cases"] = std::move(caseList);
    root["formatVersion"] = formatVersion;
    root["generatedAt"] = iso8601(generatedAt);
    root["report"] = sortedArchiveValue(report.encoded());
    // nlohmann writes "/" as it is and doubles in their shortest exact form.
    return root.dump(2) + "\n";
}

}  // namespace torvane
