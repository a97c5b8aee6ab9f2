#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Features/Regression/RegressionCategory.hpp"
#include "Features/Regression/RegressionExpectations.hpp"
#include "Features/Regression/RegressionFixturePreparation.hpp"
#include "Features/Regression/RegressionSettingsOverrides.hpp"
#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"

namespace torvane {

// One regression case of the catalog: a replay script with the fixture set-up it runs against,
// the settings it changes and what must hold afterwards.
struct RegressionCase {
    std::string id;     // the file name without its extension; unique in the catalog
    std::string title;  // the replay's name
    RegressionCategory category = RegressionCategory::appSwitching;
    std::filesystem::path replayURL;  // the case file
    ShortcutReplayScenario replay{};
    std::string replaySource;  // the whole file as read, frontmatter included
    std::vector<RegressionFixturePreparation> preparations{};
    RegressionSettingsOverrides settings{};
    RegressionExpectations expectations{};

    bool operator==(const RegressionCase&) const = default;

    // The case file's name, extension included: what reports call the replay file.
    std::string replayFileName() const { return replayURL.filename().string(); }

    // Throws `RegressionCatalogError::invalidScenario` of this case's file with the message of the
    // first case rule it breaks (see `firstRegressionCaseProblem`).
    void validate() const;
};

}  // namespace torvane
