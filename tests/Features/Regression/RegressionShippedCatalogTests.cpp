// The catalog of regression cases that ships with the program: every case loads and validates,
// each category has cases of its own, and each case starts from the keyboard and is judged.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "Features/Regression/RegressionCatalog.hpp"

namespace torvane::regression_shipped_catalog_tests {
namespace {

const std::filesystem::path resources = std::filesystem::path(TORVANE_SOURCE_DIR) / "resources/regression";

TEST(RegressionShippedCatalogTest, EveryCaseLoadsAndEachCategoryHasAtLeastThree) {
    const auto catalog = RegressionCatalog::load(resources);
    std::map<RegressionCategory, int> counts;
    std::set<std::string> titles;
    for (const auto& regressionCase : catalog.cases) {
        ++counts[regressionCase.category];
        EXPECT_TRUE(titles.insert(regressionCase.title).second) << "title repeats: " << regressionCase.title;
        EXPECT_GT(regressionCase.expectations.assertionCount(), 0u) << regressionCase.id;
        EXPECT_FALSE(regressionCase.preparations.empty()) << regressionCase.id << " acts on no fixture app";
        // Every case is played with the keyboard: its replay presses something.
        EXPECT_FALSE(regressionCase.replay.steps.empty()) << regressionCase.id;
    }
    for (const auto category : allCases<RegressionCategory>()) {
        EXPECT_GE(counts[category], 3) << rawValue(category);
    }
    EXPECT_EQ(catalog.categories().size(), allCases<RegressionCategory>().size());
}

}  // namespace
}  // namespace torvane::regression_shipped_catalog_tests
