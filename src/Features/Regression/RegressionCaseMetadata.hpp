#pragma once

#include <string_view>
#include <vector>

#include "Features/Regression/RegressionCategory.hpp"
#include "Features/Regression/RegressionExpectations.hpp"
#include "Features/Regression/RegressionFixturePreparation.hpp"
#include "Features/Regression/RegressionSettingsOverrides.hpp"

namespace torvane {

class SettingsValue;

// What a case file's YAML frontmatter says: its category, the fixture set-ups, the settings it
// overrides and what must hold at the end. Read in that order; other top-level keys are ignored.
struct RegressionCaseMetadata {
    RegressionCategory category = RegressionCategory::appSwitching;
    std::vector<RegressionFixturePreparation> fixtures{};
    RegressionSettingsOverrides settings{};
    RegressionExpectations expectations{};  // "expect" in the file

    bool operator==(const RegressionCaseMetadata&) const = default;

    static RegressionCaseMetadata decode(const SettingsValue& value);

    // Reads the frontmatter text. Throws `CodecError` for YAML that does not parse and
    // `SettingsDecodingError` for a value that does not decode (its description is the detail
    // text of the rule that failed).
    static RegressionCaseMetadata decodeFrontmatter(std::string_view yaml);
};

}  // namespace torvane
