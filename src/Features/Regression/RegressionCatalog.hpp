#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Features/Regression/RegressionCase.hpp"
#include "Features/Regression/RegressionCaseMetadata.hpp"
#include "Features/Regression/RegressionCategory.hpp"

namespace torvane {

// The regression cases shipped with the program: one "tvreplay" file per case in the folder
// "Scenarios" of its resources, each a YAML frontmatter (`RegressionCaseMetadata`) above a replay
// script. Loading is all or nothing: the first bad file fails the whole load with one
// `RegressionCatalogError` naming it, and a harness without a catalog runs nothing.
struct RegressionCatalog {
    using Metadata = RegressionCaseMetadata;

    std::vector<RegressionCase> cases;  // in file-name order

    bool operator==(const RegressionCatalog&) const = default;

    // The cases of `resourceDirectory`/Scenarios; without a resource directory,
    // `missingResourceDirectory`.
    static RegressionCatalog load(const std::optional<std::filesystem::path>& resourceDirectory);
    static std::vector<RegressionCase> loadDirectory(const std::filesystem::path& folder);
    // One case file, read, decoded, parsed and validated. Every problem is `invalidScenario` of it.
    static RegressionCase parseCase(const std::filesystem::path& file);

    // The cases of one category, in catalog order.
    std::vector<RegressionCase> casesIn(RegressionCategory category) const;
    // The first case whose id equals `id` exactly, letter case included.
    const RegressionCase* caseWithID(std::string_view id) const;
    // The categories that have a case, in the categories' own order.
    std::vector<RegressionCategory> categories() const;
};

}  // namespace torvane
