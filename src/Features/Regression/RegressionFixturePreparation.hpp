#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/RegressionFrameExpectation.hpp"

namespace torvane {

class SettingsValue;

// How a case sets up one fixture app before its replay (the "fixtures" list of its frontmatter).
// Keys other than a record's own are ignored. The rules that tie records together (each app once,
// unique window ids, the focused window among the windows) are the case validation's.

// A size as fractions of a display's usable area: each finite, above 0 and at most 1.
struct RegressionNormalizedSize {
    double width = 1;
    double height = 1;

    bool operator==(const RegressionNormalizedSize&) const = default;
    static RegressionNormalizedSize decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionFixtureWindowPreparation {
    std::string id;
    std::optional<std::string> title{};
    std::optional<std::string> documentURL{};  // the URL's text
    std::optional<RegressionNormalizedFrame> frame{};
    // 1-based, in the order of the screens the fixture app reports; whether it exists is learnt
    // only when the fixture is prepared.
    std::int64_t display = 1;
    std::optional<RegressionNormalizedSize> minimumSize{};
    bool minimized = false;
    bool visible = true;

    bool operator==(const RegressionFixtureWindowPreparation&) const = default;
    static RegressionFixtureWindowPreparation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

struct RegressionFixturePreparation {
    FixtureIPCAppIdentity application = FixtureIPCAppIdentity::safari;
    std::vector<RegressionFixtureWindowPreparation> windows{};
    std::optional<std::string> focusedWindowID{};
    bool activateApplication = false;

    bool operator==(const RegressionFixturePreparation&) const = default;
    static RegressionFixturePreparation decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane
