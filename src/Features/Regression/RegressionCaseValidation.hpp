#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Regression/RegressionExpectations.hpp"
#include "Features/Regression/RegressionFixturePreparation.hpp"
#include "Features/Regression/RegressionSettingsOverrides.hpp"

namespace torvane {

// What the case rules read of a case: its identifier (the file name's stem), its title (the
// replay's name), how its replay ends, and its frontmatter records.
struct RegressionCaseOutline {
    std::string_view id;
    std::string_view title;
    bool replayEndsWithReleaseAll = false;  // false also for a replay without steps
    const std::vector<RegressionFixturePreparation>& preparations;
    const RegressionSettingsOverrides& settings;
    const RegressionExpectations& expectations;
};

// The message of the first rule the case breaks, or nothing when it keeps them all: a usable
// identifier, an explicit title, a replay that ends by releasing every key, consistent fixture
// windows, only prepared apps in the settings and expectations, at least one assertion, and window
// expectations that fit the initial windows and the expected inventory. Pure.
std::optional<std::string> firstRegressionCaseProblem(const RegressionCaseOutline& outline);

}  // namespace torvane
